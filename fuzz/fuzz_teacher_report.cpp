// The teacher report: the gathering of a teacher's sheets by year, the rows,
// the column texts, the verdicts and the whole report.
// Input: year NUL teacher NUL subject NUL level NUL category NUL uhet.txt
#include "fuzz/fuzzinput.h"

#include "monitor/teacher_report/teacherreport.h"
#include "monitor/teacher_report/teacherrows.h"
#include "monitor/teacher_report/teachersheets.h"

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

    using namespace monitor::teacher;
    QByteArray marks;
    appendSheetMarks(marks, gradeBook);
    FUZZ_CHECK(marks.size() <= gradeBook.size() && !marks.contains('\r') && !marks.contains('\\'));

    const TeacherSheets all = gatherSheets(gradeBook, selection.teacher, selection.subject);
    for (const QByteArray &year : all.yearRuns)
        FUZZ_CHECK(year.size() == kYearLength && all.marks.contains(year));

    const QList<YearMarks> rows = gatherYearMarks(gradeBook, selection);
    if (selection.year != kAllYears)
        FUZZ_CHECK(rows.size() == yearPieces(selection.year).size());
    const LevelWeights weights = levelWeights(selection.level);
    const QList<TeacherRow> teacherRows = monitor::teacher::teacherRows(rows, weights);
    FUZZ_CHECK(teacherRows.size() == rows.size());
    const QStringList columns = columnTexts(teacherRows);
    FUZZ_CHECK(columns.size() == 7);
    for (const QString &column : columns)
        FUZZ_CHECK(column.count(QLatin1Char('\r')) >= teacherRows.size());
    verdictsText(teacherRows, selection.level);

    monitor::runTeacherReport(gradeBook, selection);
    return 0;
}
