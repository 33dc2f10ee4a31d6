#pragma once

#include "monitor/report.h"
#include "monitor/selection.h"
#include "store/books.h"

#include <QByteArrayView>
#include <QString>

#include <array>

namespace monitor {

// The teacher report for the selection, or why it stops.
TeacherReportResult runTeacherReport(const store::GradeBook &gradeBook, const Selection &selection);

namespace teacherreport {

// The header captions of the seven columns of a teacher's report.
std::array<QString, 7> headerCaptions(const QString &teacher);

} // namespace teacherreport

} // namespace monitor
