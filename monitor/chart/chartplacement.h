#pragma once

#include <QRect>
#include <QSize>

namespace monitor::chart {

// Where the chart window goes, frames included: beside the main window within
// the screen's available area, on its right, else its left, else below, else
// above, on the first side with room for `minimum`; it takes `preferred` or
// the room there, whichever is smaller. Without room on any side it keeps
// `preferred` (cut to the area) where it covers the least of the main window.
QRect chartPlacement(const QRect &mainWindow, const QRect &available, QSize preferred, QSize minimum);

} // namespace monitor::chart
