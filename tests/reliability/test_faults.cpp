// The programs' handlers on a damaged data directory: a data file missing,
// unreadable or a folder in its place, no data directory, a read-only one,
// and a program killed while it replaces uhet1.txt or holds the write lock.
// Each ends with a clear warning (or the outcome the program gives an empty
// file) and no file is changed beyond what the handler is meant to write.
#include "tests/reliability/helperprocess.h"
#include "tests/reliability/reliabilityrecords.h"
#include "tests/support/messageboxes.h"
#include "tests/support/testfiles.h"

#include "common/appsetup.h"
#include "common/captionlabel.h"
#include "gradebook/sheetform.h"
#include "monitor/monitorwindow.h"
#include "roster/rosterrecord.h"
#include "store/datastore.h"
#include "store/folderstore.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <memory>
#include <optional>

using namespace reliability;

namespace {

const QByteArray kOtherSheet = cp(u"2011-2012|Учитель Б|История|2\\07015\r2\\07024\r2\\07033\rокончание|\r\n");
const QByteArray kWorkedRecord = cp(u"2011-2012|Учитель А|История|2\\0701545\r2\\07024034\r2\\070355\rокончание|\r\n");

const QStringList kDataFiles = {QStringLiteral("spisok.txt"), QStringLiteral("uhet.txt"), QStringLiteral("uhet1.txt")};

#ifdef Q_OS_LINUX
// While it lives, file modes bind this thread as they bind a teacher's
// account: the tests run as root, whose capabilities pass over them.
class FileModesApply final
{
public:
    FileModesApply()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~FileModesApply()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
    }
    FileModesApply(const FileModesApply &) = delete;
    FileModesApply &operator=(const FileModesApply &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};
#else
// Windows: no capability passes over a file held without sharing.
class FileModesApply final
{
public:
    FileModesApply() {}
};
#endif

// While it lives, the file cannot be opened: on Linux it has no mode bits
// (binding while FileModesApply lives); on Windows, where a file's owner may
// always open it, a handle holds it open without sharing.
class ClosedFile final
{
public:
    explicit ClosedFile(const QString &path)
        : m_path(path)
    {
#ifdef Q_OS_WIN
        m_handle = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), GENERIC_READ,
                               0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        m_closed = m_handle != INVALID_HANDLE_VALUE;
#else
        m_closed = QFile::setPermissions(path, QFileDevice::Permissions());
#endif
    }
    ~ClosedFile()
    {
        if (!m_closed)
            return;
#ifdef Q_OS_WIN
        CloseHandle(m_handle);
#else
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
    }
    ClosedFile(const ClosedFile &) = delete;
    ClosedFile &operator=(const ClosedFile &) = delete;

    bool closed() const
    {
        return m_closed;
    }

private:
    QString m_path;
    bool m_closed = false;
#ifdef Q_OS_WIN
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#endif
};

// A killed copy may leave its temporary beside uhet1.txt. Linux gives the
// temporary its name only once it is whole; Windows writes it under its
// name, so there it may hold part of a copy. The next copy removes it.
#ifdef Q_OS_LINUX
constexpr bool kLeftTemporariesWhole = true;
#else
constexpr bool kLeftTemporariesWhole = false;
#endif

// A file's state for comparing before and after: its bytes, or what stands
// in its place.
QByteArray fileState(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QByteArrayLiteral("<directory>");
    if (!info.exists())
        return QByteArrayLiteral("<missing>");
    return fileBytes(path, QByteArrayLiteral("<unreadable>"));
}

// The lines of a grade book, each with its CR LF.
QList<QByteArray> bookLines(const QByteArray &book)
{
    QList<QByteArray> lines;
    for (qsizetype from = 0; from < book.size();) {
        const qsizetype end = book.indexOf("\r\n", from);
        const qsizetype next = end < 0 ? book.size() : end + 2;
        lines.append(book.mid(from, next - from));
        from = next;
    }
    return lines;
}

} // namespace

class TestFaults final : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_dir;

    // The data directory as it stands before a fault: the worked class list,
    // another teacher's sheet in uhet.txt and its copy in uhet1.txt.
    void writeHealthyFiles(const QString &dir)
    {
        QVERIFY(writeText(dir + QStringLiteral("/spisok.txt"), kWorkedList));
        QVERIFY(writeBytes(dir + QStringLiteral("/uhet.txt"), kOtherSheet));
        QVERIFY(writeBytes(dir + QStringLiteral("/uhet1.txt"), kOtherSheet));
    }

    static void select(monitor::MonitorWindow &window, const monitor::Selection &selection)
    {
        const std::pair<const char16_t *, QString> combos[] = {
            {u"Combo6", selection.year},    {u"Combo8", selection.teacher}, {u"Combo7", selection.subject},
            {u"Combo2", selection.quarter}, {u"Combo3", selection.hours},   {u"Combo4", selection.level},
            {u"Combo5", selection.category}};
        for (const auto &[name, text] : combos)
            window.findChild<QComboBox *>(QString::fromUtf16(name))->setEditText(text);
        auto *classes = window.findChild<QListWidget *>(QStringLiteral("List2"));
        classes->setCurrentItem(classes->findItems(selection.classText.text, Qt::MatchExactly).value(0));
    }

private Q_SLOTS:
    void initTestCase() { common::setupApplication(*qApp); }

    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_dir = m_tmp->filePath(QStringLiteral("copi"));
        QVERIFY(QDir().mkpath(m_dir));
    }

    // One row per handler, file and fault that no other test covers (see
    // RELIABILITY.md). Each file ends "same", "+line" (an empty line more),
    // "+record" (the worked sheet more) or "copy" (equal to uhet.txt).
    void damagedDataDirectory_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");      // the file the fault hits
        QTest::addColumn<QString>("fault");     // missing, unreadable, directory, no data directory, read-only
        QTest::addColumn<QString>("warning");   // a text the one warning holds; empty for no warning
        QTest::addColumn<QString>("label2");    // monitor: Label2 afterwards; "*" for any
        QTest::addColumn<QStringList>("after"); // spisok.txt, uhet.txt, uhet1.txt

        const QString spisok = QStringLiteral("spisok.txt");
        const QString uhet = QStringLiteral("uhet.txt");
        const QString uhet1 = QStringLiteral("uhet1.txt");
        const QString lock = QStringLiteral("zapis.lock");
        const QString noDir = QStringLiteral("Папка данных не найдена");
        const QString noData = QStringLiteral("Нет данных!");
        const QString any = QStringLiteral("*");
        const QStringList same = {"same", "same", "same"};

        struct Row
        {
            const char *action;
            QString file;
            const char *fault;
            QString warning;
            QString label2;
            QStringList after;
        };
        const Row rows[] = {
            {"roster ЗАПИСЬ", spisok, "unreadable", spisok, any, same},
            {"roster ЗАПИСЬ", spisok, "directory", spisok, any, same},
            {"roster ЗАПИСЬ", {}, "read-only", lock, any, same},
            {"gradebook ВВОД", spisok, "unreadable", spisok, any, same},
            {"gradebook ВВОД", spisok, "directory", spisok, any, same},
            {"gradebook ВВОД", {}, "read-only", {}, any, same},
            {"gradebook Запись", spisok, "missing", {}, any, {"same", "same", "+line"}},
            {"gradebook Запись", spisok, "unreadable", spisok, any, same},
            {"gradebook Запись", spisok, "directory", spisok, any, same},
            {"gradebook Запись", uhet, "missing", {}, any, {"same", "+record", "copy"}},
            {"gradebook Запись", uhet, "unreadable", uhet, any, {"same", "same", "+line"}},
            {"gradebook Запись", uhet, "directory", uhet, any, {"same", "same", "+line"}},
            {"gradebook Запись", uhet1, "missing", {}, any, {"same", "+record", "copy"}},
            {"gradebook Запись", uhet1, "unreadable", uhet1, any, same},
            {"gradebook Запись", uhet1, "directory", uhet1, any, same},
            {"gradebook Запись", {}, "read-only", lock, any, same},
            {"monitor start-up", uhet, "missing", {}, any, same},
            {"monitor start-up", uhet, "unreadable", uhet, any, same},
            {"monitor start-up", uhet, "directory", uhet, any, same},
            {"monitor start-up", {}, "no data directory", noDir, any, same},
            {"monitor class pick", spisok, "missing", QStringLiteral("{Класс}"), QString(), same},
            {"monitor class pick", spisok, "unreadable", spisok, any, same},
            {"monitor class pick", {}, "no data directory", noDir, any, same},
            {"monitor class report", {}, "none", {}, QStringLiteral("Орлова Анна\r"), same},
            {"monitor class report", spisok, "missing", {}, noData, same},
            {"monitor class report", spisok, "unreadable", spisok, any, same},
            {"monitor class report", spisok, "directory", spisok, any, same},
            {"monitor class report", uhet, "missing", {}, noData, same},
            {"monitor class report", uhet, "unreadable", uhet, any, same},
            {"monitor class report", uhet, "directory", uhet, any, same},
            {"monitor class report", {}, "no data directory", noDir, any, same},
            {"monitor teacher report", {}, "none", {}, QStringLiteral("2011-2012\r"), same},
            {"monitor teacher report", uhet, "missing", {}, noData, same},
            {"monitor teacher report", uhet, "unreadable", uhet, any, same},
            {"monitor teacher report", uhet, "directory", uhet, any, same},
            {"monitor teacher report", {}, "no data directory", noDir, any, same},
        };
        for (const Row &row : rows) {
            const QString fault = QString::fromUtf8(row.fault);
            const QString name = QString::fromUtf8(row.action) + QStringLiteral(", ")
                + (row.file.isEmpty() ? fault : row.file + QLatin1Char(' ') + fault);
            QTest::newRow(name.toUtf8().constData())
                << QString::fromUtf8(row.action) << row.file << QString::fromUtf8(row.fault) << row.warning
                << row.label2 << row.after;
        }
    }

    void damagedDataDirectory()
    {
        QFETCH(QString, action);
        QFETCH(QString, file);
        QFETCH(QString, fault);
        QFETCH(QString, warning);
        QFETCH(QString, label2);
        QFETCH(QStringList, after);

        std::unique_ptr<Tmpfs> disk;
        QString dir = m_dir;
        if (fault == u"read-only") {
            disk = std::make_unique<Tmpfs>(m_tmp->filePath(QStringLiteral("ro")), 256);
            if (!disk->mounted())
                QSKIP("mounting a tmpfs is not permitted here");
            dir = disk->path();
        }
        writeHealthyFiles(dir);
        const store::DataStore store(dir);
        const store::FolderStore folder(store);
        const QString path = file.isEmpty() ? QString() : dir + QLatin1Char('/') + file;

        // monitor's window is open with the selection made before the fault.
        std::unique_ptr<monitor::MonitorWindow> window;
        const bool monitor = action.startsWith(u"monitor");
        const bool startUp = action == u"monitor start-up";
        const monitor::Selection selection = workedReportSelection(QStringLiteral("Учитель Б"));
        MessageBoxCatcher boxes;
        if (monitor && !startUp) {
            window = std::make_unique<monitor::MonitorWindow>(std::make_shared<store::FolderStore>(store));
            window->loadStartupLists();
            window->show();
            select(*window, selection);
            QTest::qWait(20);
            QCOMPARE(boxes.take(), QStringList());
        }

        if (fault == u"missing") {
            QVERIFY(QFile::remove(path));
        } else if (fault == u"directory") {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
        } else if (fault == u"no data directory") {
            QVERIFY(QDir().rename(dir, dir + QStringLiteral(".gone")));
        } else if (fault == u"read-only") {
            QVERIFY(disk->remountReadOnly());
        }
        QList<QByteArray> before;
        const QString beforeDir = fault == u"no data directory" ? dir + QStringLiteral(".gone") : dir;
        for (const QString &name : kDataFiles)
            before.append(fileState(beforeDir + QLatin1Char('/') + name));

        QStringList warnings;
        QString caption;
        {
            FileModesApply modes;
            std::optional<ClosedFile> closed;
            if (fault == u"unreadable") {
                closed.emplace(path);
                QVERIFY(closed->closed());
            }
            if (fault == u"unreadable" && QFile(path).open(QIODevice::ReadOnly))
                QSKIP("file modes cannot be made to apply here");
            if (action == u"roster ЗАПИСЬ") {
                const roster::RosterRecord record =
                    roster::buildRosterRecord(u"2011-2012", u"8", u"Юрьев Ян\r\nЯковлев Яков");
                QVERIFY(record.built());
                if (auto message = roster::appendClassList(folder, record).warning)
                    warnings.append(*message);
            } else if (action.startsWith(u"gradebook")) {
                gradebook::SheetForm form = workedForm(QStringLiteral("Учитель А"));
                form.pupilList = kWorkedNames.toString();
                const gradebook::FormChange change = action.endsWith(u"ВВОД") ? gradebook::loadPupilList(folder, form)
                                                                              : gradebook::recordSheet(folder, form);
                if (!change.message.isEmpty())
                    warnings.append(change.message);
                // A refusal keeps the marks; ВВОД without one loads the pupils.
                if (!warning.isEmpty())
                    QVERIFY(!change.marks || change.marks == form.marks);
                else if (action.endsWith(u"ВВОД"))
                    QCOMPARE(change.pupilList, std::optional<QString>(kWorkedNames.toString()));
            } else if (startUp) {
                window = std::make_unique<monitor::MonitorWindow>(std::make_shared<store::FolderStore>(store));
                window->loadStartupLists();
                window->show();
            } else if (action == u"monitor class pick") {
                window->checkClassPick();
            } else if (action == u"monitor class report") {
                window->runClassReport();
            } else {
                window->runTeacherReport();
            }
            QTest::qWait(20);
            if (window) {
                caption = window->findChild<common::CaptionLabel *>(QStringLiteral("Label2"))->caption();
                window.reset();
            }
        }
        warnings += boxes.take();

        if (warning.isEmpty()) {
            QCOMPARE(warnings, QStringList());
        } else {
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings[0].contains(warning), qPrintable(warnings[0]));
        }
        if (label2 != u"*")
            QVERIFY2(label2.isEmpty() ? caption.isEmpty() : caption.startsWith(label2), qPrintable(caption));

        if (fault == u"no data directory") {
            QVERIFY(!QFileInfo::exists(dir));
            QVERIFY(QDir().rename(dir + QStringLiteral(".gone"), dir));
        }
        const QByteArray uhetAfter = fileState(dir + QStringLiteral("/uhet.txt"));
        for (qsizetype i = 0; i < kDataFiles.size(); ++i) {
            QByteArray expected = before[i];
            const QString &state = after[i];
            if (state == u"+line")
                expected += "\r\n";
            else if (state == u"+record")
                expected = (expected == "<missing>" ? QByteArray() : expected) + kWorkedRecord;
            else if (state == u"copy")
                expected = uhetAfter;
            QCOMPARE(fileState(dir + QLatin1Char('/') + kDataFiles[i]), expected);
        }
    }

    // A program killed at a random moment while it replaces uhet1.txt leaves
    // the old copy or the new one, never part of one, and perhaps a whole
    // temporary that the next copy removes. Killed again and again in the
    // middle of Запись, gradebook leaves whole sheets in the grade book, an
    // earlier copy of it in uhet1.txt, and the next Запись works.
    void killedWhileReplacingTheCopy_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("copyFile over and over") << "copyloop";
        QTest::newRow("gradebook Запись over and over") << "recordloop";
    }

    void killedWhileReplacingTheCopy()
    {
        QFETCH(QString, program);
        const bool copies = program == u"copyloop";
        const QString copyPath = m_dir + QStringLiteral("/uhet1.txt");
        const QString bookPath = m_dir + QStringLiteral("/uhet.txt");
        QByteArray oldCopy;
        QByteArray newCopy;
        if (copies) {
            // Two copies of different sizes and bytes, large enough to be
            // caught half-written.
            oldCopy = QByteArray(2 << 20, 'o');
            newCopy = QByteArray(3 << 20, 'n');
            QVERIFY(writeBytes(m_dir + QStringLiteral("/old.txt"), oldCopy));
            QVERIFY(writeBytes(m_dir + QStringLiteral("/new.txt"), newCopy));
            QVERIFY(writeBytes(copyPath, oldCopy));
        } else {
            QVERIFY(writeText(m_dir + QStringLiteral("/spisok.txt"), kWorkedList));
            QByteArray book;
            for (int n = 0; book.size() < (1 << 20); ++n)
                book += cp(
                    QStringLiteral("2010-2011|Учитель %1|История|1\\07015\r1\\07024\r1\\07033\rокончание|\r\n").arg(n));
            QVERIFY(writeBytes(bookPath, book));
            QVERIFY(writeBytes(copyPath, book));
        }

        int caughtNew = 0;
        QSet<QString> temporaries;
        for (int round = 0; round < 20; ++round) {
            HelperProcess helper(
                copies ? QStringList{program, m_dir}
                       : QStringList{program, m_dir, QString::number(round * 1000), QStringLiteral("1000")});
            QVERIFY(helper.waitReady());
            QThread::msleep(QRandomGenerator::global()->bounded(2, 40));
            helper.process().kill();
            QVERIFY(helper.process().waitForFinished(10000));
            QCOMPARE(helper.process().exitStatus(), QProcess::CrashExit);

            const QByteArray book = fileBytes(bookPath);
            if (!copies) {
                for (const QByteArray &line : bookLines(book))
                    QVERIFY2(line.endsWith(cp(u"окончание|\r\n")), line.constData());
            }
            // uhet1.txt, and on Linux the temporary of a copy killed just
            // before its rename, are whole copies: for Запись the grade book
            // as it was after an earlier sheet, with an empty line for every
            // press since.
            const auto isWholeCopy = [&](const QByteArray &copy) {
                if (copies)
                    return copy == oldCopy || copy == newCopy;
                QByteArray copied = copy;
                while (copied.endsWith("\r\n") && !copied.endsWith(cp(u"окончание|\r\n")))
                    copied.chop(2);
                return book.startsWith(copied) && copied.endsWith(cp(u"окончание|\r\n"));
            };
            const QByteArray copy = fileBytes(copyPath);
            QVERIFY2(isWholeCopy(copy),
                     qPrintable(QStringLiteral("round %1: copy of %2 bytes, grade book of %3")
                                    .arg(round)
                                    .arg(copy.size())
                                    .arg(book.size())));
            caughtNew += copies ? (copy == newCopy) : (copy != book);
            for (const QString &name : QDir(m_dir).entryList({QStringLiteral("uhet1.txt.*")}, QDir::Files)) {
                QVERIFY2(!kLeftTemporariesWhole || isWholeCopy(fileBytes(m_dir + QLatin1Char('/') + name)),
                         qPrintable(name));
                temporaries.insert(name);
            }
        }
        qInfo("killed with the copy %s in %d of 20 rounds; %d temporaries left", copies ? "new" : "behind", caughtNew,
              int(temporaries.size()));

        // The next copy removes what killed copies left; for Запись it also
        // takes the lock the killed program held and records.
        if (copies) {
            QVERIFY(!store::DataStore(m_dir).copyFile(u"new.txt", store::kGradeBookCopyFile));
        } else {
            gradebook::SheetForm form = workedForm(QStringLiteral("Учитель после"));
            form.pupilList = kWorkedNames.toString();
            const gradebook::FormChange change = gradebook::recordSheet(store::FolderStore(m_dir), form);
            QCOMPARE(change.message, QString());
            QCOMPARE(change.marks, QString());
            QCOMPARE(fileBytes(copyPath), fileBytes(bookPath));
            QVERIFY(fileBytes(bookPath).endsWith(cp(u"Учитель после|История|2\\0701545\r2\\07024034\r2\\070355\r"
                                                    u"окончание|\r\n")));
        }
        QCOMPARE(QDir(m_dir).entryList({QStringLiteral("uhet1.txt.*")}, QDir::Files), QStringList());
    }

    // A program killed at random moments while it corrects a sheet in the
    // middle of a 1 MB grade book, again and again: uhet.txt is the old book
    // or the new one, never part of one, and so is uhet1.txt and (on Linux)
    // any temporary left; the journal holds whole entries only; the next
    // correction takes over the lock and goes through.
    void killedWhileCorrecting()
    {
        QVERIFY(writeText(m_dir + QStringLiteral("/spisok.txt"), kWorkedList));
        const QString bookPath = m_dir + QStringLiteral("/uhet.txt");
        QByteArray half;
        for (int n = 0; half.size() < (1 << 19); ++n)
            half +=
                cp(QStringLiteral("2010-2011|Учитель %1|История|1\\07015\r1\\07024\r1\\07033\rокончание|\r\n").arg(n));
        const QByteArray corrected = cp(u"2011-2012|Учитель А|История|2\\07015\r2\\07024\r2\\07033\rокончание|\r\n");
        const QList<QByteArray> versions{half + kWorkedRecord + half, half + corrected + half};
        QVERIFY(writeBytes(bookPath, versions[0]));
        QVERIFY(writeBytes(m_dir + QStringLiteral("/uhet1.txt"), versions[0]));

        int caughtCorrected = 0;
        qsizetype entries = 0;
        for (int round = 0; round < 20; ++round) {
            HelperProcess helper({QStringLiteral("correctloop"), m_dir});
            QVERIFY(helper.waitReady());
            QThread::msleep(QRandomGenerator::global()->bounded(2, 60));
            helper.process().kill();
            QVERIFY(helper.process().waitForFinished(10000));
            QCOMPARE(helper.process().exitStatus(), QProcess::CrashExit);

            const QByteArray book = fileBytes(bookPath);
            QVERIFY2(versions.contains(book),
                     qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(book.size())));
            caughtCorrected += book == versions[1];
            QVERIFY(versions.contains(fileBytes(m_dir + QStringLiteral("/uhet1.txt"))));
            for (const QString &name :
                 QDir(m_dir).entryList({QStringLiteral("uhet.txt.*"), QStringLiteral("uhet1.txt.*")}, QDir::Files))
                QVERIFY2(!kLeftTemporariesWhole || versions.contains(fileBytes(m_dir + QLatin1Char('/') + name)),
                         qPrintable(name));
            const QByteArray journal = fileBytes(m_dir + QStringLiteral("/zhurnal.txt"), {});
            QVERIFY(journal.isEmpty() || journal.endsWith("\r\n\r\n"));
            entries = journal.count("\r\n---- ") + (journal.startsWith("---- ") ? 1 : 0);
            for (const QByteArray &entry : QByteArray(journal).replace("\r\n\r\n", "\f").split('\f')) {
                if (entry.isEmpty())
                    continue;
                QVERIFY2(entry.startsWith("---- ") && entry.contains(cp(u"Стало в uhet.txt:\r\n"))
                             && entry.endsWith(cp(u"окончание|")),
                         entry.constData());
            }
        }
        qInfo("killed with the corrected sheet on disk in %d of 20 rounds, after %d corrections", caughtCorrected,
              int(entries));

        gradebook::SheetForm form = workedForm(QStringLiteral("Учитель А"));
        const gradebook::FormChange opened = gradebook::openRecordedSheet(store::FolderStore(m_dir), form, true);
        QVERIFY(opened.opened);
        form.marks = opened.marks == QStringLiteral("545\r\n4034\r\n55") ? QStringLiteral("5\r\n4\r\n3")
                                                                         : QStringLiteral("545\r\n4034\r\n55");
        const gradebook::RewritePlan plan = gradebook::planCorrection(store::FolderStore(m_dir), form, *opened.opened);
        QVERIFY(plan.rewrite);
        const gradebook::FormChange change = gradebook::applyRewrite(store::FolderStore(m_dir), *plan.rewrite, 0);
        QCOMPARE(change.message, QString());
        QVERIFY(versions.contains(fileBytes(bookPath)));
        QCOMPARE(fileBytes(m_dir + QStringLiteral("/uhet1.txt")), fileBytes(bookPath));
        QCOMPARE(QDir(m_dir).entryList({QStringLiteral("uhet.txt.*"), QStringLiteral("uhet1.txt.*")}, QDir::Files),
                 QStringList());
    }

    // A program killed at a random moment while it takes, holds or lets go
    // of the write lock leaves nothing that blocks: the next Запись records
    // at once (no time to wait), every time.
    void killedHoldingTheLock()
    {
        constexpr int kRounds = 30;
        QVERIFY(writeText(m_dir + QStringLiteral("/spisok.txt"), kWorkedList));
        const QString go = m_tmp->filePath(QStringLiteral("go"));
        QVERIFY(writeBytes(go, "go"));
        const QString inside = m_dir + QStringLiteral("/inside");
        int killedInside = 0;
        for (int round = 0; round < kRounds; ++round) {
            HelperProcess helper({QStringLiteral("lockloop"), m_dir, go, QStringLiteral("0")});
            QVERIFY(helper.waitReady());
            QThread::msleep(QRandomGenerator::global()->bounded(1, 30));
            helper.process().kill();
            QVERIFY(helper.process().waitForFinished(10000));
            QCOMPARE(helper.process().exitStatus(), QProcess::CrashExit);
            killedInside += QFile::remove(inside) ? 1 : 0;

            gradebook::SheetForm form = workedForm(teacherName(round));
            form.pupilList = kWorkedNames.toString();
            const gradebook::FormChange change = gradebook::recordSheet(store::FolderStore(m_dir), form, 0);
            QCOMPARE(change.message, QString());
            QCOMPARE(change.marks, QString());
        }
        qInfo("killed holding the lock in %d of %d rounds", killedInside, kRounds);
        const QByteArray book = fileBytes(m_dir + QStringLiteral("/uhet.txt"));
        QCOMPARE(book.count(cp(u"окончание|\r\n")), kRounds);
        QCOMPARE(fileBytes(m_dir + QStringLiteral("/uhet1.txt")), book);
    }
};

QTEST_MAIN(TestFaults)
#include "test_faults.moc"
