#pragma once

#include "selection.h"

#include <QByteArrayView>

namespace monitor {

// The teacher report for the selection: what the grid must show.
GridChange runTeacherReport(QByteArrayView gradeBook, const Selection &selection);

} // namespace monitor
