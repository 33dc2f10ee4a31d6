#pragma once

#include "monitor/report.h"

#include <QString>

namespace monitor::classreport {

// The recommended grade of a pupil with `marks` marks; for fewer than two
// only `marks` is used.
RecommendedGrade recommendedGrade(qsizetype marks, double hours, double absence, double average);

// The grade cell of the pupil in place `place` (1-based) of the sheet:
// " 1. 5(+) отл.", "  2. н/а-оценки", "  7  ----".
QString gradeCell(qsizetype place, const RecommendedGrade &grade);

// The grade text of the band that holds an average mark.
QString gradeText(double average);

} // namespace monitor::classreport
