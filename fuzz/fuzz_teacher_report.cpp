// The teacher report: the gathering of a teacher's sheets by year, the rows,
// the column texts, the verdicts and the whole report.
// Input: year NUL teacher NUL subject NUL level NUL category NUL uhet.txt
#include "fuzz/fuzzinput.h"

#include "monitor/grid/gridrender.h"
#include "monitor/teacher_report/teacherreport.h"
#include "monitor/teacher_report/teacherrows.h"
#include "monitor/teacher_report/teachersheets.h"
#include "store/sheetwalks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    monitor::Selection selection;
    selection.year = input.text();
    selection.teacher = input.text();
    selection.subject = input.text();
    selection.level = input.text();
    selection.category = input.text();
    const QByteArrayView gradeBook = input.rest();

    using namespace monitor::teacherreport;
    QByteArray marks;
    // The raw input goes in whole, as if it were a single sheet, so the scan meets text that no
    // record frames. It may only drop bytes: the result is never longer than what it read.
    store::appendSheetMarks(marks, gradeBook);
    FUZZ_CHECK(marks.size() <= gradeBook.size() && !marks.contains('\r') && !marks.contains('\\'));

    const store::GradeBook book(gradeBook.toByteArray());
    const store::TeacherSheets all = store::teacherSheets(book, selection.teacher, selection.subject);
    // A year listed without an entry in the map would read as empty marks later, so the entry
    // itself is checked and not its value.
    for (const QString &year : all.yearRuns)
        FUZZ_CHECK(year.size() == kYearLength && all.marks.contains(year));

    const QList<YearMarks> rows = gatherYearMarks(book, selection);
    // A chosen year text gives one row per piece, with or without sheets for it; for all years the
    // rows depend on the book, so there is no count to compare.
    if (selection.year != kAllYears)
        FUZZ_CHECK(rows.size() == yearPieces(selection.year).size());
    const monitor::LevelWeights weights = monitor::teacherLevelWeights(selection.level);
    const QList<monitor::TeacherYearRow> yearRows = teacherRows(rows, weights, selection.level);
    FUZZ_CHECK(yearRows.size() == rows.size());
    const QStringList columns = monitor::grid::columnTexts(yearRows);
    FUZZ_CHECK(columns.size() == 7);
    for (const QString &column : columns)
        FUZZ_CHECK(column.count(QLatin1Char('\r')) >= yearRows.size());
    monitor::grid::verdictsText(yearRows);

    const monitor::TeacherReportResult result = monitor::runTeacherReport(book, selection);
    if (const auto *report = std::get_if<monitor::TeacherReport>(&result)) {
        // A finished report never holds a row of exactly one mark. A row of 0 marks is allowed and
        // has no values; from 2 marks on, the values must be there.
        for (const monitor::TeacherYearRow &row : report->rows)
            FUZZ_CHECK(row.values.has_value() == (row.markCount >= 2) && row.markCount != 1);
        monitor::grid::change(*report);
    }
    return 0;
}
