#pragma once

#include "monitor/report.h"
#include "monitor/selection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The report the grid shows, as one table: what copying, saving, printing
// and the charts work from. It is rendered from the report's value with
// the texts the grid's captions show, cell by cell.
namespace monitor {

// One cell: the text the grid shows, and the number it shows, if any.
struct ReportCell
{
    QString text;
    std::optional<double> number;

    ReportCell(QString shown = {}, std::optional<double> value = std::nullopt)
        : text(std::move(shown))
        , number(value)
    {}
    friend bool operator==(const ReportCell &, const ReportCell &) = default;
};
using ReportRow = QList<ReportCell>;

struct YearVerdicts
{
    QString year;
    QStringList lines; // the verdicts shown under the year, in order
    friend bool operator==(const YearVerdicts &, const YearVerdicts &) = default;
};

struct ShownReport
{
    ReportKind kind = ReportKind::Class;
    Selection selection;          // the selection the report was made for
    QDate date;                   // the day it was made
    QStringList headers;          // one per column, runs of spaces folded
    QList<ReportRow> rows;        // one per pupil or year, as many cells as headers
    ReportRow classRow;           // class report: "По классу:" and the class values; else empty
    QList<qsizetype> lines;       // the grid's line of each row, then of the class row
    QList<YearVerdicts> verdicts; // teacher report: one per year row
    std::optional<Report> value;  // the report the table was rendered from

    qsizetype columnCount() const { return headers.size(); }
};

// The table of a report as the grid shows it.
ShownReport shownReport(const Report &report, const Selection &madeFor, QDate date);

// The texts of a row's cells.
QStringList cellTexts(const ReportRow &row);

// Title lines of a printed report: what it is and the selection it was made for.
QString reportHeading(const ShownReport &report);
QStringList reportTitleLines(const ShownReport &report);

} // namespace monitor
