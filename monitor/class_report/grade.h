#pragma once

#include <QString>

namespace monitor::classreport {

struct GradeLine
{
    QString line;             // ends with a CR
    bool notAssessed = false; // the row's average, success and quality show "-"
};

// The recommended-grade line of the pupil in place `place` (1-based) of the
// sheet. For fewer than two marks only `place` and `marks` are used.
GradeLine recommendedGradeLine(qsizetype place, qsizetype marks, double hours, double absence, double average);

// The grade text of the band that holds an average mark.
QString gradeText(double average);

} // namespace monitor::classreport
