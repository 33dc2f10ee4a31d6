#include "indicators.h"

#include "numbertext.h"

#include <cmath>

namespace monitor::classreport {

LevelWeights levelWeights(QStringView level)
{
    if (level == u"Базовый")
        return {0.64, 0.36, 0.16, 0.07};
    if (level == u"Профильный")
        return {0.36, 0.16, 0.04, 0.02};
    if (level == u"Гуманитарный")
        return {1, 0.64, 0.36, 0.16};
    return {};
}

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
    MarksTally tally;
    for (const char ch : line) {
        switch (ch) {
        case '5': ++tally.f5; break;
        case '4': ++tally.f4; break;
        case '3': ++tally.f3; break;
        case '2': ++tally.f2; break;
        case '0': ++tally.absent; break;
        default: break;
        }
    }
    return tally;
}

double plannedLessons(double hours, double quarter, double classNumber)
{
    double weeks = 0;
    if (classNumber > 9) {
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

    double r = m / (factor * ((lessons * 3) / 4)) - a / lessons;
    if (r >= 1)
        r = 1;
    else if (r <= 0)
        r = 0.01;
    row.rating = cutInt(r * 100);

    row.absence = cutInt((100 * a) / lessons);
    row.average = cutInt((double(tally.sum()) * 100) / m) / 100;
    row.success = cutInt((1000 * double(tally.success())) / m) / 10;
    row.quality = cutInt((1000 * double(tally.quality())) / m) / 10;
    return row;
}

PupilStatistics pupilStatistics(const MarksTally &tally, double average, const LevelWeights &weights,
                                QByteArrayView line)
{
    const double m = double(tally.marks());
    PupilStatistics stats;

    const double weighted = ((double(tally.f5) * weights.w5 + double(tally.f4) * weights.w4)
                             + double(tally.f3) * weights.w3)
        + double(tally.f2) * weights.w2;
    stats.learning = cutInt((weighted / m) * 100) / 100;

    double v = 0;
    for (const char ch : line) {
        if (ch >= '2' && ch <= '5') {
            const double deviation = average - double(ch - '0');
            v = v + deviation * deviation;
        }
    }
    v = v / (m - 1);
    stats.dispersion = cutInt(v * 100) / 100;

    stats.variation = cutInt((std::sqrt(stats.dispersion) / average) * 100) / 100;
    return stats;
}

} // namespace monitor::classreport
