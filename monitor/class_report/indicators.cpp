/*
 * Computes a pupil's values from one marks line. tallyMarks counts, plannedLessons supplies the
 * divisor, pupilIndicators derives the percentages and the cut average, and pupilStatistics
 * continues from that average. Preconditions are not checked here, so the caller must ensure
 * planned lessons above zero and at least two marks.
 */
#include "monitor/class_report/indicators.h"

#include "monitor/numbertext.h"
#include "store/records.h"

#include <algorithm>

namespace monitor::classreport {

std::optional<double> categoryFactor(double category)
{
    if (category == 1)
        return 1;
    if (category == 1.05)
        return 1.1;
    if (category == 1.1)
        return 1.2;
    if (category == 1.15)
        return 1.3;
    return std::nullopt;
}

MarksTally tallyMarks(QByteArrayView line)
{
    MarksTally tally{countMarks(line)};
    tally.absent = std::count(line.begin(), line.end(), '0');
    return tally;
}

double plannedLessons(double hours, double quarter, double classNumber)
{
    // Stays 0 for a quarter that matches no branch, such as 1.5.
    double weeks = 0;
    if (store::isHalfYearClass(classNumber)) {
        if (quarter == 1)
            weeks = 16;
        else if (quarter == 2)
            weeks = 18;
    } else if (quarter == 1 || quarter == 2) {
        weeks = 8;
    } else if (quarter == 3) {
        weeks = 11;
    } else if (quarter == 4) {
        weeks = 7;
    }
    return hours * weeks;
}

PupilIndicators pupilIndicators(const MarksTally &tally, double lessons, double factor)
{
    const double m = double(tally.marks());
    const double a = double(tally.absent);
    PupilIndicators row;

    double activity = cutInt((m * 135) / lessons);
    row.activity = activity > 100 ? 100 : activity;

    // Three marks and one absence in 24 lessons with factor 1: 3 / 18 - 1 / 24 = 0.125, so the
    // rating is 12. A negative result becomes 0.01, a rating of 1.
    double r = m / (factor * ((lessons * 3) / 4)) - a / lessons;
    if (r >= 1)
        r = 1;
    else if (r <= 0)
        r = 0.01;
    row.rating = cutInt(r * 100);

    row.absence = cutInt((100 * a) / lessons);
    row.average = averageMark(tally);
    row.success = successPercent(tally);
    row.quality = qualityPercent(tally);
    return row;
}

PupilStatistics pupilStatistics(const MarksTally &tally, double average, const LevelWeights &weights,
                                QByteArrayView line)
{
    PupilStatistics stats;
    stats.learning = learningDegree(tally, weights);
    stats.dispersion = dispersion(line, average, tally.marks());
    // Built on the dispersion just stored, so it comes last.
    stats.variation = variation(stats.dispersion, average);
    return stats;
}

} // namespace monitor::classreport
