#pragma once

#include "monitor/chart/chartseries.h"

#include <QImage>
#include <QRectF>
#include <QSize>

class QPagedPaintDevice;
class QPainter;

// One painting of a chart model for the screen, pictures and paper: all
// sizes, fonts included, are in the painter's logical units, so a scaled
// painter gives the same chart at any resolution.
namespace monitor::chart {

void paintChart(QPainter &painter, const QRectF &area, const ChartModel &model);

// The chart as a picture of `size` logical pixels, `scale` device pixels each.
QImage chartImage(const ChartModel &model, QSize size, qreal scale = 1);

// The chart on one page of the device (its current layout), scaled to fit.
void printChart(const ChartModel &model, QPagedPaintDevice &device);

// Pictures of a chart (PNG, clipboard) are this many logical pixels, two
// device pixels each; the chart under a printed report is laid out on as
// many: at a printed document's 96 per inch it fits within the 2 cm margins
// of an A4 landscape page. A chart printed alone is as wide.
inline constexpr QSize kPictureSize(900, 500);
inline constexpr qreal kPictureScale = 2;

} // namespace monitor::chart
