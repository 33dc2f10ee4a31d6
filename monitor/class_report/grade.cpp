/*
 * Chooses a pupil's recommended grade and words it. The marks line overload tallies the line,
 * derives absence and average, and hands them to the numeric overload, which tests for few marks,
 * then missed lessons, then too few marks for the weekly hours, and only then looks up the
 * average's band. A grade leaving through captioned carries its own text.
 */
#include "monitor/class_report/grade.h"

#include "monitor/class_report/indicators.h"
#include "monitor/numbertext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace monitor::classreport {

namespace {

// Call this last: the text is built from status, number and shade as they stand.
RecommendedGrade captioned(RecommendedGrade grade)
{
    grade.text = gradeCaption(grade);
    return grade;
}

} // namespace

RecommendedGrade bandGrade(double average)
{
    // Each band holds its lower bound; within the fives the plain five is the lowest.
    struct Band
    {
        double lower;
        int number;
        GradeShade shade;
    };
    // Sorted from highest to lowest because the first bound reached wins: 4.85 misses 4.9, meets
    // 4.8 and becomes "5(-) отл.".
    static constexpr Band kBands[] = {
        {4.9, 5, GradeShade::Plus}, {4.8, 5, GradeShade::Minus}, {4.6, 5, GradeShade::Plain},
        {4.3, 4, GradeShade::Plus}, {3.9, 4, GradeShade::Plain}, {3.6, 4, GradeShade::Minus},
        {3.3, 3, GradeShade::Plus}, {2.9, 3, GradeShade::Plain}, {2.6, 3, GradeShade::Minus},
        {2.3, 2, GradeShade::Plus},
    };
    // The result for an average below 2.3, which reaches no band: a plain 2.
    RecommendedGrade grade{GradeStatus::Graded, {}, 2, GradeShade::Plain};
    for (const Band &band : kBands) {
        if (average >= band.lower) {
            grade.number = band.number;
            grade.shade = band.shade;
            break;
        }
    }
    return captioned(grade);
}

QString gradeText(double average)
{
    return bandGrade(average).text;
}

QString gradeCaption(const RecommendedGrade &grade)
{
    switch (grade.status) {
    case GradeStatus::FewMarks:
        return {};
    case GradeStatus::MissedLessons:
        return u"н/а-проп."_s;
    case GradeStatus::TooFewForHours:
        return u"н/а-оценки"_s;
    case GradeStatus::Graded:
        break;
    }
    static constexpr const char16_t *kWords[] = {u"неуд.", u"удовл.", u"хор.", u"отл."};
    QString caption = QString::number(grade.number);
    if (grade.shade == GradeShade::Plus)
        caption += u"(+)"_s;
    else if (grade.shade == GradeShade::Minus)
        caption += u"(-)"_s;
    // The words start at grade 2, so 5 picks index 3; the clamp keeps a number outside 2 to 5
    // inside the array.
    return caption + u' ' + QString::fromUtf16(kWords[std::clamp(grade.number, 2, 5) - 2]);
}

RecommendedGrade recommendedGrade(qsizetype marks, double hours, double absence, double average)
{
    if (marks < 2)
        return {};
    // Comes before the count of marks, so a pupil with 50 percent absence and 3 marks is reported
    // for missed lessons.
    if (absence >= 50)
        return captioned({GradeStatus::MissedLessons, {}});
    // The marks needed rise with the weekly hours: 4 for 1 or 2 hours, 6 for 3 or 4, and 8 for 5
    // to 7.
    const bool tooFewMarks =
        (marks < 4 && hours < 3) || (marks < 6 && hours > 2 && hours < 5) || (marks <= 7 && hours > 4 && hours <= 7);
    if (tooFewMarks)
        return captioned({GradeStatus::TooFewForHours, {}});
    return bandGrade(average);
}

RecommendedGrade recommendedGrade(QByteArrayView marks, double hours, double quarter, double classNumber)
{
    const MarksTally tally = tallyMarks(marks);
    if (tally.marks() < 2)
        return {};
    // The category factor weighs the rating alone, which the grade does not read.
    const PupilIndicators ind = pupilIndicators(tally, plannedLessons(hours, quarter, classNumber), 1);
    return recommendedGrade(tally.marks(), hours, ind.absence, ind.average);
}

QString gradeCell(qsizetype place, const RecommendedGrade &grade)
{
    const QString number = numberText(double(place));
    if (grade.status == GradeStatus::FewMarks)
        return QLatin1Char(' ') + number + QStringLiteral("  ----");
    const QString head = (place == 1 ? QString() : QStringLiteral(" ")) + number;
    return head + QStringLiteral(". ") + gradeCaption(grade);
}

} // namespace monitor::classreport
