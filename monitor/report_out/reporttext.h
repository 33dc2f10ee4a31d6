#pragma once

#include "monitor/report_out/shownreport.h"

#include <QByteArray>
#include <QString>

class QMimeData;

// The shown report as text for the clipboard and for files.
namespace monitor {

// A cell as copied and saved: a number as csvNumber, so that a spreadsheet
// in a Russian locale takes it as a number; a text without outer spaces.
QString exportedText(const ReportCell &cell);
// Header row, the rows, the total row; cells as exportedText, separated by
// tabs, rows by LF.
QString reportTsv(const ShownReport &report);
// The same table in HTML, cells as exportedText, for pasting into
// spreadsheets and word processors. For print it holds the window's texts,
// spans the page, centres the numbers as the window does, repeats the
// header row on every page and breaks the header captions at their "\n".
QString reportHtmlTable(const ShownReport &report, bool forPrint = false);
// The table for the clipboard: as text and as HTML.
QMimeData *reportMimeData(const ShownReport &report);
// RFC 4180 with ";" between fields and CR LF after each record, UTF-8 with a
// byte-order mark; fields as exportedText, quoted when they hold ";", ",",
// a quote or a line break.
QByteArray reportCsv(const ShownReport &report);
// A number as a spreadsheet in a Russian locale reads it: the grid's digits
// with a decimal comma and a zero before it ("4,66", "0,36", "-0,5").
QString csvNumber(double value);
// Keeps letters, digits, "-" and "_"; any other character is a space,
// runs of spaces folded.
QString fileNameSafe(QStringView text);

} // namespace monitor
