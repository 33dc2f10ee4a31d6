#include "monitor/teacher_report/teacherreport.h"

#include "monitor/teacher_report/teacherrows.h"
#include "monitor/teacher_report/teachersheets.h"

#include <algorithm>

namespace monitor {

namespace teacherreport {

namespace {

using enum GridColumn;

// Every report starts by emptying these columns and the verdict panel.
GridChange startedChange()
{
    GridChange change;
    change.setBodies({Rating, Absence, Activity}, QString());
    change.verdicts = QString();
    return change;
}

} // namespace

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

GridChange gridChange(const TeacherReport &report)
{
    GridChange change = startedChange();
    change.setBody(Names, QString());

    const QStringList columns = columnTexts(report.rows);
    for (qsizetype i = 0; i < columns.size(); ++i)
        change.setBody(gridColumn(i), columns[i]);
    const std::array<QString, 7> captions = headerCaptions(report.teacher);
    for (qsizetype i = 0; i < qsizetype(captions.size()); ++i)
        change.setHeader(gridColumn(i), captions[std::size_t(i)]);

    change.fonts.append({Rating, std::nullopt, 8});
    change.fonts.append({Success, QStringLiteral("Ms Sans Serif"), 10});
    change.fonts.append({Quality, std::nullopt, 8});
    change.fonts.append({Absence, std::nullopt, 8});
    change.fonts.append({Activity, std::nullopt, 8});

    change.showWideColumns(false);
    change.frame6Pos = QPoint(200, 185);

    change.verdictPanelShown = true;
    change.verdicts = verdictsText(report.rows);
    return change;
}

} // namespace teacherreport

TeacherReportResult runTeacherReport(QByteArrayView gradeBook, const Selection &selection)
{
    using namespace teacherreport;
    using enum GridColumn;
    Refusal refused{startedChange()};
    if (selection.subject.isEmpty() && selection.category.isEmpty() && selection.level.isEmpty()
        && selection.teacher.isEmpty() && selection.year.isEmpty())
        return refused;

    const LevelWeights weights = teacherLevelWeights(selection.level);
    refused.change.setBody(Names, QString());

    const QList<YearMarks> yearMarks = gatherYearMarks(gradeBook, selection);
    TeacherReport report{selection.teacher, teacherRows(yearMarks, weights, selection.level)};

    const auto hasMarks = [](const TeacherYearRow &row) { return row.markCount > 0; };
    if (std::none_of(report.rows.cbegin(), report.rows.cend(), hasMarks)) {
        refused.change.setBodies(
            {Rating, Average, Success, Quality, Absence, Activity, Learning, Dispersion, Variation}, QString());
        refused.change.setHeader(Names, QString());
        refused.change.setBody(Names, QStringLiteral("Нет данных!"));
        return refused;
    }

    // A row with a single mark stops the report: nothing of it is shown.
    const auto oneMark = [](const TeacherYearRow &row) { return row.markCount == 1; };
    if (std::any_of(report.rows.cbegin(), report.rows.cend(), oneMark))
        return refused;
    return report;
}

} // namespace monitor
