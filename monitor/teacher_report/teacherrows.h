#pragma once

#include "monitor/teacher_report/teachersheets.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The indicators of one report row, the column texts and the verdicts.
namespace monitor::teacher {

// Counts over a marks text: only "5", "4", "3" and "2" are marks.
using YearTally = MarkCounts;

YearTally tallyMarks(QByteArrayView marks);

// Each value cut as the grid shows it.
struct RowIndicators
{
    double average = 0;    // A
    double success = 0;    // P
    double quality = 0;    // Q
    double learning = 0;   // D
    double dispersion = 0; // V
    double variation = 0;  // C
    friend bool operator==(const RowIndicators &, const RowIndicators &) = default;
};

// The indicators of a marks text with at least two marks, else nothing.
// V sums over the marks in text order.
std::optional<RowIndicators> rowIndicators(QByteArrayView marks, const YearTally &tally, const LevelWeights &weights);

struct TeacherRow
{
    QString year;
    qsizetype markCount = 0;
    std::optional<RowIndicators> values; // with two marks or more
    // Number texts of A, P, Q, D, V, C; empty texts without values.
    QStringList texts;
};

// One row per year piece, in order. Rows that share a marks buffer are
// counted once.
QList<TeacherRow> teacherRows(const QList<YearMarks> &rows, const LevelWeights &weights);

// The seven column texts: year pieces, then A, P, Q, D, V, C; every line
// ends with a CR.
QStringList columnTexts(const QList<TeacherRow> &rows);

// Exactly one text holds for any C and A.
QStringView unevennessVerdict(double variation, double average);
// Empty for a level without mastery verdicts.
QStringView masteryVerdict(double learning, QStringView level);

// The verdict panel: per row the year piece on its own line, then its
// unevenness and mastery verdicts, one per line; a blank line between rows.
// A row with fewer than two marks shows its year alone.
QString verdictsText(const QList<TeacherRow> &rows, QStringView level);

} // namespace monitor::teacher
