#include "monitor/markstats.h"

#include "monitor/numbertext.h"

#include <array>
#include <cmath>

namespace monitor {

LevelWeights classLevelWeights(QStringView level)
{
    if (level == u"Базовый")
        return {0.64, 0.36, 0.16, 0.07};
    if (level == u"Профильный")
        return {0.36, 0.16, 0.04, 0.02};
    if (level == u"Гуманитарный")
        return {1, 0.64, 0.36, 0.16};
    return {};
}

LevelWeights teacherLevelWeights(QStringView level)
{
    if (level == u"Базовый")
        return {0.64, 0.36, 0.16, 0.07};
    if (level == u"Гуманитарный")
        return {0.36, 0.16, 0.04, 0.02};
    if (level == u"Профильный")
        return {1, 0.64, 0.36, 0.16};
    return {};
}

MarkCounts countMarks(QByteArrayView text)
{
    // Branch-free so that the compiler can count many bytes at a time.
    MarkCounts counts;
    for (const char ch : text) {
        counts.f5 += ch == '5';
        counts.f4 += ch == '4';
        counts.f3 += ch == '3';
        counts.f2 += ch == '2';
    }
    return counts;
}

double averageMark(const MarkCounts &counts)
{
    return cutInt((100 * double(counts.sum())) / double(counts.marks())) / 100;
}

double successPercent(const MarkCounts &counts)
{
    return cutInt((1000 * double(counts.success())) / double(counts.marks())) / 10;
}

double qualityPercent(const MarkCounts &counts)
{
    return cutInt((1000 * double(counts.quality())) / double(counts.marks())) / 10;
}

double learningDegree(const MarkCounts &counts, const LevelWeights &weights)
{
    // Separate statements, and no fused multiply-add (see the build file):
    // the cut value depends on each step's rounding.
    const double p5 = double(counts.f5) * weights.w5;
    const double p4 = double(counts.f4) * weights.w4;
    const double p3 = double(counts.f3) * weights.w3;
    const double p2 = double(counts.f2) * weights.w2;
    double sum = p5 + p4;
    sum = sum + p3;
    sum = sum + p2;
    return cutInt((sum / double(counts.marks())) * 100) / 100;
}

double dispersion(QByteArrayView text, double average, qsizetype markCount)
{
    // (A − x)² of each character; 0 for those that are no mark, which leaves
    // the sum as it is.
    std::array<double, 256> squares{};
    for (int mark = 2; mark <= 5; ++mark) {
        const double difference = average - double(mark);
        squares['0' + mark] = difference * difference;
    }
    double v = 0;
    for (const char ch : text)
        v = v + squares[static_cast<unsigned char>(ch)];
    v = v / double(markCount - 1);
    return cutInt(v * 100) / 100;
}

double variation(double dispersion, double average)
{
    return cutInt((std::sqrt(dispersion) / average) * 100) / 100;
}

} // namespace monitor
