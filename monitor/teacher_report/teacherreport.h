#pragma once

#include "monitor/report.h"
#include "monitor/selection.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>

namespace monitor {

// The teacher report for the selection, or the refusal the grid shows.
TeacherReportResult runTeacherReport(QByteArrayView gradeBook, const Selection &selection);

namespace teacherreport {

// The grid of a report: the seven column texts, the header captions and
// fonts, the teacher above the year column, columns 8 to 11 hidden, Frame6
// moved, and the verdict panel shown with its text.
GridChange gridChange(const TeacherReport &report);

// The header captions of the seven columns of a teacher's report.
std::array<QString, 7> headerCaptions(const QString &teacher);

} // namespace teacherreport

} // namespace monitor
