#pragma once

#include "monitor/report.h"

#include <QString>

#include <array>

namespace monitor::classreport {

struct ClassSums
{
    ClassValues sums{};
};

// A pupil with at least two marks adds its computed values, also when its
// average, success and quality are shown as "-".
void addToClassSums(ClassSums &classSums, const ClassValues &row);

// The class row: each sum over all `pupilCount` pupils, cut to two decimals.
ClassValues classRowValues(const ClassSums &classSums, qsizetype pupilCount);

// The column texts of the grid being rendered: line i of each belongs to pupil i.
struct ClassColumns
{
    QString names;                 // Label2
    std::array<QString, 9> values; // Label15 .. Label20, Label21, Label22, Label10
    QString grades;                // Label11
};

// The class values appended below one empty line; "По классу:" stands
// beside them. The grade column gets no class value.
void appendClassRow(ClassColumns &columns, const ClassValues &classValues);

} // namespace monitor::classreport
