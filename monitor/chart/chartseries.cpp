/*
 * Turns a finished report into plain chart data, and that data into a spoken-style description.
 * chartModel picks the branch for the kind of report and fills in title, subtitle and content;
 * chartDescription later reads nothing but the resulting model, so picture and words rest on the
 * same numbers. The class branch ties bars and reasons together by the pupil's place in the sheet.
 * gradeBands stands apart from any report: a fixed table, built once and shared.
 */
#include "monitor/chart/chartseries.h"

#include "monitor/class_report/classreport.h"
#include "monitor/class_report/grade.h"
#include "monitor/numbertext.h"
#include "store/records.h"

#include <algorithm>

namespace monitor::chart {

namespace {

QString classTitle(const Selection &s)
{
    // One arg call fills all three markers in a single pass, so a subject that itself holds "%3"
    // stays as typed; chained calls would replace it.
    return QStringLiteral("Данные по классу: %1 класс, %2, %3").arg(s.classText.text, s.subject, periodText(s));
}

QString yearText(const QString &year)
{
    return year == u"Общий" ? QStringLiteral("все учебные годы (Общий)") : year + QStringLiteral(" учебный год");
}

// In words what the grade column says as "н/а-проп." and "н/а-оценки".
QString notAssessedReason(GradeStatus status)
{
    switch (status) {
    case GradeStatus::MissedLessons:
        return QStringLiteral("много пропусков");
    case GradeStatus::TooFewForHours:
        return QStringLiteral("мало оценок");
    // These yield an empty string, which classChart takes as "no reason to store".
    case GradeStatus::FewMarks:
    case GradeStatus::Graded:
        break;
    }
    return {};
}

ClassChart classChart(const ClassReport &report)
{
    ClassChart chart;
    for (qsizetype i = 0; i < report.pupils.size(); ++i) {
        const ClassPupilRow &pupil = report.pupils.at(i);
        // Fewer than two marks: no values to chart.
        if (!pupil.values)
            continue;
        // The place counts every row, skipped ones too: if the second of three pupils has no
        // values, the bars carry places 1 and 3. The reasons below use the same key, and the
        // layout looks them up by it.
        chart.bars.append(PupilBar{i + 1, pupil.name.trimmed(), classreport::shownValue(pupil, kAverage)});
        if (const QString reason = notAssessedReason(pupil.grade.status); !reason.isEmpty())
            chart.reasons.insert(i + 1, reason);
    }
    // Taken over from the report, not worked out from the bars, which leave out pupils without
    // values.
    chart.classAverage = report.classValues[kAverage];
    chart.totals = report.totals;
    return chart;
}

TeacherChart teacherChart(const TeacherReport &report)
{
    TeacherChart chart;
    for (const TeacherYearRow &row : report.rows) {
        const QString year = row.year.trimmed();
        // A row is dropped only when both year and values are missing. A year without values stays
        // as a point with three empty values, so it keeps its place among the years.
        if (year.isEmpty() && !row.values)
            continue; // shows nothing in the grid
        YearPoint point{year, std::nullopt, std::nullopt, std::nullopt};
        if (row.values) {
            point.average = row.values->average;
            point.success = row.values->success;
            point.quality = row.values->quality;
        }
        chart.points.append(std::move(point));
    }
    return chart;
}

QString shownNumber(double value)
{
    return numberText(value).trimmed();
}

QString classDescription(const ClassChart &chart)
{
    QList<double> averages;
    for (const PupilBar &bar : chart.bars) {
        if (bar.average)
            averages.append(*bar.average);
    }
    QString text = QStringLiteral("Средний балл учащихся: ");
    if (!averages.isEmpty()) {
        // Needs at least one average, as the iterators are dereferenced; with exactly one, both
        // ends of the range are that value.
        const auto [low, high] = std::minmax_element(averages.cbegin(), averages.cend());
        text += QStringLiteral("от %1 до %2").arg(shownNumber(*low), shownNumber(*high));
    } else {
        // No bars at all and bars that all lack an average are different cases, so each has its
        // own wording.
        text += chart.bars.isEmpty() ? QStringLiteral("нет учащихся с двумя и более оценками")
                                     : QStringLiteral("все учащиеся не аттестованы");
    }
    if (chart.classAverage)
        text += QStringLiteral(", по классу ") + shownNumber(*chart.classAverage);
    const MarkCounts &marks = chart.totals.marks;
    return text
        + QStringLiteral("; оценок «5» %1, «4» %2, «3» %3, «2» %4, пропусков %5")
              .arg(marks.f5)
              .arg(marks.f4)
              .arg(marks.f3)
              .arg(marks.f2)
              .arg(chart.totals.missed);
}

QString teacherDescription(const TeacherChart &chart)
{
    QStringList years;
    for (const YearPoint &point : chart.points) {
        // The average decides for the whole row; after it, a missing percentage is read out as 0.
        if (!point.average) {
            years.append(point.year + QStringLiteral(": нет оценок"));
            continue;
        }
        years.append(QStringLiteral("%1: %2, %3 %, %4 %")
                         .arg(point.year, shownNumber(*point.average), shownNumber(point.success.value_or(0)),
                              shownNumber(point.quality.value_or(0))));
    }
    if (years.isEmpty())
        years.append(QStringLiteral("нет строк отчёта"));
    return QStringLiteral("Рейтинг учебных достижений, процент успеваемости и процент качества знаний по годам: ")
        + years.join(QStringLiteral("; "));
}

} // namespace

QString chartDescription(const ChartModel &model)
{
    if (const auto *chart = std::get_if<ClassChart>(&model.content))
        return classDescription(*chart);
    if (const auto *chart = std::get_if<TeacherChart>(&model.content))
        return teacherDescription(*chart);
    // Reached only with no report in the model.
    return model.note;
}

const QList<GradeBand> &gradeBands()
{
    static const QList<GradeBand> bands = [] {
        // The lower bounds of the recommended grade's bands; the texts are the grade texts themselves.
        const double bounds[] = {2, 2.3, 2.6, 2.9, 3.3, 3.6, 3.9, 4.3, 4.6, 4.8, 4.9, 5};
        QList<GradeBand> list;
        // Neighbouring bounds pair up, so 12 bounds give 11 bands without gaps: 3.3 ends one band
        // and starts the next, to which an average of 3.3 belongs. That is why the lower bound
        // supplies the text.
        for (std::size_t i = 0; i + 1 < std::size(bounds); ++i)
            list.append(GradeBand{bounds[i], bounds[i + 1], classreport::gradeText(bounds[i])});
        return list;
    }();
    return bands;
}

ChartModel chartModel(const MadeReport &made)
{
    const Selection &s = made.selection;
    ChartModel model;
    std::visit(Overloaded{
                   [&](const ClassReport &report) {
                       model.title = classTitle(s);
                       model.subtitle = yearText(s.year) + QStringLiteral(", учитель: ") + s.teacher;
                       model.content = classChart(report);
                   },
                   [&](const TeacherReport &report) {
                       model.title = QStringLiteral("Данные по учителю: %1, %2").arg(s.teacher, s.subject);
                       model.subtitle = yearText(s.year);
                       model.content = teacherChart(report);
                   },
               },
               made.value);
    return model;
}

// Content stays at monostate, so isEmpty() is true and the chart window offers no export.
ChartModel emptyChartModel()
{
    ChartModel model;
    model.title = QStringLiteral("Диаграмма");
    model.note = QStringLiteral("Нет отчёта для диаграммы: постройте отчёт кнопкой «ВВОД».");
    return model;
}

} // namespace monitor::chart
