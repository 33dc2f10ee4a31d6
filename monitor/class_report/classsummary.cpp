#include "monitor/class_report/classsummary.h"

#include "monitor/numbertext.h"

namespace monitor::classreport {

void addToClassSums(ClassSums &classSums, const RowValues &row)
{
    for (std::size_t i = 0; i < row.size(); ++i)
        classSums.sums[i] = classSums.sums[i] + row[i];
}

void appendClassRow(ClassColumns &columns, const ClassSums &classSums, qsizetype pupilCount)
{
    const double n = double(pupilCount);
    for (std::size_t i = 0; i < columns.values.size(); ++i) {
        const double value = cutInt((classSums.sums[i] * 100) / n) / 100;
        columns.values[i] += QLatin1Char('\r') + numberText(value) + QLatin1Char('\r');
    }
    columns.names += QStringLiteral("\r\rПо классу:\r");
}

} // namespace monitor::classreport
