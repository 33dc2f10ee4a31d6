#pragma once

#include "monitor/grid/gridchange.h"
#include "monitor/report.h"
#include "monitor/startup.h"

#include <QList>
#include <QString>

#include <array>
#include <variant>

// The result grid as a view of a report: every report value, reason and
// class check rendered into the captions, visibility and fonts of the
// grid's labels, and the message a handler shows.
namespace monitor::grid {

GridChange change(const ClassReport &report);
GridChange change(const TeacherReport &report);
GridChange change(const Refusal &refusal);
// Nothing when the class has a list; else the grid cleared and the class
// selector asked for.
GridChange change(const ClassCheck &check);

// A report or a result: each alternative through its own overload, so that
// a kind without one fails to build.
template <typename... Alternatives>
GridChange change(const std::variant<Alternatives...> &value)
{
    return std::visit([](const auto &alternative) { return change(alternative); }, value);
}

// The grid layout of the class report, undoing what the teacher report
// changes (except its fonts); empties the names column.
void setClassLayout(GridChange &change);

// ---- The class report's column texts ----------------------------------------

// Line i of each belongs to pupil i.
struct ClassColumns
{
    QString names;                 // Label2
    std::array<QString, 9> values; // Label15 .. Label20, Label21, Label22, Label10
    QString grades;                // Label11
};

// The class values appended below one empty line; "По классу:" stands
// beside them. The grade column gets no class value.
void appendClassRow(ClassColumns &columns, const ClassValues &classValues);

// The grade column's line of a pupil: its cell, then a CR.
QString gradeLine(qsizetype place, const RecommendedGrade &grade);

// ---- The teacher report's column texts ----------------------------------------

// The seven column texts: year pieces, then A, P, Q, D, V, C; every line
// ends with a CR.
QStringList columnTexts(const QList<TeacherYearRow> &rows);

// The verdict panel: per row the year piece on its own line, then its
// unevenness and mastery verdicts, one per line; a blank line between rows.
// A row with fewer than two marks shows its year alone.
QString verdictsText(const QList<TeacherYearRow> &rows);

} // namespace monitor::grid
