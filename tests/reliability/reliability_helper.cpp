// The other process of the reliability tests: it appends, records, copies and
// reads through the store and the programs' handlers, as a second program on
// the same data directory would.
//
//   append <dir> <go-file> <writer> <count>   appendLine of numbered records
//   record <dir> <go-file> <teacher>          gradebook: ВВОД, then Запись
//   roster <dir> <go-file>                    roster: ЗАПИСЬ of the worked list
//   correct <dir> <go-file> <marks>           gradebook: ВВОД, Исправить of the worked sheet, Запись of
//                                             the marks (lines joined by ","), Yes
//   remove <dir> <go-file>                    gradebook: ВВОД, Удалить of the worked sheet, Yes
//   correctloop <dir>                         gradebook: the worked sheet corrected to "5,4,3" and back,
//                                             forever
//   copyloop <dir>                            copyFile old.txt, new.txt to uhet1.txt, forever
//   lockloop <dir> <go-file> <count>          WriteLock taken and let go count times (0: forever)
//   recordloop <dir> <first> <count>          gradebook: Запись of sheets first.. in turn
//   readloop <dir> <stop-file>                monitor: start-up and both reports, until stopped
//   bigreport <dir>                           monitor: start-up and both reports once, peak memory
//   appendloop <dir> <writer> <count>         numbered records of the grade book, each in a write session
//                                             of its own; a session not opened is tried again
//
// With a server.txt in <dir>, the store is that server's, not the folder's.
// A process with a go-file prints "ready" and starts when the file appears,
// so that two processes start their work together. Results are printed as
// "name=value" lines, values percent-encoded.
#include "tests/reliability/reliabilityrecords.h"
#include "tests/support/labelledchange.h"

#include "gradebook/sheetform.h"
#include "monitor/class_report/classreport.h"
#include "monitor/startup.h"
#include "monitor/teacher_report/teacherreport.h"
#include "roster/rosterrecord.h"
#include "store/datastore.h"
#include "store/folderstore.h"
#ifdef SCHOOL_SERVER_STORE
#include "store/server/serverstore.h"
#endif

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>

#include <psapi.h>
#endif

#include <cstdio>

namespace {

void print(const char *name, const QString &value)
{
    std::printf("%s=%s\n", name, value.toUtf8().toPercentEncoding().constData());
}

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void waitFor(const QString &goFile)
{
    say("ready");
    while (!QFileInfo::exists(goFile))
        QThread::usleep(200);
}

int append(const store::DataStore &store, const QString &goFile, int writer, int count)
{
    waitFor(goFile);
    for (int i = 0; i < count; ++i) {
        if (const auto error = store.appendLine(store::kGradeBookFile, reliability::numberedRecord(writer, i))) {
            print("error", error->message());
            return 1;
        }
    }
    return 0;
}

int record(const store::RecordStore &store, const QString &goFile, const QString &teacher)
{
    gradebook::SheetForm form = reliability::workedForm(teacher);
    const gradebook::FormChange loaded = gradebook::loadPupilList(store, form);
    if (!loaded.pupilList || loaded.pupilList->isEmpty()) {
        print("error", loaded.message);
        return 1;
    }
    form.pupilList = *loaded.pupilList;
    waitFor(goFile);
    const gradebook::FormChange change = gradebook::recordSheet(store, form);
    print("marks", change.marks.value_or(QStringLiteral("<kept>")));
    print("message", change.message);
    return 0;
}

void printChange(const gradebook::FormChange &change)
{
    print("recorded", change.recorded);
    print("message", change.message);
    print("marks", change.marks.value_or(QStringLiteral("<kept>")));
}

// The worked sheet of Учитель А as Исправить opens it, ready for `marks`.
std::optional<gradebook::RewritePlan> planCorrection(const store::RecordStore &store, const QString &marks)
{
    gradebook::SheetForm form = reliability::workedForm(QStringLiteral("Учитель А"));
    const gradebook::FormChange opened = gradebook::openRecordedSheet(store, form, true);
    if (!opened.opened) {
        print("error", opened.message);
        return std::nullopt;
    }
    form.marks = QString(marks).replace(QLatin1Char(','), QLatin1String("\r\n"));
    gradebook::RewritePlan plan = gradebook::planCorrection(store, form, *opened.opened);
    if (!plan.rewrite) {
        print("error", plan.refusal.message);
        return std::nullopt;
    }
    return plan;
}

int correct(const store::RecordStore &store, const QString &goFile, const QString &marks)
{
    const auto plan = planCorrection(store, marks);
    if (!plan)
        return 1;
    waitFor(goFile);
    printChange(gradebook::applyRewrite(store, *plan->rewrite));
    return 0;
}

int removeSheet(const store::RecordStore &store, const QString &goFile)
{
    const gradebook::RewritePlan plan =
        gradebook::planRemoval(store, reliability::workedForm(QStringLiteral("Учитель А")), true);
    if (!plan.rewrite) {
        print("error", plan.refusal.message);
        return 1;
    }
    waitFor(goFile);
    printChange(gradebook::applyRewrite(store, *plan.rewrite));
    return 0;
}

int correctLoop(const store::RecordStore &store)
{
    say("ready");
    for (;;) {
        // Whichever of the two the sheet holds, it is corrected to the other.
        gradebook::SheetForm form = reliability::workedForm(QStringLiteral("Учитель А"));
        const gradebook::FormChange opened = gradebook::openRecordedSheet(store, form, true);
        if (!opened.opened) {
            print("error", opened.message);
            return 1;
        }
        const QString other = QStringLiteral("5\r\n4\r\n3");
        form.marks = opened.marks == other ? QStringLiteral("545\r\n4034\r\n55") : other;
        const gradebook::RewritePlan plan = gradebook::planCorrection(store, form, *opened.opened);
        const gradebook::FormChange change =
            plan.rewrite ? gradebook::applyRewrite(store, *plan.rewrite, 10000) : plan.refusal;
        if (!change.message.isEmpty()) {
            print("error", change.message);
            return 1;
        }
    }
}

int recordClassList(const store::RecordStore &store, const QString &goFile)
{
    const roster::RosterRecord record =
        roster::buildRosterRecord(u"2011-2012", u"7", u"Орлова Анна\r\nБелов Илья\r\nЗайцев Олег");
    waitFor(goFile);
    print("message", roster::appendClassList(store, record).warning.value_or(QString()));
    return 0;
}

int copyLoop(const store::DataStore &store)
{
    say("ready");
    for (;;) {
        for (const char16_t *source : {u"old.txt", u"new.txt"}) {
            if (const auto error = store.copyFile(QStringView(source), store::kGradeBookCopyFile)) {
                print("error", error->message());
                return 1;
            }
        }
    }
}

// Inside the lock: makes the file "inside", which must not exist, and counts
// up in the file "counter"; two holders at once would meet in either.
int lockLoop(const store::DataStore &store, const QString &goFile, int count)
{
    const QString inside = store.dataFilePath(u"inside");
    const QString counter = store.dataFilePath(u"counter");
    waitFor(goFile);
    for (int n = 0; count == 0 || n < count; ++n) {
        store::WriteLock lock(store);
        if (const auto error = lock.acquire(10000)) {
            print("error", error->message());
            return 1;
        }
        QFile marker(inside);
        if (!marker.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            print("error", QStringLiteral("another program holds the lock too"));
            return 1;
        }
        marker.close();
        QFile file(counter);
        if (!file.open(QIODevice::ReadWrite)) {
            print("error", file.errorString());
            return 1;
        }
        const QByteArray value = QByteArray::number(file.readAll().toInt() + 1);
        file.seek(0);
        file.write(value);
        file.close();
        QFile::remove(inside);
    }
    return 0;
}

int recordLoop(const store::RecordStore &store, int first, int count)
{
    say("ready");
    for (int n = first; n < first + count; ++n) {
        gradebook::SheetForm form = reliability::workedForm(reliability::teacherName(n));
        form.pupilList = reliability::kWorkedNames.toString();
        const gradebook::FormChange change = gradebook::recordSheet(store, form, 10000);
        if (!change.message.isEmpty() || change.marks != QString()) {
            print("error", change.message + change.marks.value_or(QString()));
            return 1;
        }
    }
    return 0;
}

// Reads the files afresh for every handler, as the window does.
struct Reports
{
    qsizetype bookBytes = 0;
    bool bookEndsWithLine = true;
    monitor::StartupLists lists;
    LabelledChange classReport;
    LabelledChange teacherReport;
};

std::optional<Reports> runReports(const store::RecordStore &store, const monitor::Selection &classSelection,
                                  const monitor::Selection &teacherSelection, QString *error)
{
    Reports reports;
    {
        const store::ReadResult book = store.read(store::Records::GradeBook);
        if (book.error) {
            *error = book.error->message();
            return std::nullopt;
        }
        reports.bookBytes = book.bytes.size();
        reports.bookEndsWithLine = book.bytes.isEmpty() || book.bytes.endsWith("\r\n");
        reports.lists = monitor::buildStartupLists(store::GradeBook(book.bytes), classSelection.year);
    }
    {
        const store::ReadResult lists = store.read(store::Records::ClassLists);
        const store::ReadResult book = store.read(store::Records::GradeBook);
        if (lists.error || book.error) {
            *error = (lists.error ? lists.error : book.error)->message();
            return std::nullopt;
        }
        reports.classReport = labelled(
            monitor::runClassReport(store::ClassListBook(lists.bytes), store::GradeBook(book.bytes), classSelection));
    }
    {
        const store::ReadResult book = store.read(store::Records::GradeBook);
        if (book.error) {
            *error = book.error->message();
            return std::nullopt;
        }
        reports.teacherReport = labelled(monitor::runTeacherReport(store::GradeBook(book.bytes), teacherSelection));
    }
    return reports;
}

monitor::Selection selectionFromEnvironment(const char *prefix)
{
    const auto value = [prefix](const char *field) {
        return qEnvironmentVariable((QByteArray(prefix) + field).constData());
    };
    return monitor::Selection{value("YEAR"),    value("TEACHER"), value("SUBJECT"), value("CLASS"),
                              value("QUARTER"), value("HOURS"),   value("LEVEL"),   value("CATEGORY")};
}

int readLoop(const store::RecordStore &store, const QString &stopFile)
{
    const monitor::Selection classSelection = reliability::workedReportSelection(reliability::teacherName(0));
    monitor::Selection teacherSelection = classSelection;
    teacherSelection.year = QStringLiteral("Общий");
    say("ready");
    int rounds = 0;
    int torn = 0;
    int firstSheetShown = 0;
    QString error;
    // At least one round after the writer has stopped.
    for (bool last = false; !last; ++rounds) {
        last = QFileInfo::exists(stopFile);
        const auto reports = runReports(store, classSelection, teacherSelection, &error);
        if (!reports) {
            print("error", error);
            return 1;
        }
        torn += reports->bookEndsWithLine ? 0 : 1;
        if (reports->classReport.captionOf(QStringLiteral("Label2"))
                .value_or(QString())
                .startsWith(reliability::kWorkedNames.left(11)))
            ++firstSheetShown;
    }
    print("rounds", QString::number(rounds));
    print("torn", QString::number(torn));
    print("shown", QString::number(firstSheetShown));
    return 0;
}

int bigReport(const store::RecordStore &store)
{
    QString error;
    const auto reports =
        runReports(store, selectionFromEnvironment("CLASS_"), selectionFromEnvironment("TEACHER_"), &error);
    if (!reports) {
        print("error", error);
        return 1;
    }
    print("teachers", reports->lists.teachers.join(QLatin1Char(',')));
    print("names", reports->classReport.captionOf(QStringLiteral("Label2")).value_or(QString()));
    print("rating", reports->classReport.captionOf(QStringLiteral("Label15")).value_or(QString()));
    print("years", reports->teacherReport.captionOf(QStringLiteral("Label2")).value_or(QString()));
    print("averages", reports->teacherReport.captionOf(QStringLiteral("Label15")).value_or(QString()));
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    print("maxrss_kb", QString::number(usage.ru_maxrss));
#endif
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    print("maxrss_kb", QString::number(counters.PeakWorkingSetSize / 1024));
#endif
    return 0;
}

// Each record's outcome as "<index>=recorded", "duplicate", "notrecorded",
// "found" or "notfound" (the answer lost, then settled) or "unknown" (lost
// and not settled: tried again), and "<index>=busy" for a session not opened.
int appendLoop(const store::RecordStore &store, int writer, int count)
{
    say("ready");
    for (int i = 0; i < count;) {
        const QByteArray index = QByteArray::number(i);
        const store::WriteStart start = store.beginWrite(10000);
        if (!start.session) {
            print(index.constData(), QStringLiteral("busy"));
            QThread::msleep(100);
            continue;
        }
        const store::WriteResult written =
            start.session->append({store::Records::GradeBook, QStringLiteral("k %1 %2").arg(writer).arg(i),
                                   reliability::numberedRecord(writer, i)});
        using Lost = store::WriteResult::Lost;
        QString outcome = written.error ? QStringLiteral("notrecorded") : QStringLiteral("recorded");
        if (written.lost == Lost::Unknown)
            outcome = QStringLiteral("unknown");
        else if (written.lost == Lost::Written)
            outcome = QStringLiteral("found");
        else if (written.lost == Lost::NotWritten)
            outcome = QStringLiteral("notfound");
        else if (written.error && written.error->kind == store::StoreError::Kind::Duplicate)
            outcome = QStringLiteral("duplicate");
        print(index.constData(), outcome);
        std::fflush(stdout);
        if (written.lost != Lost::Unknown)
            ++i;
    }
    return 0;
}

#ifdef SCHOOL_SERVER_STORE
std::unique_ptr<store::RecordStore> serverStore(const QString &directory)
{
    QFile file(directory + QStringLiteral("/server.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const store::server::SettingsRead read = store::server::parseServerSettings(file.readAll());
    if (!read.settings) {
        std::fprintf(stderr, "server.txt: %s\n", qPrintable(read.error));
        std::exit(2);
    }
    return std::make_unique<store::server::ServerStore>(*read.settings);
}
#else
std::unique_ptr<store::RecordStore> serverStore(const QString &)
{
    return nullptr;
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    // The arguments as Qt reads them: on Windows argv has lost what the
    // ANSI code page lacks (the Cyrillic of a teacher's name).
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: reliability_helper <command> <data directory> ...\n");
        return 2;
    }
    const QString &command = args[0];
    const store::DataStore store(args[1]);
    const store::FolderStore folderStore(store);
    const std::unique_ptr<store::RecordStore> server = serverStore(args[1]);
    const store::RecordStore &records = server ? *server : static_cast<const store::RecordStore &>(folderStore);
    const auto arg = [&](qsizetype i) { return args.value(i); };
    int result = 2;
    if (command == u"append" && args.size() == 5)
        result = append(store, arg(2), arg(3).toInt(), arg(4).toInt());
    else if (command == u"record" && args.size() == 4)
        result = record(records, arg(2), arg(3));
    else if (command == u"roster" && args.size() == 3)
        result = recordClassList(records, arg(2));
    else if (command == u"correct" && args.size() == 4)
        result = correct(records, arg(2), arg(3));
    else if (command == u"remove" && args.size() == 3)
        result = removeSheet(records, arg(2));
    else if (command == u"correctloop" && args.size() == 2)
        result = correctLoop(records);
    else if (command == u"copyloop" && args.size() == 2)
        result = copyLoop(store);
    else if (command == u"lockloop" && args.size() == 4)
        result = lockLoop(store, arg(2), arg(3).toInt());
    else if (command == u"recordloop" && args.size() == 4)
        result = recordLoop(records, arg(2).toInt(), arg(3).toInt());
    else if (command == u"readloop" && args.size() == 3)
        result = readLoop(records, arg(2));
    else if (command == u"bigreport" && args.size() == 2)
        result = bigReport(records);
    else if (command == u"appendloop" && args.size() == 4)
        result = appendLoop(records, arg(2).toInt(), arg(3).toInt());
    else
        std::fprintf(stderr, "reliability_helper: unknown command or wrong arguments\n");
    std::fflush(stdout);
    return result;
}
