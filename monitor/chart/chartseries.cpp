#include "monitor/chart/chartseries.h"

#include "monitor/class_report/grade.h"
#include "monitor/numbertext.h"

namespace monitor::chart {

namespace {

QString classTitle(const Selection &s)
{
    const auto number = readNumber(s.classText);
    const bool halfYear = number && *number > 9;
    return QStringLiteral("Данные по классу: %1 класс, %2, %3 %4")
        .arg(s.classText, s.subject, s.quarter, halfYear ? QStringLiteral("полугодие") : QStringLiteral("четверть"));
}

QString yearText(const QString &year)
{
    return year == u"Общий" ? QStringLiteral("все учебные годы (Общий)") : year + QStringLiteral(" учебный год");
}

ClassChart classChart(const ShownReport &report)
{
    ClassChart chart;
    for (qsizetype i = 0; i < report.rows.size(); ++i) {
        const QStringList &row = report.rows.at(i);
        // Fewer than two marks: every value of the row is "-".
        const bool shortRow = i < report.pupilTallies.size() ? report.pupilTallies.at(i).marks.marks() < 2
                                                             : !readCellNumber(row.value(kClassRatingColumn));
        if (shortRow)
            continue;
        chart.bars.append(PupilBar{i + 1, row.value(0).trimmed(), readCellNumber(row.value(kClassAverageColumn))});
    }
    chart.classAverage = readCellNumber(report.classRow.value(kClassAverageColumn));
    for (const PupilTally &tally : report.pupilTallies) {
        chart.totals.marks.f5 += tally.marks.f5;
        chart.totals.marks.f4 += tally.marks.f4;
        chart.totals.marks.f3 += tally.marks.f3;
        chart.totals.marks.f2 += tally.marks.f2;
        chart.totals.missed += tally.missed;
    }
    return chart;
}

TeacherChart teacherChart(const ShownReport &report)
{
    TeacherChart chart;
    for (const QStringList &row : report.rows) {
        chart.points.append(YearPoint{row.value(0).trimmed(), readCellNumber(row.value(kTeacherAverageColumn)),
                                      readCellNumber(row.value(kTeacherSuccessColumn)),
                                      readCellNumber(row.value(kTeacherQualityColumn))});
    }
    return chart;
}

} // namespace

std::optional<double> readCellNumber(QStringView cell)
{
    QStringView text = cell.trimmed();
    if (text.startsWith(u'-'))
        text = text.sliced(1);
    qsizetype digits = 0;
    qsizetype points = 0;
    for (const QChar ch : text) {
        if (ch == u'.')
            ++points;
        else if (ch >= u'0' && ch <= u'9')
            ++digits;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    bool ok = false;
    const double value = cell.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

const QList<GradeBand> &gradeBands()
{
    static const QList<GradeBand> bands = [] {
        // The lower bounds of the recommended grade's bands; the texts are the grade texts themselves.
        const double bounds[] = {2, 2.3, 2.6, 2.9, 3.3, 3.6, 3.9, 4.3, 4.6, 4.8, 4.9, 5};
        QList<GradeBand> list;
        for (std::size_t i = 0; i + 1 < std::size(bounds); ++i)
            list.append(GradeBand{bounds[i], bounds[i + 1], classreport::gradeText(bounds[i])});
        return list;
    }();
    return bands;
}

ChartModel chartModel(const ShownReport &report)
{
    const Selection &s = report.selection;
    ChartModel model;
    if (report.kind == ReportKind::Class) {
        model.title = classTitle(s);
        model.subtitle = yearText(s.year) + QStringLiteral(", учитель: ") + s.teacher;
        model.content = classChart(report);
    } else {
        model.title = QStringLiteral("Данные по учителю: %1, %2").arg(s.teacher, s.subject);
        model.subtitle = yearText(s.year);
        model.content = teacherChart(report);
    }
    return model;
}

ChartModel emptyChartModel()
{
    ChartModel model;
    model.title = QStringLiteral("Диаграмма");
    model.note = QStringLiteral("Нет отчёта для диаграммы: постройте отчёт кнопкой «ВВОД».");
    return model;
}

} // namespace monitor::chart
