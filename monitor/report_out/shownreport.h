#pragma once

#include "monitor/selection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The report the grid shows, as one table: what copying, saving, printing
// and the charts work from. It is read from the grid's captions, so every
// way out holds exactly the window's texts.
namespace monitor {

struct YearVerdicts
{
    QString year;
    QStringList lines; // the verdicts shown under the year, in order
    friend bool operator==(const YearVerdicts &, const YearVerdicts &) = default;
};

struct ShownReport
{
    ReportKind kind = ReportKind::Class;
    Selection selection;            // the selection the report was made for
    QDate date;                     // the day it was made
    QStringList headers;            // one per column, runs of spaces folded
    QList<QStringList> rows;        // one per pupil or year, as many cells as headers
    QStringList classRow;           // class report: "По классу:" and the class values; else empty
    QList<YearVerdicts> verdicts;   // teacher report: one per year row
    QList<PupilTally> pupilTallies; // class report: one per pupil row

    qsizetype columnCount() const { return headers.size(); }
};

// The header and body labels of a report's columns, left to right.
struct ReportColumn
{
    QString header;
    QString body;
};
const QList<ReportColumn> &reportColumns(ReportKind kind);

// The grid's texts of a report's columns, in the order of reportColumns().
struct GridTexts
{
    QStringList headers;
    QStringList bodies;
    QString verdicts; // the verdict panel
};

ShownReport readShownReport(const CompletedReport &completed, const GridTexts &grid, const Selection &madeFor,
                            QDate date);

// Title lines of a printed report: what it is and the selection it was made for.
QString reportHeading(const ShownReport &report);
QStringList reportTitleLines(const ShownReport &report);

} // namespace monitor
