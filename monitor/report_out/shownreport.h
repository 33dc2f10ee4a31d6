#pragma once

#include "monitor/report.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A report as one table of named columns: what copying, saving, printing
// and the screen reader's table are made from, whatever the report. Each
// kind of report renders its value into it with the texts the window shows
// for each cell.
namespace monitor {

// One cell: the text the window shows, and the number it shows, if any.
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

struct ReportColumn
{
    QString header;        // the header caption, runs of spaces folded
    double printWidth = 0; // share of the printed table's width in percent; 0: as the page lays it out
    bool centred = false;  // printed centred, as the window shows the numbers
    friend bool operator==(const ReportColumn &, const ReportColumn &) = default;
};

// Text under the table: a heading and its lines.
struct ReportNote
{
    QString heading;
    QStringList lines;
    friend bool operator==(const ReportNote &, const ReportNote &) = default;
};

struct ShownReport
{
    QString title;               // "Мониторинг знаний учащихся: данные по классу"
    QString subject;             // what the report is of, for a listener: "Данные по классу"
    QStringList subjectLines;    // what it is of: "Учебный год: 2010-2011", …
    QStringList parameterLines;  // what it was made with: "Уровень: Базовый", …
    QDate date;                  // the day it was made
    QString fileBaseName;        // a file name without suffix, made of the selection
    QList<ReportColumn> columns; // left to right
    QList<ReportRow> rows;       // as many cells as columns each
    ReportRow totalRow;          // under the rows, in bold (the class row); empty for none
    QList<qsizetype> lines;      // the window's line of each row, then of the total row
    QString notesTitle;          // over the notes: "Выводы"
    QList<ReportNote> notes;     // under the table, one per row where the report has them

    qsizetype columnCount() const { return columns.size(); }
    QStringList headers() const;
    // Every line of the title: the subject and parameter lines, then the day.
    QStringList titleLines() const;
};

// The table of a report made for a selection on a day.
ShownReport shownReport(const MadeReport &made);

// The texts of a row's cells.
QStringList cellTexts(const ReportRow &row);

} // namespace monitor
