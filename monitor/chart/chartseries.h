#pragma once

#include "monitor/report.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

// The charts of a report as plain series: what the chart widget paints.
// The numbers are the report's values, the ones its table shows.
namespace monitor::chart {

// One pupil of the class report with at least two marks.
struct PupilBar
{
    qsizetype place = 0;           // 1-based place in the sheet
    QString name;                  // as the names column shows it; may be empty
    std::optional<double> average; // nothing: not assessed
    friend bool operator==(const PupilBar &, const PupilBar &) = default;
};

// A band of the recommended grade on the average-mark scale: lower <= A < upper.
struct GradeBand
{
    double lower = 0;
    double upper = 0;
    QString text;
    friend bool operator==(const GradeBand &, const GradeBand &) = default;
};
// From "2 неуд." at 2 up to "5(+) отл." ending at 5.
const QList<GradeBand> &gradeBands();

struct ClassChart
{
    QList<PupilBar> bars;               // sheet order
    std::optional<double> classAverage; // the class row's average mark
    PupilTally totals;                  // marks 5, 4, 3, 2 and missed lessons of the whole sheet
    QMap<qsizetype, QString> reasons;   // by place: why a pupil without an average is not assessed
    friend bool operator==(const ClassChart &, const ClassChart &) = default;
};

// One year row of the teacher report; a row without marks has no values.
struct YearPoint
{
    QString year;
    std::optional<double> average;
    std::optional<double> success;
    std::optional<double> quality;
    friend bool operator==(const YearPoint &, const YearPoint &) = default;
};

struct TeacherChart
{
    QList<YearPoint> points; // in row order
    friend bool operator==(const TeacherChart &, const TeacherChart &) = default;
};

struct ChartModel
{
    QString title;                                                  // what the chart shows and for whom
    QString subtitle;                                               // the rest of the selection
    std::variant<std::monostate, ClassChart, TeacherChart> content; // monostate: no report
    QString note;                                                   // shown in place of an empty chart
    bool isEmpty() const { return std::holds_alternative<std::monostate>(content); }
    friend bool operator==(const ChartModel &, const ChartModel &) = default;
};

ChartModel chartModel(const MadeReport &made);
// The chart while the grid holds no report.
ChartModel emptyChartModel();
// What the chart shows, in words, for a screen reader: the range of the
// pupils' averages and the class's counts, or each year's three values.
QString chartDescription(const ChartModel &model);

} // namespace monitor::chart
