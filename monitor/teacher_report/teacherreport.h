#pragma once

#include "monitor/selection.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace monitor {

// The teacher report for the selection: what the grid must show.
GridChange runTeacherReport(QByteArrayView gradeBook, const Selection &selection);

namespace teacher {

// Switches the grid to the teacher-report layout: the seven column texts,
// the header captions and fonts, the teacher above the year column, columns
// 8 to 11 hidden, Frame6 moved, and the verdict panel shown with its text.
void setTeacherLayout(GridChange &change, const QStringList &columns, QStringView teacherName, const QString &verdicts);

} // namespace teacher

} // namespace monitor
