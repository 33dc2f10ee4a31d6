#include "monitor/class_report/classreport.h"

#include "monitor/class_report/classsummary.h"
#include "monitor/class_report/grade.h"
#include "monitor/class_report/sheet.h"
#include "monitor/gridcolumns.h"
#include "monitor/numbertext.h"
#include "store/records.h"

namespace monitor {

namespace classreport {

namespace {

using enum GridColumn;

// The value columns in the order of ClassValues.
constexpr std::array<GridColumn, 9> kValueColumns = {Rating,   Average,  Success,    Quality,  Absence,
                                                     Activity, Learning, Dispersion, Variation};

const QString kDash = QStringLiteral("-");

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
    if (row.tally.marks() < 2)
        return row;
    row.indicators = pupilIndicators(row.tally, lessons, input.factor);
    row.statistics = pupilStatistics(row.tally, row.indicators.average, input.weights, line);
    return row;
}

// A refusal of the class report: its layout, then what `fill` clears.
template <typename Fill>
Refusal refusal(Fill fill)
{
    Refusal refused;
    setClassLayout(refused.change);
    fill(refused.change);
    return refused;
}

void clearValueColumns(GridChange &change)
{
    for (const GridColumn column : kValueColumns)
        change.setBody(column, QString());
}

// The value texts of a pupil row.
std::array<QString, 9> valueTexts(const ClassPupilRow &row)
{
    std::array<QString, 9> texts;
    for (std::size_t c = 0; c < texts.size(); ++c) {
        const auto value = shownValue(row, ClassValue(c));
        texts[c] = value ? numberText(*value) : kDash;
    }
    return texts;
}

} // namespace

void clearResultColumns(GridChange &change)
{
    clearValueColumns(change);
    change.setBody(Grade, QString());
}

void showNoData(GridChange &change)
{
    change.setBody(Names, QStringLiteral("Нет данных!"));
    clearResultColumns(change);
}

const std::array<QString, kGridColumnCount> &headerCaptions()
{
    static const std::array<QString, kGridColumnCount> captions = {
        QStringLiteral("      Список     учащихся"),
        QStringLiteral("Рейтинг (%)"),
        QStringLiteral("Рейтинг учебных достижений"),
        QStringLiteral("Процент успев."),
        QStringLiteral("Процент качества знаний"),
        QStringLiteral("Процент пропусков занятий"),
        QStringLiteral("Процент активности"),
        // The last four keep the captions the window starts with.
        QString::fromUtf16(gridColumnLayout(Learning).caption),
        QString::fromUtf16(gridColumnLayout(Dispersion).caption),
        QString::fromUtf16(gridColumnLayout(Variation).caption),
        QString::fromUtf16(gridColumnLayout(Grade).caption),
    };
    return captions;
}

void setClassLayout(GridChange &change)
{
    const auto &captions = headerCaptions();
    change.setHeader(Average, captions[columnIndex(Average)]);
    change.setHeader(Success, captions[columnIndex(Success)]);
    change.showWideColumns(true);
    // The teacher report's verdicts stand where columns 10 and 11 are.
    change.verdictPanelShown = false;
    change.setHeader(Quality, captions[columnIndex(Quality)]);
    change.fonts.append(FontChange{Quality, std::nullopt, 8});
    change.frame6Pos = QPoint(8, 184);
    change.setBody(Names, QString());
    change.setHeader(Names, captions[columnIndex(Names)]);
    change.setHeader(Rating, captions[columnIndex(Rating)]);
    change.setHeader(Absence, captions[columnIndex(Absence)]);
    change.setHeader(Activity, captions[columnIndex(Activity)]);
}

ClassReportResult classReport(const ClassReportInput &input)
{
    const qsizetype pupilCount = input.marksLines.size();
    if (pupilCount == 0)
        return refusal(showNoData);
    const double lessons = plannedLessons(input.hours, input.quarter, input.classNumber);

    ClassReport report;
    report.pupils.reserve(pupilCount);
    ClassSums sums;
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
            pupil.grade = recommendedGrade(marks, input.hours, 0, 0);
        } else {
            if (double(row.tally.entries()) > lessons) {
                return refusal([](GridChange &change) {
                    clearValueColumns(change);
                    change.setBody(Names, QStringLiteral("Увеличьте количество часов!"));
                    change.setBody(Grade, QString());
                    change.message = QStringLiteral("Используйте переключатель {Кол-во часов}");
                });
            }
            const PupilIndicators &ind = row.indicators;
            const PupilStatistics &stats = row.statistics;
            const ClassValues values = {ind.rating,   ind.average,    ind.success,      ind.quality,    ind.absence,
                                        ind.activity, stats.learning, stats.dispersion, stats.variation};
            addToClassSums(sums, values);
            pupil.values = values;
            pupil.grade = recommendedGrade(marks, input.hours, ind.absence, ind.average);
        }
        report.totals.marks.f5 += pupil.tally.marks.f5;
        report.totals.marks.f4 += pupil.tally.marks.f4;
        report.totals.marks.f3 += pupil.tally.marks.f3;
        report.totals.marks.f2 += pupil.tally.marks.f2;
        report.totals.missed += pupil.tally.missed;
        report.pupils.append(std::move(pupil));
    }
    report.classValues = classRowValues(sums, pupilCount);
    return report;
}

std::optional<double> shownValue(const ClassPupilRow &row, ClassValue value)
{
    if (!row.values)
        return std::nullopt;
    if (row.grade.notAssessed() && (value == kAverage || value == kSuccess || value == kQuality))
        return std::nullopt;
    return (*row.values)[value];
}

GridChange gridChange(const ClassReport &report)
{
    GridChange change;
    setClassLayout(change);
    const QChar cr(u'\r');
    ClassColumns columns;
    columns.names = report.pupils.value(0).name;
    for (qsizetype i = 0; i < report.pupils.size(); ++i) {
        const ClassPupilRow &pupil = report.pupils[i];
        if (i > 0)
            columns.names += cr + pupil.name;
        const std::array<QString, 9> texts = valueTexts(pupil);
        for (std::size_t c = 0; c < texts.size(); ++c)
            columns.values[c] += texts[c] + cr;
        columns.grades += gradeLine(i + 1, pupil.grade);
    }
    appendClassRow(columns, report.classValues);
    change.setBody(Names, columns.names);
    for (std::size_t c = 0; c < columns.values.size(); ++c)
        change.setBody(kValueColumns[c], columns.values[c]);
    change.setBody(Grade, columns.grades + cr);
    return change;
}

} // namespace classreport

ClassReportResult runClassReport(QByteArrayView classLists, QByteArrayView gradeBook, const Selection &selection)
{
    using namespace classreport;
    using enum GridColumn;
    if (selection.quarter == u"--") {
        Refusal refused;
        refused.change.message = QStringLiteral("Введите четверть (полугодие)");
        return refused;
    }

    if (selection.classText.isEmpty() || selection.quarter.isEmpty() || selection.hours.isEmpty()
        || selection.level.isEmpty() || selection.category.isEmpty())
        return refusal(showNoData);
    const LevelWeights weights = classLevelWeights(selection.level);

    const auto classNumber = readNumber(selection.classText);
    const auto hours = readNumber(selection.hours);
    const auto quarter = readNumber(selection.quarter);
    const auto category = readNumber(selection.category);
    if (!classNumber || !hours || !quarter || !category)
        return refusal(showNoData);
    const double c = *classNumber;
    const double h = *hours;
    const double q = *quarter;

    if (store::isHalfYearClass(c) && q > 2) {
        return refusal([](GridChange &change) {
            change.clearClassSelection = true;
            change.clearQuarter = true;
            change.setBody(Names, QStringLiteral("10-11 класс результаты по двум полугодиям!"));
            clearResultColumns(change);
        });
    }
    if (h < 1 || h > 7) {
        // The grades of an earlier report would stand beside nothing.
        return refusal([](GridChange &change) {
            change.clearClassSelection = true;
            change.clearQuarter = true;
            clearResultColumns(change);
            change.message = QStringLiteral("Кол-во часов в неделю: целое число от 1 до 7.");
        });
    }
    if (q < 1 || q > 4) {
        return refusal([](GridChange &change) {
            change.clearQuarter = true;
            change.setBody(Names, QString());
        });
    }
    if (c < 5 || c > 11) {
        return refusal([](GridChange &change) {
            change.clearClassSelection = true;
            showNoData(change);
        });
    }

    // The rating needs a factor and every row a planned lesson count.
    const auto factor = categoryFactor(*category);
    if (!factor || plannedLessons(h, q, c) == 0)
        return refusal(showNoData);
    const QString code = store::classCode(selection.classText);
    const store::SheetKey key{selection.year, selection.teacher, selection.subject, selection.quarter, code};
    const auto sheet = findSheet(gradeBook, key);
    if (!sheet)
        return refusal(showNoData);
    auto names = readPupilNames(classLists, selection.year, code, sheet->pupilCount);
    if (!names)
        return refusal(showNoData);

    ClassReportInput input;
    input.marksLines = splitMarksLines(sheet->body, selection.quarter, code, sheet->pupilCount);
    input.names = std::move(*names);
    input.weights = weights;
    input.factor = *factor;
    input.classNumber = c;
    input.quarter = q;
    input.hours = h;
    return classReport(input);
}

} // namespace monitor
