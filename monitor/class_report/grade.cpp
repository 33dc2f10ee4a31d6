/*
 * Chooses a recommended grade and formats it as a grade cell. recommendedGrade tests its reasons
 * against grading one after another and asks gradeText for a band when none applies. gradeCell
 * then works from the stored status and text alone.
 */
#include "monitor/class_report/grade.h"

#include "monitor/numbertext.h"

namespace monitor::classreport {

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
    // Needs the bands in descending order, as the first match wins: 4.75 misses 4.8 and takes 4.6.
    for (const Band &band : kBands) {
        if (average >= band.lower)
            return QString::fromUtf16(band.text);
    }
    return QStringLiteral("2 неуд.");
}

RecommendedGrade recommendedGrade(qsizetype marks, double hours, double absence, double average)
{
    if (marks < 2)
        return {GradeStatus::FewMarks, QString()};
    // Tested before the marks count, so two marks with 75 percent absence give the missed-lessons
    // text.
    if (absence >= 50)
        return {GradeStatus::MissedLessons, QStringLiteral("н/а-проп.")};
    // At 2.5 hours the first two conditions overlap, so six marks are needed there, not four.
    const bool tooFewMarks =
        (marks < 4 && hours < 3) || (marks < 6 && hours > 2 && hours < 5) || (marks <= 7 && hours > 4 && hours <= 7);
    if (tooFewMarks)
        return {GradeStatus::TooFewForHours, QStringLiteral("н/а-оценки")};
    return {GradeStatus::Graded, gradeText(average)};
}

QString gradeCell(qsizetype place, const RecommendedGrade &grade)
{
    const QString number = numberText(double(place));
    if (grade.status == GradeStatus::FewMarks)
        return QLatin1Char(' ') + number + QStringLiteral("  ----");
    const QString head = (place == 1 ? QString() : QStringLiteral(" ")) + number;
    return head + QStringLiteral(". ") + grade.text;
}

} // namespace monitor::classreport
