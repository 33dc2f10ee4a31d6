#pragma once

#include "monitor/report.h"
#include "monitor/teacher_report/teachersheets.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The indicators of one report row, the column texts and the verdicts.
namespace monitor::teacherreport {

// The indicators of a marks text with at least two marks, else nothing.
// V sums over the marks in text order.
std::optional<TeacherValues> rowIndicators(QByteArrayView marks, const MarkCounts &tally, const LevelWeights &weights);

// One row per year piece, in order, with its verdicts for the level. Rows
// that share a marks buffer are counted once.
QList<TeacherYearRow> teacherRows(const QList<YearMarks> &rows, const LevelWeights &weights, QStringView level);

// Number texts of A, P, Q, D, V, C; empty texts without values.
QStringList valueTexts(const TeacherYearRow &row);

// Exactly one text holds for any C and A.
QStringView unevennessVerdict(double variation, double average);
// Empty for a level without mastery verdicts.
QStringView masteryVerdict(double learning, QStringView level);

} // namespace monitor::teacherreport
