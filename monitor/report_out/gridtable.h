#pragma once

#include "monitor/report_out/shownreport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The grid as a screen reader reads it: one table of the report shown,
// columns named by the header captions, each cell the text the grid shows.
namespace monitor {

struct GridTable
{
    QString description;     // what the table holds, or that it holds nothing
    QStringList headers;     // one per column
    QList<QStringList> rows; // the pupil or year rows, then the class row
    QList<qsizetype> lines;  // the grid's line of each row

    qsizetype rowCount() const { return rows.size(); }
    qsizetype columnCount() const { return headers.size(); }
    friend bool operator==(const GridTable &, const GridTable &) = default;
};

// The table of the report in the grid; without one it has no rows or
// columns. Cell texts lose the spaces that only line them up.
GridTable gridTable(const std::optional<ShownReport> &report);

} // namespace monitor
