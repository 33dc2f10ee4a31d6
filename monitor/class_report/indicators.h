#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <optional>

// Per-pupil arithmetic of the class report: every value is a double, computed
// in a fixed order and cut (never rounded).
namespace monitor::classreport {

// Weights of the marks 5, 4, 3 and 2 in the degree of learning.
struct LevelWeights
{
    double w5 = 0;
    double w4 = 0;
    double w3 = 0;
    double w2 = 0;
    friend bool operator==(const LevelWeights &, const LevelWeights &) = default;
};

// The class report's own table; any other level text weighs nothing.
LevelWeights levelWeights(QStringView level);

// The factor of a subject category number, compared exactly; none for a
// number outside the table.
std::optional<double> categoryFactor(double category);

// Counts of one marks line; characters other than "0" and "2" to "5" count
// for nothing.
struct MarksTally
{
    qsizetype f5 = 0;
    qsizetype f4 = 0;
    qsizetype f3 = 0;
    qsizetype f2 = 0;
    qsizetype absent = 0; // "0": missed lessons

    qsizetype marks() const { return f5 + f4 + f3 + f2; }
    qsizetype entries() const { return marks() + absent; }
    qsizetype success() const { return f5 + f4 + f3; }
    qsizetype quality() const { return f5 + f4; }
    qsizetype sum() const { return 5 * f5 + 4 * f4 + 3 * f3 + 2 * f2; }
    friend bool operator==(const MarksTally &, const MarksTally &) = default;
};

MarksTally tallyMarks(QByteArrayView line);

// Lessons planned for the period: hours per week times its weeks; 0 when the
// quarter has no period for the class.
double plannedLessons(double hours, double quarter, double classNumber);

struct PupilIndicators
{
    double rating = 0;   // R, whole percent
    double average = 0;  // A, cut to two decimals
    double success = 0;  // P, cut to one decimal
    double quality = 0;  // Q, cut to one decimal
    double absence = 0;  // B, whole percent
    double activity = 0; // Act, whole percent, at most 100
};

// For a pupil with at least two marks; lessons >= 1.
PupilIndicators pupilIndicators(const MarksTally &tally, double lessons, double factor);

struct PupilStatistics
{
    double learning = 0;   // D
    double dispersion = 0; // V
    double variation = 0;  // C
};

// For a pupil with at least two marks; `average` is A as already cut.
PupilStatistics pupilStatistics(const MarksTally &tally, double average, const LevelWeights &weights,
                                QByteArrayView line);

} // namespace monitor::classreport
