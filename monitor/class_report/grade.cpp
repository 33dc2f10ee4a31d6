#include "monitor/class_report/grade.h"

#include "monitor/numbertext.h"

namespace monitor::classreport {

namespace {

constexpr QChar kCr(u'\r');

} // namespace

QString gradeText(double average)
{
    // Each band holds its lower bound; within the fives the plain five is the lowest.
    struct Band
    {
        double lower;
        const char16_t *text;
    };
    static constexpr Band kBands[] = {
        {4.9, u"5(+) отл."}, {4.8, u"5(-) отл."},   {4.6, u"5 отл."},   {4.3, u"4(+) хор."},   {3.9, u"4 хор."},
        {3.6, u"4(-) хор."}, {3.3, u"3(+) удовл."}, {2.9, u"3 удовл."}, {2.6, u"3(-) удовл."}, {2.3, u"2(+) неуд."},
    };
    for (const Band &band : kBands) {
        if (average >= band.lower)
            return QString::fromUtf16(band.text);
    }
    return QStringLiteral("2 неуд.");
}

GradeLine recommendedGradeLine(qsizetype place, qsizetype marks, double hours, double absence, double average)
{
    const QString number = numberText(double(place));
    if (marks < 2)
        return {QLatin1Char(' ') + number + QStringLiteral("  ----") + kCr, false};

    const QString head = (place == 1 ? QString() : QStringLiteral(" ")) + number;
    if (absence >= 50)
        return {head + QStringLiteral(". н/а-проп.") + kCr, true};
    const bool tooFewMarks =
        (marks < 4 && hours < 3) || (marks < 6 && hours > 2 && hours < 5) || (marks <= 7 && hours > 4 && hours <= 7);
    if (tooFewMarks)
        return {head + QStringLiteral(". н/а-оценки") + kCr, true};
    return {head + QStringLiteral(". ") + gradeText(average) + kCr, false};
}

} // namespace monitor::classreport
