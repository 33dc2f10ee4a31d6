#include "monitor/class_report/classreport.h"

#include "monitor/class_report/classsummary.h"
#include "monitor/class_report/grade.h"
#include "monitor/class_report/sheet.h"
#include "monitor/numbertext.h"
#include "store/records.h"

namespace monitor {

namespace classreport {

namespace {

const QString kLabel2 = QStringLiteral("Label2");

// Body labels of columns 2 to 10, in column order.
const QStringList &valueColumns()
{
    static const QStringList names = {QStringLiteral("Label15"), QStringLiteral("Label16"), QStringLiteral("Label17"),
                                      QStringLiteral("Label18"), QStringLiteral("Label19"), QStringLiteral("Label20"),
                                      QStringLiteral("Label21"), QStringLiteral("Label22"), QStringLiteral("Label10")};
    return names;
}

const QString &gradeColumn()
{
    static const QString name = QStringLiteral("Label11");
    return name;
}

// Indexes into the nine value columns.
enum Column : std::size_t {
    kRating,
    kAverage,
    kSuccess,
    kQuality,
    kAbsence,
    kActivity,
    kLearning,
    kDispersion,
    kVariation
};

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

} // namespace

void clearResultColumns(GridChange &change)
{
    change.setCaptions(valueColumns(), QString());
    change.setCaption(gradeColumn(), QString());
}

void showNoData(GridChange &change)
{
    change.setCaption(kLabel2, QStringLiteral("Нет данных!"));
    clearResultColumns(change);
}

void setClassLayout(GridChange &change)
{
    change.setCaption(QStringLiteral("Label5"), QStringLiteral("Рейтинг учебных достижений"));
    change.setCaption(QStringLiteral("Label6"), QStringLiteral("Процент успев."));
    for (const char16_t *name :
         {u"Label21", u"Label22", u"Label10", u"Label12", u"Label13", u"Label14", u"Label11", u"Label23"})
        change.visibility.append({QString::fromUtf16(name), true});
    // The teacher report's verdicts stand where columns 10 and 11 are.
    change.visibility.append({QStringLiteral("VerdictPanel"), false});
    change.setCaption(QStringLiteral("Label7"), QStringLiteral("Процент качества знаний"));
    change.fonts.append(FontChange{QStringLiteral("Label7"), std::nullopt, 8});
    change.frame6Pos = QPoint(8, 184);
    change.setCaption(kLabel2, QString());
    change.setCaption(QStringLiteral("Label3"), QStringLiteral("      Список     учащихся"));
    change.setCaption(QStringLiteral("Label4"), QStringLiteral("Рейтинг (%)"));
    change.setCaption(QStringLiteral("Label8"), QStringLiteral("Процент пропусков занятий"));
    change.setCaption(QStringLiteral("Label9"), QStringLiteral("Процент активности"));
}

void fillClassGrid(const ClassReportInput &input, GridChange &change)
{
    const qsizetype pupilCount = input.marksLines.size();
    if (pupilCount == 0) {
        showNoData(change);
        return;
    }
    const double lessons = plannedLessons(input.hours, input.quarter, input.classNumber);
    const QString dash = QStringLiteral("-");
    const QChar cr(u'\r');

    ClassColumns columns;
    columns.names = input.names;
    ClassSums sums;
    PupilRow row;
    CompletedReport completed{ReportKind::Class, {}};
    completed.pupilTallies.reserve(pupilCount);
    for (qsizetype i = 0; i < pupilCount; ++i) {
        const QByteArray &line = input.marksLines[i];
        // Lines past the last CR of a damaged sheet repeat one shared text.
        if (i == 0 || !line.isSharedWith(input.marksLines[i - 1]))
            row = computeRow(line, input, lessons);
        const qsizetype marks = row.tally.marks();
        completed.pupilTallies.append(PupilTally{row.tally, row.tally.absent});

        std::array<QString, 9> texts;
        GradeLine grade;
        if (marks < 2) {
            texts.fill(dash);
            grade = recommendedGradeLine(i + 1, marks, input.hours, 0, 0);
        } else {
            if (double(row.tally.entries()) > lessons) {
                change.setCaptions(valueColumns(), QString());
                change.setCaption(kLabel2, QStringLiteral("Увеличьте количество часов!"));
                change.setCaption(gradeColumn(), QString());
                change.message = QStringLiteral("Используйте переключатель {Кол-во часов}");
                return;
            }
            const PupilIndicators &ind = row.indicators;
            const PupilStatistics &stats = row.statistics;
            const RowValues values = {ind.rating,   ind.average,    ind.success,      ind.quality,    ind.absence,
                                      ind.activity, stats.learning, stats.dispersion, stats.variation};
            for (std::size_t c = 0; c < values.size(); ++c)
                texts[c] = numberText(values[c]);
            addToClassSums(sums, values);
            grade = recommendedGradeLine(i + 1, marks, input.hours, ind.absence, ind.average);
            if (grade.notAssessed)
                texts[kAverage] = texts[kSuccess] = texts[kQuality] = dash;
        }
        for (std::size_t c = 0; c < texts.size(); ++c)
            columns.values[c] += texts[c] + cr;
        columns.grades += grade.line;
    }

    appendClassRow(columns, sums, pupilCount);
    change.setCaption(kLabel2, columns.names);
    for (std::size_t c = 0; c < columns.values.size(); ++c)
        change.setCaption(valueColumns()[qsizetype(c)], columns.values[c]);
    change.setCaption(gradeColumn(), columns.grades + cr);
    change.completed = std::move(completed);
}

} // namespace classreport

GridChange runClassReport(QByteArrayView classLists, QByteArrayView gradeBook, const Selection &selection)
{
    using namespace classreport;
    GridChange change;
    if (selection.quarter == u"--") {
        change.message = QStringLiteral("Введите четверть (полугодие)");
        return change;
    }
    setClassLayout(change);

    if (selection.classText.isEmpty() || selection.quarter.isEmpty() || selection.hours.isEmpty()
        || selection.level.isEmpty() || selection.category.isEmpty()) {
        showNoData(change);
        return change;
    }
    const LevelWeights weights = levelWeights(selection.level);

    const auto classNumber = readNumber(selection.classText);
    const auto hours = readNumber(selection.hours);
    const auto quarter = readNumber(selection.quarter);
    const auto category = readNumber(selection.category);
    if (!classNumber || !hours || !quarter || !category) {
        showNoData(change);
        return change;
    }
    const double c = *classNumber;
    const double h = *hours;
    const double q = *quarter;

    if (c > 9 && q > 2) {
        change.clearClassSelection = true;
        change.clearQuarter = true;
        change.setCaption(QStringLiteral("Label2"), QStringLiteral("10-11 класс результаты по двум полугодиям!"));
        clearResultColumns(change);
        return change;
    }
    if (h < 1 || h > 7) {
        change.clearClassSelection = true;
        change.clearQuarter = true;
        change.setCaptions(valueColumns(), QString());
        return change;
    }
    if (q < 1 || q > 4) {
        change.clearQuarter = true;
        change.setCaption(QStringLiteral("Label2"), QString());
        return change;
    }
    if (c < 5 || c > 11) {
        change.clearClassSelection = true;
        showNoData(change);
        return change;
    }

    // The rating needs a factor and every row a planned lesson count.
    const auto factor = categoryFactor(*category);
    if (!factor || plannedLessons(h, q, c) == 0) {
        showNoData(change);
        return change;
    }
    const QString code = store::classCode(selection.classText);
    const store::SheetKey key{selection.year, selection.teacher, selection.subject, selection.quarter, code};
    const auto sheet = findSheet(gradeBook, key);
    if (!sheet) {
        showNoData(change);
        return change;
    }
    auto names = readPupilNames(classLists, selection.year, code, sheet->pupilCount);
    if (!names) {
        showNoData(change);
        return change;
    }

    ClassReportInput input;
    input.marksLines = splitMarksLines(sheet->body, selection.quarter, code, sheet->pupilCount);
    input.names = std::move(*names);
    input.weights = weights;
    input.factor = *factor;
    input.classNumber = c;
    input.quarter = q;
    input.hours = h;
    fillClassGrid(input, change);
    return change;
}

} // namespace monitor
