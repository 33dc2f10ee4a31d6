#pragma once

#include "monitor/markstats.h"

#include <QByteArrayView>
#include <QStringView>

#include <optional>

// Per-pupil arithmetic of the class report: every value is a double, computed
// in a fixed order and cut (never rounded).
namespace monitor::classreport {

using monitor::LevelWeights;

// The factor of a subject category number, compared exactly; none for a
// number outside the table.
std::optional<double> categoryFactor(double category);

// Counts of one marks line; characters other than "0" and "2" to "5" count
// for nothing.
struct MarksTally : MarkCounts
{
    qsizetype absent = 0; // "0": missed lessons

    qsizetype entries() const { return marks() + absent; }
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
