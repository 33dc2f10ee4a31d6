// The monitor's data paths on a large generated school, each timed against
// reading its files in the same iterations. Run by hand:
//   school_bench [--book_mb=50] [--book_seed=2024] [--server_sync=1] [benchmark flags]
#include "monitor/class_report/classreport.h"
#include "monitor/grid/gridrender.h"
#include "monitor/startup.h"
#include "monitor/summary/summary.h"
#include "monitor/teacher_report/teacherreport.h"
#include "store/folderstore.h"
#include "store/schoolyears.h"
#include "tools/schoolgen.h"
#ifdef SCHOOL_SERVER_STORE
#include "store/server/schooltransfer.h"
#include "store/server/serverstore.h"
#include "tests/support/pgcluster.h"
#endif

#include <QCoreApplication>
#include <QFileInfo>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace {

// Defaults that main may replace from the command line. The books and the server are built once,
// on first use, and read these values then, so a change after that has no effect.
qint64 g_bookBytes = 50 * 1000 * 1000;
std::uint32_t g_seed = 2024;
bool g_serverSync = true; // the server syncs each commit to disk

struct Book
{
    // The last part of this path doubles as the name of the book's database on the server:
    // keptStore derives one from the other.
    QString dir;
    qint64 gradeBookBytes = 0;
    monitor::Selection classSelection;   // the last sheet of class 7, quarter 2
    monitor::Selection teacherSelection; // Иванов, Математика, the year of his last sheet
    // Counted in makeBook as runs of one year: that teacher's sheets with years 0, 0, 1, 0 make 3
    // pieces.
    int yearPieces = 0;                  // the "Общий" rows of that teacher and subject
};

QString tempRoot()
{
    // Made on the first call and shared by both books; QTemporaryDir deletes the folder with its
    // contents when the static is destroyed at exit.
    static QTemporaryDir dir;
    return dir.path();
}

// Generates a school from the global options, writes it to disk and picks selections that are
// known to have sheets in it. With the same seed and size, the two books differ in alternateYears
// alone.
Book makeBook(const QString &name, bool alternateYears)
{
    schoolgen::Options options;
    options.seed = g_seed;
    options.targetBytes = g_bookBytes;
    options.alternateYears = alternateYears;
    const schoolgen::School school = schoolgen::generate(options);
    Book book;
    book.dir = tempRoot() + u'/' + name;
    const QString error = schoolgen::writeSchool(school, book.dir);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        // The books are built inside static initialisers with no benchmark state at hand to carry
        // an error, so a failed write ends the program.
        std::exit(1);
    }
    book.gradeBookBytes = school.gradeBook.size();

    monitor::Selection base;
    base.hours = QStringLiteral("3");
    base.level = QStringLiteral("Базовый");
    base.category = QStringLiteral("1");
    book.classSelection = base;
    book.teacherSelection = base;
    // No sheet has the year index -1, so the first matching sheet opens a piece.
    int lastYear = -1;
    for (const schoolgen::Sheet &sheet : school.sheets) {
        // Later matches overwrite earlier ones, which leaves the last such sheet. Year, teacher
        // and subject must come from the same sheet, or the class report could be asked for a
        // combination the book lacks.
        if (sheet.classNumber == 7 && sheet.quarter == 2) {
            book.classSelection.year = school.years.at(sheet.year);
            book.classSelection.teacher = school.teachers.at(sheet.teacher);
            book.classSelection.subject = school.subjects.at(sheet.subject);
        }
        // Indices 0 and 0 are the teacher and subject put into teacherSelection after the loop;
        // the two places must agree.
        if (sheet.teacher == 0 && sheet.subject == 0) {
            book.teacherSelection.year = school.years.at(sheet.year);
            // A new piece starts where the year differs from that of this teacher's previous
            // sheet, not of the previous sheet in the book.
            if (sheet.year != lastYear)
                ++book.yearPieces;
            lastYear = sheet.year;
        }
    }
    book.classSelection.classText = QStringLiteral("7");
    book.classSelection.quarter = QStringLiteral("2");
    book.teacherSelection.teacher = school.teachers.at(0);
    book.teacherSelection.subject = school.subjects.at(0);
    book.teacherSelection.quarter = QStringLiteral("1");
    return book;
}

// Sheets grouped by year, as they are typed in.
const Book &plainBook()
{
    // Generated during the first call, which the benchmarks make before their timed loops, and
    // then shared, so callers get a const reference.
    static const Book book = makeBook(QStringLiteral("plain"), false);
    return book;
}

// The sheets of neighbouring years in turn: Иванов's year list has many pieces.
const Book &alternatingBook()
{
    static const Book book = makeBook(QStringLiteral("alternating"), true);
    return book;
}

// The raw bytes of one read. The reports parse them inside the timed work, so parsing counts as
// work and not as reading.
struct Texts
{
    QByteArray classLists;
    QByteArray gradeBook;
    std::optional<store::StoreError> error;
};

// The one read path for folder and server, so that their timings compare like with like. Without
// class lists that text stays empty and its read is not paid for.
Texts readTexts(const store::RecordStore &store, bool withClassLists)
{
    Texts texts;
    if (withClassLists) {
        store::ReadResult lists = store.read(store::Records::ClassLists);
        texts.classLists = std::move(lists.bytes);
        // Just the bytes were moved out of the result, so its error can still be read here.
        texts.error = lists.error;
    }
    store::ReadResult grades = store.read(store::Records::GradeBook);
    texts.gradeBook = std::move(grades.bytes);
    // The first error wins: a failure of the class lists is not replaced by one of the grade book.
    if (!texts.error)
        texts.error = grades.error;
    return texts;
}

Texts readFiles(const Book &book, bool withClassLists)
{
    // A new FolderStore for each call, so nothing held in the store object carries over from one
    // iteration to the next.
    return readTexts(store::FolderStore(book.dir), withClassLists);
}

#ifdef SCHOOL_SERVER_STORE
// The books on a server of the benchmark's own that syncs its commits, each
// in a database of its own; the reports read them through one kept store,
// as monitor does.
struct Server
{
    std::unique_ptr<PgCluster> cluster;
    // Empty means that the cluster runs and its databases are ready. Benchmarks check it before
    // they ask for a store.
    QString error;

    store::server::ServerSettings settings(const QString &database) const
    {
        // The login is the database's name with a prefix, the same one that create() hands to
        // createSchool. Needs cluster to be set.
        return {PgCluster::host(), cluster->port(), database, QStringLiteral("bench_") + database};
    }

    // A database made by the school's script, with the book of `folder`.
    bool create(const QString &database, const QString &folder)
    {
        QString output;
        if (!cluster->createSchool(database, QStringLiteral("bench_") + database, &output)) {
            error = output;
            return false;
        }
        // An empty folder leaves the school without an imported book, as ServerAppends wants it.
        if (folder.isEmpty())
            return true;
        store::server::ServerSettings admin = settings(database);
        // The import connects as the cluster's admin user instead of the school's own login.
        admin.user = PgCluster::adminUser();
        store::server::PgConnection connection(std::make_shared<store::server::ServerAccess>(
            store::server::ServerAccess{store::server::connectionParams(admin), {}, {}}));
        if (const std::optional<QString> failed = store::server::importSchool(connection, folder)) {
            error = *failed;
            return false;
        }
        return true;
    }
};

Server &server()
{
    // Runs once, on the first call. The outcome, good or bad, is kept, so a failed start is
    // reported by each server benchmark without being tried again.
    static Server server = [] {
        Server made;
        PgCluster::Placement placement;
        placement.durable = g_serverSync;
        made.cluster = std::make_unique<PgCluster>(placement);
        // From the broadest cause to the narrowest: the cluster was skipped, it does not run, or a
        // database failed. The && chain stops at the first failed create(), so error keeps that
        // database's message.
        if (!made.cluster->skipReason().isEmpty())
            made.error = made.cluster->skipReason();
        else if (!made.cluster->running())
            made.error = made.cluster->error();
        else
            made.create(QStringLiteral("plain"), plainBook().dir)
                && made.create(QStringLiteral("alternating"), alternatingBook().dir)
                && made.create(QStringLiteral("appends"), {});
        return made;
    }();
    return server;
}

// The store monitor keeps for `book`: the first read in the warm-up, the
// later ones timed.
const store::RecordStore &keptStore(const Book &book)
{
    // Keyed by the book's folder. The stores live until the program exits, so benchmarks on the
    // same book share one.
    static std::map<QString, std::unique_ptr<store::server::ServerStore>> stores;
    // operator[] adds an empty pointer for a new book, and the reference lets the next lines fill
    // that slot in place. A folder ending in "/plain" leads to the database "plain" and the login
    // "bench_plain".
    std::unique_ptr<store::server::ServerStore> &kept = stores[book.dir];
    if (!kept)
        kept = std::make_unique<store::server::ServerStore>(server().settings(QFileInfo(book.dir).fileName()));
    return *kept;
}
#endif

// A report that found nothing measures nothing worth knowing.
std::optional<QString> failure(const monitor::GridChange &change)
{
    // A caption that was not set counts as empty text and matches neither notice below.
    const QString names = change.captionOf(monitor::bodyOf(monitor::GridColumn::Names)).value_or(QString());
    if (names == u"Нет данных!" || names == u"Увеличьте количество часов!")
        return names;
    // The caption's notice goes first; the message is used when the names column shows neither of
    // the two texts.
    if (!change.message.isEmpty())
        return change.message;
    return std::nullopt;
}

// Times read + work per iteration and the read alone inside it; x_read is
// their ratio, the figure the goals are stated in.
template <typename Read, typename Work>
void measureWith(benchmark::State &state, const Book &book, Read readBook, Work work)
{
    using Clock = std::chrono::steady_clock;
    {
        // An untimed pass first. It shows whether the read and the work succeed, so that a failing
        // case is skipped before the loop, and it gives a kept store its first read.
        const Texts texts = readBook();
        if (texts.error) {
            state.SkipWithError(qPrintable(texts.error->message()));
            return;
        }
        const auto verdict = work(texts);
        if (verdict.error) {
            state.SkipWithError(qPrintable(*verdict.error));
            return;
        }
        // An empty label is not set, since it would wipe out the one a benchmark such as
        // ClassReport has set before calling.
        if (!verdict.label.isEmpty())
            state.SetLabel(verdict.label.toStdString());
    }
    Clock::duration read{};
    Clock::duration total{};
    for (auto _ : state) {
        // The clock is read between the two steps, so read is a part of total. The texts and the
        // verdict are destroyed after t2, which keeps freeing them out of both sums.
        const auto t0 = Clock::now();
        const Texts texts = readBook();
        const auto t1 = Clock::now();
        auto verdict = work(texts);
        // Keeps the compiler from dropping the work as unused.
        benchmark::DoNotOptimize(&verdict);
        const auto t2 = Clock::now();
        read += t1 - t0;
        total += t2 - t0;
    }
    const double iterations = double(state.iterations());
    // Reads of 20 ms with work of 30 ms give (20 + 30) / 20 = 2.5; work that costs nothing gives
    // about 1.
    state.counters["x_read"] = std::chrono::duration<double>(total) / std::chrono::duration<double>(read);
    state.counters["read_ms"] = std::chrono::duration<double, std::milli>(read).count() / iterations;
    // The time inside total that was not reading, averaged over the iterations.
    state.counters["work_ms"] = std::chrono::duration<double, std::milli>(total - read).count() / iterations;
    // Decimal megabytes of the grade book alone, even where the class lists are read too.
    state.counters["book_MB"] = double(book.gradeBookBytes) / 1e6;
}

// On the folder, or through the store monitor keeps on the server.
template <bool OnServer, typename Work>
void measure(benchmark::State &state, const Book &book, bool withClassLists, Work work)
{
    if constexpr (OnServer) {
#ifdef SCHOOL_SERVER_STORE
        // Must come before keptStore, which would otherwise open a store on a server or database
        // that did not come up.
        if (!server().error.isEmpty()) {
            state.SkipWithError(qPrintable(server().error));
            return;
        }
        const store::RecordStore &kept = keptStore(book);
        // The lambda borrows kept and withClassLists by reference, which holds because measureWith
        // finishes before this function returns.
        measureWith(
            state, book, [&] { return readTexts(kept, withClassLists); }, work);
#else
        // The server variants are registered in this build as well and report why they did not
        // run.
        state.SkipWithError("built without libpq");
#endif
    } else {
        measureWith(
            state, book, [&] { return readFiles(book, withClassLists); }, work);
    }
}

// What a piece of work reports back: an error skips the benchmark, a label is shown beside its
// figures and lets it run.
struct Verdict
{
    std::optional<QString> error;
    QString label;
};

// The report and its captions, as the window shows them.
template <typename Result>
Verdict judge(const Result &result)
{
    Verdict v;
    // Null when the result holds a report instead of a refusal.
    const auto *refusal = std::get_if<monitor::Refusal>(&result);
    if (refusal) {
        v.error = failure(monitor::grid::change(*refusal));
        // A refusal must not pass as a measured report, so it gets a text of its own when its grid
        // shows none.
        if (!v.error)
            v.error = QStringLiteral("refused");
        return v;
    }
    // Taken by position: the report has to be the variant's second alternative. Building the grid
    // change happens inside the timed work, so its cost is part of the figure.
    const monitor::GridChange change = monitor::grid::change(std::get<1>(result));
    if (change.captions.isEmpty())
        v.label = QStringLiteral("no captions: a stub?");
    return v;
}

// The baseline: both books are read and nothing is done with them, so x_read should stay near 1.
template <bool OnServer>
void ReadFiles(benchmark::State &state)
{
    const Book &book = plainBook();
    measure<OnServer>(state, book, true, [](const Texts &) { return Verdict{}; });
}

template <bool OnServer>
void StartupLists(benchmark::State &state)
{
    const Book &book = plainBook();
    measure<OnServer>(state, book, false, [](const Texts &texts) {
        const monitor::StartupLists lists = monitor::buildStartupLists(store::GradeBook(texts.gradeBook), u"2010-2011");
        Verdict v;
        // An empty list would make the timing meaningless, so it counts as a failure. The same
        // holds for the checks in the other benchmarks, whose errors are looked at in the untimed
        // pass.
        if (lists.teachers.isEmpty())
            v.error = QStringLiteral("no teachers of 2010-2011");
        return v;
    });
}

// The window's whole start-up once it has read both books: the lists of the
// book's latest year and the year box's items from the years of both (the window adds
// "Общий" after them).
template <bool OnServer>
void StartupWindow(benchmark::State &state)
{
    const Book &book = plainBook();
    measure<OnServer>(state, book, true, [](const Texts &texts) {
        // A named local because buildStartup takes its address.
        const store::ClassListBook classLists(texts.classLists);
        // A fixed date instead of today's, so that the result does not depend on the day of the
        // run.
        const monitor::Startup startup =
            monitor::buildStartup(store::GradeBook(texts.gradeBook), &classLists, QDate(2026, 12, 22));
        const QStringList items = store::yearItems(startup.years, QDate(2026, 12, 22));
        Verdict v;
        // The expected year is a fixed text: a book that starts on another year is reported as an
        // error and not timed.
        if (startup.year != u"2343-2344")
            v.error = QStringLiteral("starts on %1, not 2343-2344").arg(startup.year);
        else if (startup.lists.teachers.isEmpty())
            v.error = QStringLiteral("no teachers of 2343-2344");
        else if (!items.contains(u"2343-2344"))
            v.error = QStringLiteral("no year 2343-2344 in the year box");
        return v;
    });
}

template <bool OnServer>
void ClassReport(benchmark::State &state)
{
    const Book &book = plainBook();
    // Shows which year was picked from the generated book. It stays unless judge returns a label
    // of its own.
    state.SetLabel(qPrintable(book.classSelection.year));
    measure<OnServer>(state, book, true, [&book](const Texts &texts) {
        return judge(monitor::runClassReport(store::ClassListBook(texts.classLists), store::GradeBook(texts.gradeBook),
                                             book.classSelection));
    });
}

// One teacher, subject and year from the plain book, without the class lists; TeacherReportGeneral
// is its counterpart over the years.
template <bool OnServer>
void TeacherReportOneYear(benchmark::State &state)
{
    const Book &book = plainBook();
    measure<OnServer>(state, book, false, [&book](const Texts &texts) {
        return judge(monitor::runTeacherReport(store::GradeBook(texts.gradeBook), book.teacherSelection));
    });
}

template <bool OnServer>
void TeacherReportGeneral(benchmark::State &state)
{
    const Book &book = alternatingBook();
    // A copy, because the book is shared and const; the year alone is changed.
    monitor::Selection selection = book.teacherSelection;
    selection.year = QStringLiteral("Общий");
    // Shown beside the timings, since the number of pieces depends on the generated book.
    state.counters["year_pieces"] = book.yearPieces;
    measure<OnServer>(state, book, false, [&selection](const Texts &texts) {
        return judge(monitor::runTeacherReport(store::GradeBook(texts.gradeBook), selection));
    });
}

// The school's summary of a period of the first year, without a plan: one
// pass over the whole book, every class graded.
template <bool OnServer>
void SchoolSummary(benchmark::State &state)
{
    const Book &book = plainBook();
    // The same year as in ClassReport, so the two can be set side by side.
    const QString year = book.classSelection.year;
    state.SetLabel(qPrintable(year));
    measure<OnServer>(state, book, true, [&year](const Texts &texts) {
        const monitor::summary::Summary summary = monitor::summary::schoolSummary(
            store::ClassListBook(texts.classLists), store::GradeBook(texts.gradeBook), store::Plan{}, year, 2);
        Verdict v;
        // Without a counted pupil in this group the summary is taken as having found nothing.
        if (summary.groups[2].counted == 0)
            v.error = QStringLiteral("no pupil counted in %1").arg(year);
        return v;
    });
}

#ifdef SCHOOL_SERVER_STORE
// The first read of the books on the server: a new store each time.
void ServerFirstRead(benchmark::State &state)
{
    // This benchmark calls measureWith directly, past the check in measure, so it has to look at
    // the server's error itself.
    if (!server().error.isEmpty()) {
        state.SkipWithError(qPrintable(server().error));
        return;
    }
    const Book &book = plainBook();
    measureWith(
        state, book,
        [&] { return readTexts(store::server::ServerStore(server().settings(QStringLiteral("plain"))), true); },
        [](const Texts &) { return Verdict{}; });
}

// One-record appends from one client, each in a write session of its own
// as Запись makes it.
void ServerAppends(benchmark::State &state)
{
    if (!server().error.isEmpty()) {
        state.SkipWithError(qPrintable(server().error));
        return;
    }
    // One store serves the whole run, so opening it is not part of the timed appends.
    const store::server::ServerStore kept(server().settings(QStringLiteral("appends")));
    constexpr int kAppends = 1000;
    // Static, because the library may call this function several times while it settles the
    // iteration count. The keys go on from call to call: 0 to 999 in the first iteration, 1000 to
    // 1999 in the next.
    static int next = 0;
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kAppends; ++i, ++next) {
            const QString key = QStringLiteral("2011-2012|Бенч|История|%1").arg(next);
            // Lives for one pass of the loop, so its session is gone before the next beginWrite.
            const store::WriteStart write = kept.beginWrite(1000);
            // With no session, the error of beginWrite is put into a WriteResult, so the one check
            // below covers both failures.
            const store::WriteResult result = write.session
                ? write.session->append({store::Records::GradeBook, key, key + QStringLiteral("\\0701545|")})
                : store::WriteResult{write.error, {}};
            if (result.error) {
                state.SkipWithError(qPrintable(result.error->message()));
                return;
            }
        }
        spent += std::chrono::steady_clock::now() - t0;
    }
    // Three iterations that took 2 s together give 3 * 1000 / 2 = 1500 appends per second.
    state.counters["appends_per_s"] =
        double(kAppends) * double(state.iterations()) / std::chrono::duration<double>(spent).count();
}
#else
// Stands in under the same name, so that the registrations below need no condition of their own.
void ServerFirstRead(benchmark::State &state)
{
    state.SkipWithError("built without libpq");
}

void ServerAppends(benchmark::State &state)
{
    state.SkipWithError("built without libpq");
}
#endif

} // namespace

// Name() replaces the template spelling, so a folder benchmark and its server twin differ by the
// prefix "Server" and can be picked with a name filter.
BENCHMARK(ReadFiles<false>)->Name("ReadFiles")->Unit(benchmark::kMillisecond);
BENCHMARK(StartupLists<false>)->Name("StartupLists")->Unit(benchmark::kMillisecond);
BENCHMARK(StartupWindow<false>)->Name("StartupWindow")->Unit(benchmark::kMillisecond);
BENCHMARK(ClassReport<false>)->Name("ClassReport")->Unit(benchmark::kMillisecond);
BENCHMARK(TeacherReportOneYear<false>)->Name("TeacherReportOneYear")->Unit(benchmark::kMillisecond);
BENCHMARK(TeacherReportGeneral<false>)->Name("TeacherReportGeneral")->Unit(benchmark::kMillisecond);
BENCHMARK(SchoolSummary<false>)->Name("SchoolSummary")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFiles<true>)->Name("ServerReadFiles")->Unit(benchmark::kMillisecond);
BENCHMARK(StartupLists<true>)->Name("ServerStartupLists")->Unit(benchmark::kMillisecond);
BENCHMARK(StartupWindow<true>)->Name("ServerStartupWindow")->Unit(benchmark::kMillisecond);
BENCHMARK(ClassReport<true>)->Name("ServerClassReport")->Unit(benchmark::kMillisecond);
BENCHMARK(TeacherReportOneYear<true>)->Name("ServerTeacherReportOneYear")->Unit(benchmark::kMillisecond);
BENCHMARK(TeacherReportGeneral<true>)->Name("ServerTeacherReportGeneral")->Unit(benchmark::kMillisecond);
BENCHMARK(SchoolSummary<true>)->Name("ServerSchoolSummary")->Unit(benchmark::kMillisecond);
BENCHMARK(ServerFirstRead)->Unit(benchmark::kMillisecond);
BENCHMARK(ServerAppends)->Unit(benchmark::kMillisecond);

// The order matters: the library takes its own flags first, then the program's are removed, and
// what is left is refused. The benchmarks run last, because the first of them builds its book from
// the options.
int main(int argc, char **argv)
{
    // The server's waits run the event loop, as in the programs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Slot 0 keeps the program's name. Arguments not taken here are moved down in place; kept is
    // never above i, so no unread argument is overwritten.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        // The number is the length of the option's text with its "=", so argv[i] + 10 points at
        // the value; --book_mb=2 gives 2000000 bytes. The sync option is turned off by exactly
        // "0", and other values leave it on.
        if (std::strncmp(argv[i], "--book_mb=", 10) == 0)
            g_bookBytes = std::atoll(argv[i] + 10) * 1000 * 1000;
        else if (std::strncmp(argv[i], "--server_sync=", 14) == 0)
            g_serverSync = std::strcmp(argv[i] + 14, "0") != 0;
        else if (std::strncmp(argv[i], "--book_seed=", 12) == 0)
            g_seed = std::uint32_t(std::strtoul(argv[i] + 12, nullptr, 10));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // Can be checked only now that argc no longer counts the program's own options, which the
    // library does not know.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
