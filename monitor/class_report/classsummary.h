#pragma once

#include <QString>

#include <array>

namespace monitor::classreport {

// The nine values of a pupil row in column order: R, A, P, Q, B, Act, D, V, C.
using RowValues = std::array<double, 9>;

struct ClassSums
{
    RowValues sums{};
};

// A pupil with at least two marks adds its computed values, also when its
// average, success and quality are shown as "-".
void addToClassSums(ClassSums &classSums, const RowValues &row);

// The column texts of the grid being built: line i of each belongs to pupil i.
struct ClassColumns
{
    QString names;                 // Label2
    std::array<QString, 9> values; // Label15 .. Label20, Label21, Label22, Label10
    QString grades;                // Label11
};

// Class values over all `pupilCount` pupils, appended below one empty line;
// "По классу:" stands beside them. The grade column gets no class value.
void appendClassRow(ClassColumns &columns, const ClassSums &classSums, qsizetype pupilCount);

} // namespace monitor::classreport
