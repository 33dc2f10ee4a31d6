/*
 * Builds a teacher's report in one pass: level weights, then marks by year, then computed rows,
 * and last the checks that may replace the report with a refusal. The rows come first because both
 * later refusals depend on their mark counts.
 */
#include "monitor/teacher_report/teacherreport.h"

#include "monitor/teacher_report/teacherrows.h"
#include "monitor/teacher_report/teachersheets.h"

#include <algorithm>

namespace monitor {

namespace teacherreport {

std::array<QString, 7> headerCaptions(const QString &teacher)
{
    return {QStringLiteral("     Учитель:     ") + teacher,
            QStringLiteral("Рейтинг учебных достижений"),
            QStringLiteral("Процент успев."),
            QStringLiteral("Процент качества знаний."),
            QStringLiteral("Степень обученности."),
            QStringLiteral("Дисперсия стабильности успеваемости."),
            QStringLiteral("Коэффициент вариации.")};
}

} // namespace teacherreport

TeacherReportResult runTeacherReport(const store::GradeBook &gradeBook, const Selection &selection)
{
    using namespace teacherreport;
    using Reason = Refusal::Reason;
    // One filled field is enough to go on.
    if (selection.subject.isEmpty() && selection.category.isEmpty() && selection.level.isEmpty()
        && selection.teacher.isEmpty() && selection.year.isEmpty())
        return Refusal{Reason::NothingSelected};

    const LevelWeights weights = teacherLevelWeights(selection.level);
    const QList<YearMarks> yearMarks = gatherYearMarks(gradeBook, selection);
    TeacherReport report{selection.teacher, teacherRows(yearMarks, weights, selection.level)};

    const auto hasMarks = [](const TeacherYearRow &row) { return row.markCount > 0; };
    // Also true for an empty list, so a selection that yields no rows is refused here. A year
    // without marks beside a year with marks passes.
    if (std::none_of(report.rows.cbegin(), report.rows.cend(), hasMarks))
        return Refusal{Reason::NoMarks};

    // A row with a single mark stops the report: nothing of it is shown.
    const auto oneMark = [](const TeacherYearRow &row) { return row.markCount == 1; };
    // The first such row in report order gives its year to the refusal; later ones are not named.
    const auto single = std::find_if(report.rows.cbegin(), report.rows.cend(), oneMark);
    if (single != report.rows.cend()) {
        Refusal refused{Reason::SingleMark};
        refused.year = single->year;
        return refused;
    }
    return report;
}

} // namespace monitor
