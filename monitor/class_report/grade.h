#pragma once

#include "monitor/report.h"

#include <QByteArrayView>
#include <QString>

namespace monitor::classreport {

// The recommended grade of a pupil with `marks` marks; for fewer than two
// only `marks` is used.
RecommendedGrade recommendedGrade(qsizetype marks, double hours, double absence, double average);

// The recommended grade of a pupil's marks line on a sheet of the quarter,
// class and hours, as the class report gives it.
RecommendedGrade recommendedGrade(QByteArrayView marks, double hours, double quarter, double classNumber);

// The grade of the band that holds an average mark, graded whatever the
// marks and lessons.
RecommendedGrade bandGrade(double average);

// The caption of a grade: "5(+) отл.", "4 хор.", "н/а-проп.", "н/а-оценки";
// empty for fewer than two marks.
QString gradeCaption(const RecommendedGrade &grade);

// The grade cell of the pupil in place `place` (1-based) of the sheet:
// " 1. 5(+) отл.", "  2. н/а-оценки", "  7  ----".
QString gradeCell(qsizetype place, const RecommendedGrade &grade);

// The grade text of the band that holds an average mark.
QString gradeText(double average);

} // namespace monitor::classreport
