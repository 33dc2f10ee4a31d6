#pragma once

#include "selection.h"

#include <QByteArrayView>

namespace monitor {

// The class report for the selection: what the grid must show.
GridChange runClassReport(QByteArrayView classLists, QByteArrayView gradeBook, const Selection &selection);

} // namespace monitor
