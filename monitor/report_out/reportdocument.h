#pragma once

#include "monitor/report_out/shownreport.h"

#include <QImage>
#include <QString>

#include <optional>

class QPagedPaintDevice;
class QTextDocument;

// The shown report as a printed document: an A4 landscape page with the
// title, the table of the window's cells and, for the teacher report, the
// verdicts of each year; optionally a chart under them.
namespace monitor {

// The page as HTML; with chartWidth > 0 the chart follows at that width.
QString reportDocumentHtml(const ShownReport &report, qreal chartWidth = 0);
// A4 landscape with 12 mm margins.
void setReportPageLayout(QPagedPaintDevice &device);
// Prints the document on the device's pages as laid out.
void printReport(const ShownReport &report, QPagedPaintDevice &device, const QImage &chart = {});

// Writes the report to `path`: CSV for a ".csv" name, else PDF. The file
// is replaced whole or not at all; the error text names the file.
std::optional<QString> saveReport(const ShownReport &report, const QString &path, const QImage &chart = {});

} // namespace monitor
