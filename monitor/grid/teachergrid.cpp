/*
 * Renders the teacher report into the grid and its verdict panel. change begins with
 * startedTeacherChange, the step that the refusals share, then writes seven columns and their
 * headers, sets fonts, hides the wide columns and moves Frame6. columnTexts and verdictsText build
 * the long strings, measuring them first so that each is allocated once.
 */
#include "monitor/grid/gridrender.h"
#include "monitor/grid/gridsteps.h"
#include "monitor/teacher_report/teacherreport.h"
#include "monitor/teacher_report/teacherrows.h"

namespace monitor::grid {

using enum GridColumn;

GridChange startedTeacherChange()
{
    GridChange change;
    change.setBodies({Rating, Absence, Activity}, QString());
    change.verdicts = QString();
    return change;
}

GridChange change(const TeacherReport &report)
{
    GridChange change = startedTeacherChange();
    change.setBody(Names, QString());

    const QStringList columns = columnTexts(report.rows);
    // Bodies and headers both go by position, so text i and caption i must mean the same column.
    for (qsizetype i = 0; i < columns.size(); ++i)
        change.setBody(gridColumn(i), columns[i]);
    const std::array<QString, 7> captions = teacherreport::headerCaptions(report.teacher);
    for (qsizetype i = 0; i < qsizetype(captions.size()); ++i)
        change.setHeader(gridColumn(i), captions[std::size_t(i)]);

    change.fonts.append({Rating, std::nullopt, 8});
    change.fonts.append({Success, QStringLiteral("Ms Sans Serif"), 10});
    change.fonts.append({Quality, std::nullopt, 8});
    change.fonts.append({Absence, std::nullopt, 8});
    change.fonts.append({Activity, std::nullopt, 8});

    change.showWideColumns(false);
    // The class layout moves the frame back to (8, 184).
    change.frame6Pos = QPoint(200, 185);

    change.verdictPanelShown = true;
    change.verdicts = verdictsText(report.rows);
    return change;
}

QStringList columnTexts(const QList<TeacherYearRow> &rows)
{
    // Each row is formatted once and its texts serve both the measuring and the filling.
    // valueTexts must give at least six texts per row, as at() is called with 0 to 5.
    QList<QStringList> texts;
    texts.reserve(rows.size());
    for (const TeacherYearRow &row : rows)
        texts.append(teacherreport::valueTexts(row));
    QStringList columns(7, QString());
    for (qsizetype column = 0; column < columns.size(); ++column) {
        // The extra 1 per row is the closing CR.
        qsizetype size = 0;
        for (qsizetype r = 0; r < rows.size(); ++r)
            size += (column == 0 ? rows[r].year : texts[r].at(column - 1)).size() + 1;
        columns[column].reserve(size);
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        columns[0].append(rows[r].year).append(u'\r');
        for (qsizetype i = 0; i < 6; ++i)
            columns[i + 1].append(texts[r].at(i)).append(u'\r');
    }
    return columns;
}

QString verdictsText(const QList<TeacherYearRow> &rows)
{
    // The 4 is the most line feeds a row can add: two before it and one before each verdict. The
    // sum may exceed the final length, never fall short of it.
    qsizetype size = 0;
    for (const TeacherYearRow &row : rows)
        size += row.year.size() + row.unevenness.size() + row.mastery.size() + 4;

    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Separating before a row rather than after it leaves no blank line at the end.
        if (i > 0)
            text.append(u"\n\n");
        text.append(rows[i].year);
        if (!rows[i].unevenness.isEmpty())
            text.append(u'\n').append(rows[i].unevenness);
        if (!rows[i].mastery.isEmpty())
            text.append(u'\n').append(rows[i].mastery);
    }
    return text;
}

} // namespace monitor::grid
