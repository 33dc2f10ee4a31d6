#pragma once

#include <QByteArrayView>
#include <QStringView>

// The mark statistics both reports share: average, success, quality, degree
// of learning, dispersion and coefficient of variation. Every value is a
// double computed in a fixed order and cut, never rounded.
namespace monitor {

// Weights of the marks 5, 4, 3 and 2 in the degree of learning; each report
// has its own table.
struct LevelWeights
{
    double w5 = 0;
    double w4 = 0;
    double w3 = 0;
    double w2 = 0;
    friend bool operator==(const LevelWeights &, const LevelWeights &) = default;
};

// The two reports' tables of level weights. They agree for "Базовый" and
// give "Гуманитарный" and "Профильный" opposite weights; any other level
// text weighs nothing.
LevelWeights classLevelWeights(QStringView level);
LevelWeights teacherLevelWeights(QStringView level);

// Counts of the marks "5", "4", "3" and "2" of a text.
struct MarkCounts
{
    qsizetype f5 = 0;
    qsizetype f4 = 0;
    qsizetype f3 = 0;
    qsizetype f2 = 0;

    qsizetype marks() const { return f5 + f4 + f3 + f2; }
    qsizetype success() const { return f5 + f4 + f3; }
    qsizetype quality() const { return f5 + f4; }
    qsizetype sum() const { return 5 * f5 + 4 * f4 + 3 * f3 + 2 * f2; }
    friend bool operator==(const MarkCounts &, const MarkCounts &) = default;
};

MarkCounts countMarks(QByteArrayView text);

// For at least one mark: A = Int((100·T)/m)/100, P = Int((1000·g)/m)/10,
// Q = Int((1000·k)/m)/10.
double averageMark(const MarkCounts &counts);
double successPercent(const MarkCounts &counts);
double qualityPercent(const MarkCounts &counts);

// D = (((F5·w5 + F4·w4) + F3·w3) + F2·w2) / m, cut to two decimals.
double learningDegree(const MarkCounts &counts, const LevelWeights &weights);

// V: the sum of (A − x)² over the marks x of the text, in text order, over
// m − 1, cut to two decimals; A as already cut; at least two marks.
double dispersion(QByteArrayView text, double average, qsizetype markCount);

// C = √V / A with V as already cut, cut to two decimals; A is at least 2.
double variation(double dispersion, double average);

} // namespace monitor
