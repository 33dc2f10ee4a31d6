/*
 * Turns a selection into a finished class report or the reason it stops. runClassReport checks the
 * selection in a fixed order, fetches the sheet and the class list and packs both into a
 * ClassReportInput. classReport then walks the marks lines once, building a row per pupil while it
 * adds to the class sums and the totals. The first failed check ends the run with a Refusal, so a
 * partial report is not returned. shownValue and valueText decide which numbers of a row appear
 * and which become a dash.
 */
#include "monitor/class_report/classreport.h"

#include "monitor/class_report/classsummary.h"
#include "monitor/class_report/grade.h"
#include "monitor/numbertext.h"
#include "store/books.h"
#include "store/records.h"

#include <algorithm>

namespace monitor {

namespace classreport {

namespace {

using Reason = Refusal::Reason;

struct PupilRow
{
    MarksTally tally;
    PupilIndicators indicators;
    PupilStatistics statistics;
};

PupilRow computeRow(QByteArrayView line, const ClassReportInput &input, double lessons)
{
    PupilRow row;
    row.tally = tallyMarks(line);
    // Both calculations below need at least two marks. A shorter row keeps its default indicators
    // and statistics, and classReport tests the same limit before it reads them.
    if (row.tally.marks() < 2)
        return row;
    row.indicators = pupilIndicators(row.tally, lessons, input.factor);
    row.statistics = pupilStatistics(row.tally, row.indicators.average, input.weights, line);
    return row;
}

} // namespace

const std::array<QString, kColumnCount> &headerCaptions()
{
    // Converted on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::array<QString, kColumnCount> captions = [] {
        std::array<QString, kColumnCount> texts;
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = QString::fromUtf16(kHeaderCaptions[i]);
        return texts;
    }();
    return captions;
}

QStringList pupilNames(const store::ClassList &list, qsizetype pupilCount)
{
    // first() must not be asked for more than the list holds, hence the min: 5 names for 9 entries
    // take 5 here, and the resize adds 4 empty ones.
    QStringList names = list.names.first(std::min(list.names.size(), pupilCount));
    // A shorter list leaves the rows of the missing names empty.
    names.resize(pupilCount);
    return names;
}

ClassReportResult classReport(const ClassReportInput &input)
{
    const qsizetype pupilCount = input.marksLines.size();
    if (pupilCount == 0)
        return Refusal{Reason::EmptySheet};
    const double lessons = plannedLessons(input.hours, input.quarter, input.classNumber);

    ClassReport report;
    report.pupils.reserve(pupilCount);
    ClassSums sums;
    // Declared outside the loop so that a repeated line can reuse the row computed for the
    // previous pupil.
    PupilRow row;
    for (qsizetype i = 0; i < pupilCount; ++i) {
        const QByteArray &line = input.marksLines[i];
        // Lines past the last CR of a damaged sheet repeat one shared text.
        if (i == 0 || !line.isSharedWith(input.marksLines[i - 1]))
            row = computeRow(line, input, lessons);
        const qsizetype marks = row.tally.marks();

        ClassPupilRow pupil;
        pupil.name = input.names.value(i);
        pupil.tally = PupilTally{row.tally, row.tally.absent};
        if (marks < 2) {
            // The two zeros are placeholders: with fewer than two marks the grade is settled
            // before absence or average is read.
            pupil.grade = recommendedGrade(marks, input.hours, 0, 0);
        } else {
            // Entries are marks plus absences, and equality passes: 8 entries in 8 planned lessons
            // are accepted, 9 are refused. Pupils with fewer than two marks do not reach this
            // test.
            if (double(row.tally.entries()) > lessons) {
                Refusal refused{Reason::TooManyEntries};
                refused.classNumber = input.classNumber;
                refused.hours = input.hours;
                refused.pupil = i + 1;
                return refused;
            }
            const PupilIndicators &ind = row.indicators;
            const PupilStatistics &stats = row.statistics;
            // The order must match the ClassValue indices, because shownValue picks a value by its
            // position.
            const ClassValues values = {ind.rating,   ind.average,    ind.success,      ind.quality,    ind.absence,
                                        ind.activity, stats.learning, stats.dispersion, stats.variation};
            addToClassSums(sums, values);
            pupil.values = values;
            pupil.grade = recommendedGrade(marks, input.hours, ind.absence, ind.average);
        }
        // The totals take in every pupil, including those whose marks are too few for values.
        report.totals.marks.f5 += pupil.tally.marks.f5;
        report.totals.marks.f4 += pupil.tally.marks.f4;
        report.totals.marks.f3 += pupil.tally.marks.f3;
        report.totals.marks.f2 += pupil.tally.marks.f2;
        report.totals.missed += pupil.tally.missed;
        report.pupils.append(std::move(pupil));
    }
    // Pupils without values still count in the divisor: averages of 4 and 5 plus a pupil with a
    // single mark give 9 / 3 = 3.
    report.classValues = classRowValues(sums, pupilCount);
    return report;
}

std::optional<double> shownValue(const ClassPupilRow &row, ClassValue value)
{
    if (!row.values)
        return std::nullopt;
    // Only these three are withheld; rating, absence, activity and the statistics of a pupil who
    // is not assessed stay visible.
    if (row.grade.notAssessed() && (value == kAverage || value == kSuccess || value == kQuality))
        return std::nullopt;
    return (*row.values)[value];
}

QString valueText(const ClassPupilRow &row, ClassValue value)
{
    const auto shown = shownValue(row, value);
    return shown ? numberText(*shown) : QStringLiteral("-");
}

} // namespace classreport

ClassReportResult runClassReport(const store::ClassListBook &classLists, const store::GradeBook &gradeBook,
                                 const Selection &selection)
{
    using namespace classreport;
    using Reason = Refusal::Reason;
    if (selection.quarter == u"--")
        return Refusal{Reason::QuarterNeeded};
    if (selection.classText.isEmpty())
        return Refusal{Reason::NoClassPicked};

    if (selection.quarter.isEmpty() || selection.hours.isEmpty() || selection.level.isEmpty()
        || selection.category.isEmpty())
        return Refusal{Reason::IncompleteSelection};
    const LevelWeights weights = classLevelWeights(selection.level);

    const auto classNumber = selection.classText.number;
    const auto hours = readNumber(selection.hours);
    const auto quarter = readNumber(selection.quarter);
    const auto category = readNumber(selection.category);
    // A filled field that does not read as a number is refused just like an empty one. The
    // optionals may be dereferenced only after this test.
    if (!classNumber || !hours || !quarter || !category)
        return Refusal{Reason::IncompleteSelection};
    const double c = *classNumber;
    const double h = *hours;
    const double q = *quarter;

    // Tested before the ranges, so class 11 with quarter 4 and 8 hours is refused for the quarter,
    // not for the hours.
    if (store::isHalfYearClass(c) && q > 2) {
        Refusal refused{Reason::HalfYearClass};
        refused.classNumber = c;
        return refused;
    }
    if (h < 1 || h > 7) {
        Refusal refused{Reason::HoursOutOfRange};
        refused.hours = h;
        return refused;
    }
    // The values are doubles, so a quarter of 1.5 passes here and is stopped by the planned
    // lessons test further down.
    if (q < 1 || q > 4)
        return Refusal{Reason::QuarterOutOfRange};
    if (c < 5 || c > 11) {
        Refusal refused{Reason::ClassOutOfRange};
        refused.classNumber = c;
        return refused;
    }

    // The rating needs a factor and every row a planned lesson count.
    const auto factor = categoryFactor(*category);
    // Also secures what classReport requires, a lesson count other than zero, and lets the factor
    // be dereferenced below.
    if (!factor || plannedLessons(h, q, c) == 0)
        return Refusal{Reason::NoPlannedLessons};
    // A class text that reads as a number in range yet names no class (a
    // decimal comma, "007") finds no sheet.
    const auto schoolClass = store::SchoolClass::fromText(selection.classText.text);
    if (!schoolClass)
        return Refusal{Reason::NoSheet};
    const store::SheetKey key{selection.year, selection.teacher, selection.subject, selection.quarter, *schoolClass};
    auto sheet = gradeBook.sheet(key);
    if (!sheet || sheet->marks.isEmpty())
        return Refusal{Reason::NoSheet};
    const auto list = classLists.find(selection.year, *schoolClass);
    if (!list)
        return Refusal{Reason::NoClassList};

    ClassReportInput input;
    // Has to run before the next line moves the marks out of the sheet.
    input.names = pupilNames(*list, sheet->pupilCount());
    input.marksLines = std::move(sheet->marks);
    input.weights = weights;
    input.factor = *factor;
    input.classNumber = c;
    input.quarter = q;
    input.hours = h;
    return classReport(input);
}

} // namespace monitor
