#pragma once

#include "monitor/report.h"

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

} // namespace monitor::classreport
