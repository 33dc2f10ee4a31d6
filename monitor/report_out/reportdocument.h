#pragma once

#include "monitor/report_out/shownreport.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPainter;

// The shown report as a printed document: an A4 landscape page with the
// title, the table of the window's cells and, for the teacher report, the
// verdicts of each year; optionally a chart after them.
namespace monitor {

// A chart printed with the report, drawn as lines and text: `paint` draws
// it into a rectangle of `size` logical pixels (96 to the inch on paper).
struct ReportChart
{
    QSizeF size;
    std::function<void(QPainter &painter, const QRectF &area)> paint;

    bool isNull() const { return !paint || size.isEmpty(); }
};

// The page as HTML, without the chart.
QString reportDocumentHtml(const ShownReport &report);
// A4 landscape with 12 mm margins.
void setReportPageLayout(QPagedPaintDevice &device);
// Prints the document on the device's pages as laid out, each page of the
// text under the title lines and the table under its header row; and the
// chart under the text when the room left on its last page holds it at two
// thirds of its size or more, else at full size on a page of its own. A
// table without print widths gets them from its texts; header captions
// break between words, a word wider than its column with a hyphen. Only the pages in the device's page ranges are
// printed.
void printReport(const ShownReport &report, QPagedPaintDevice &device, const ReportChart &chart = {});

// Writes the report to `path`: CSV for a ".csv" name, else PDF. The file
// is replaced whole or not at all; the error text names the file.
std::optional<QString> saveReport(const ShownReport &report, const QString &path, const ReportChart &chart = {});

} // namespace monitor
