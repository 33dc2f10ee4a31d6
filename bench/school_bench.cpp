// The monitor's data paths on a large generated school, each timed against
// reading its files in the same iterations. Run by hand:
//   school_bench [--book_mb=50] [--book_seed=2024] [benchmark flags]
#include "monitor/class_report/classreport.h"
#include "monitor/grid/gridrender.h"
#include "monitor/startup.h"
#include "monitor/summary/summary.h"
#include "monitor/teacher_report/teacherreport.h"
#include "store/folderstore.h"
#include "tools/schoolgen.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

qint64 g_bookBytes = 50 * 1000 * 1000;
std::uint32_t g_seed = 2024;

struct Book
{
    QString dir;
    qint64 gradeBookBytes = 0;
    monitor::Selection classSelection;   // the last sheet of class 7, quarter 2
    monitor::Selection teacherSelection; // Иванов, Математика, the year of his last sheet
    int yearPieces = 0;                  // the "Общий" rows of that teacher and subject
};

QString tempRoot()
{
    static QTemporaryDir dir;
    return dir.path();
}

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
        std::exit(1);
    }
    book.gradeBookBytes = school.gradeBook.size();

    monitor::Selection base;
    base.hours = QStringLiteral("3");
    base.level = QStringLiteral("Базовый");
    base.category = QStringLiteral("1");
    book.classSelection = base;
    book.teacherSelection = base;
    int lastYear = -1;
    for (const schoolgen::Sheet &sheet : school.sheets) {
        if (sheet.classNumber == 7 && sheet.quarter == 2) {
            book.classSelection.year = school.years.at(sheet.year);
            book.classSelection.teacher = school.teachers.at(sheet.teacher);
            book.classSelection.subject = school.subjects.at(sheet.subject);
        }
        if (sheet.teacher == 0 && sheet.subject == 0) {
            book.teacherSelection.year = school.years.at(sheet.year);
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
    static const Book book = makeBook(QStringLiteral("plain"), false);
    return book;
}

// The sheets of neighbouring years in turn: Иванов's year list has many pieces.
const Book &alternatingBook()
{
    static const Book book = makeBook(QStringLiteral("alternating"), true);
    return book;
}

struct Texts
{
    QByteArray classLists;
    QByteArray gradeBook;
    std::optional<store::StoreError> error;
};

Texts readFiles(const Book &book, bool withClassLists)
{
    const store::FolderStore store(book.dir);
    Texts texts;
    if (withClassLists) {
        store::ReadResult lists = store.read(store::Records::ClassLists);
        texts.classLists = std::move(lists.bytes);
        texts.error = lists.error;
    }
    store::ReadResult grades = store.read(store::Records::GradeBook);
    texts.gradeBook = std::move(grades.bytes);
    if (!texts.error)
        texts.error = grades.error;
    return texts;
}

// A report that found nothing measures nothing worth knowing.
std::optional<QString> failure(const monitor::GridChange &change)
{
    const QString names = change.captionOf(monitor::bodyOf(monitor::GridColumn::Names)).value_or(QString());
    if (names == u"Нет данных!" || names == u"Увеличьте количество часов!")
        return names;
    if (!change.message.isEmpty())
        return change.message;
    return std::nullopt;
}

// Times read + work per iteration and the read alone inside it; x_read is
// their ratio, the figure the goals are stated in.
template <typename Work>
void measure(benchmark::State &state, const Book &book, bool withClassLists, Work work)
{
    using Clock = std::chrono::steady_clock;
    {
        const Texts texts = readFiles(book, withClassLists);
        if (texts.error) {
            state.SkipWithError(qPrintable(texts.error->message()));
            return;
        }
        const auto verdict = work(texts);
        if (verdict.error) {
            state.SkipWithError(qPrintable(*verdict.error));
            return;
        }
        if (!verdict.label.isEmpty())
            state.SetLabel(verdict.label.toStdString());
    }
    Clock::duration read{};
    Clock::duration total{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const Texts texts = readFiles(book, withClassLists);
        const auto t1 = Clock::now();
        auto verdict = work(texts);
        benchmark::DoNotOptimize(&verdict);
        const auto t2 = Clock::now();
        read += t1 - t0;
        total += t2 - t0;
    }
    const double iterations = double(state.iterations());
    state.counters["x_read"] = std::chrono::duration<double>(total) / std::chrono::duration<double>(read);
    state.counters["read_ms"] = std::chrono::duration<double, std::milli>(read).count() / iterations;
    state.counters["work_ms"] = std::chrono::duration<double, std::milli>(total - read).count() / iterations;
    state.counters["book_MB"] = double(book.gradeBookBytes) / 1e6;
}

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
    const auto *refusal = std::get_if<monitor::Refusal>(&result);
    if (refusal) {
        v.error = failure(monitor::grid::change(*refusal));
        if (!v.error)
            v.error = QStringLiteral("refused");
        return v;
    }
    const monitor::GridChange change = monitor::grid::change(std::get<1>(result));
    if (change.captions.isEmpty())
        v.label = QStringLiteral("no captions: a stub?");
    return v;
}

void ReadFiles(benchmark::State &state)
{
    const Book &book = plainBook();
    measure(state, book, true, [](const Texts &) { return Verdict{}; });
}

void StartupLists(benchmark::State &state)
{
    const Book &book = plainBook();
    measure(state, book, false, [](const Texts &texts) {
        const monitor::StartupLists lists = monitor::buildStartupLists(texts.gradeBook, u"2010-2011");
        Verdict v;
        if (lists.teachers.isEmpty())
            v.error = QStringLiteral("no teachers of 2010-2011");
        return v;
    });
}

void ClassReport(benchmark::State &state)
{
    const Book &book = plainBook();
    state.SetLabel(qPrintable(book.classSelection.year));
    measure(state, book, true, [&book](const Texts &texts) {
        return judge(monitor::runClassReport(texts.classLists, texts.gradeBook, book.classSelection));
    });
}

void TeacherReportOneYear(benchmark::State &state)
{
    const Book &book = plainBook();
    measure(state, book, false, [&book](const Texts &texts) {
        return judge(monitor::runTeacherReport(texts.gradeBook, book.teacherSelection));
    });
}

void TeacherReportGeneral(benchmark::State &state)
{
    const Book &book = alternatingBook();
    monitor::Selection selection = book.teacherSelection;
    selection.year = QStringLiteral("Общий");
    state.counters["year_pieces"] = book.yearPieces;
    measure(state, book, false,
            [&selection](const Texts &texts) { return judge(monitor::runTeacherReport(texts.gradeBook, selection)); });
}

// The school's summary of a period of the first year, without a plan: one
// pass over the whole book, every class graded.
void SchoolSummary(benchmark::State &state)
{
    const Book &book = plainBook();
    const QString year = book.classSelection.year;
    state.SetLabel(qPrintable(year));
    measure(state, book, true, [&year](const Texts &texts) {
        const monitor::summary::Summary summary =
            monitor::summary::schoolSummary(texts.classLists, texts.gradeBook, store::Plan{}, year, 2);
        Verdict v;
        if (summary.groups[2].counted == 0)
            v.error = QStringLiteral("no pupil counted in %1").arg(year);
        return v;
    });
}

} // namespace

BENCHMARK(ReadFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(StartupLists)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassReport)->Unit(benchmark::kMillisecond);
BENCHMARK(TeacherReportOneYear)->Unit(benchmark::kMillisecond);
BENCHMARK(TeacherReportGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK(SchoolSummary)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--book_mb=", 10) == 0)
            g_bookBytes = std::atoll(argv[i] + 10) * 1000 * 1000;
        else if (std::strncmp(argv[i], "--book_seed=", 12) == 0)
            g_seed = std::uint32_t(std::strtoul(argv[i] + 12, nullptr, 10));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
