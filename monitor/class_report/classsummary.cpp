/*
 * Sums pupils' values column by column and turns each sum into a class average, in which pupils
 * left out of the sums still count.
 */
#include "monitor/class_report/classsummary.h"

#include "monitor/numbertext.h"

namespace monitor::classreport {

void addToClassSums(ClassSums &classSums, const ClassValues &row)
{
    for (std::size_t i = 0; i < row.size(); ++i)
        classSums.sums[i] = classSums.sums[i] + row[i];
}

ClassValues classRowValues(const ClassSums &classSums, qsizetype pupilCount)
{
    // Must be above zero, since it divides every sum.
    const double n = double(pupilCount);
    ClassValues values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = cutInt((classSums.sums[i] * 100) / n) / 100;
    return values;
}

} // namespace monitor::classreport
