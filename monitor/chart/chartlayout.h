#pragma once

#include "monitor/chart/chartseries.h"

#include <QFont>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Where every part of a chart goes, apart from painting it: plain functions
// of the chart model, the area and the faces. All sizes are in the painter's
// logical units.
namespace monitor::chart {

struct ChartFonts
{
    QFont title;
    QFont subtitle;
    QFont caption;
    QFont label;
    QFont small;
};
// Arial (or Liberation Sans) at fixed pixel sizes, so a chart looks alike at any resolution.
ChartFonts chartFonts();

// A text and where it is drawn: into `rect` with the alignment `flags`. A
// text with an origin is drawn in a frame moved there, turned a quarter to
// the left when upright (it reads upwards); `rect` is then in that frame.
struct TextPlace
{
    QString text;
    QRectF rect;
    int flags = Qt::AlignCenter;
    std::optional<QPointF> origin;
    bool upright = false;
    QRectF ink; // what its letters cover, in the chart's frame; for wrapped text its lines
};

// A line of a scale: the grid line at `y` and its text.
struct ScaleTick
{
    qreal y = 0;
    TextPlace text;
};

// One entry of a legend: a sample 22 units wide and its text after it.
struct LegendEntryPlace
{
    QRectF sample;
    TextPlace text;
};

struct LegendLayout
{
    QList<LegendEntryPlace> entries;
    qreal height = 0;
};

// The entries left to right from `topLeft`, wrapped within `width`.
LegendLayout legendLayout(QPointF topLeft, qreal width, const QStringList &texts, const QFont &font);

// The title lines centred at the top of the area within its margins, and
// what is left under them for the chart, or for the note of an empty model.
struct FrameLayout
{
    TextPlace title;
    std::optional<TextPlace> subtitle;
    QRectF content;
    std::optional<TextPlace> note;
};

FrameLayout frameLayout(const QRectF &area, const ChartModel &model, const ChartFonts &fonts);

// The pupils' averages are drawn on a scale from 2 to 5.
inline constexpr double kLowestAverage = 2;
inline constexpr double kHighestAverage = 5;

// The strip of a grade band runs on under its text; a text moved off its
// thin strip, clear of its neighbours', is joined to it by a leader.
struct BandPlace
{
    QRectF strip;
    std::optional<TextPlace> text;
    std::optional<QLineF> leader;
};

struct PupilColumn
{
    qreal centre = 0;
    QRectF bar; // the bar of the average, or the box of the tag at the axis of a pupil not assessed
    bool assessed = false;
    std::optional<TextPlace> value;  // over the bar
    TextPlace name;                  // under the plot
    std::optional<TextPlace> tag;    // "н/а" in its box, for a pupil not assessed
    std::optional<TextPlace> reason; // over the tag: why, in words, in the small face
};

struct PupilBarsLayout
{
    TextPlace caption;
    LegendLayout legend; // the bar, the tag, then the class line while the class has an average
    QRectF plot;
    QList<BandPlace> bands; // from "2 неуд." up
    QList<ScaleTick> ticks; // 2 to 5 in halves; the tick mark reaches 4 units left of the plot
    QList<PupilColumn> columns;
    std::optional<qreal> classLine; // height of the class average while it is on the scale
    QList<QLineF> classLineParts;   // the class line drawn, broken round the texts on it
    bool namesAcross = true;        // else upright, cut to the room under the plot
    bool valuesAcross = true;
    bool tagsAcross = true;
    std::optional<TextPlace> note; // in place of the bars of a class without any
};

// Columns of marks 5, 4, 3, 2 and of missed lessons, each with its number over it.
struct TallyColumn
{
    QRectF bar;
    TextPlace value;
    TextPlace name;
    bool smallFace = false; // the name in the small face, where the label face does not fit
};

struct TallyLayout
{
    TextPlace caption;
    TextPlace summary;
    QRectF plot;
    QList<ScaleTick> ticks;
    QList<TallyColumn> columns;
    QLineF split; // between the marks and the missed lessons
};

struct ClassChartLayout
{
    PupilBarsLayout pupils;
    TallyLayout tally;
};

ClassChartLayout classChartLayout(const QRectF &content, const ClassChart &chart, const ChartFonts &fonts);

// The lines of the teacher chart, in drawing order: the average on the left
// scale 0 to 5, the percentages on the right scale 0 to 100 %.
struct TeacherSeries
{
    std::optional<double> YearPoint::*value;
    bool percent;
    QString legend;
};
const std::array<TeacherSeries, 3> &teacherSeries();

// The label of a point's value; `series` indexes teacherSeries().
struct PointLabel
{
    QRectF rect;        // where it goes by preference
    QRectF alternative; // on the other side of its point
    QString text;
    qsizetype series = 0;
};

// Places the labels in turn where they cover neither a rectangle of `taken`
// nor a label placed before: the preferred side, the other side, or else
// moved down past what is in the way, up past it where down would leave the
// plot; always within the plot's bottom.
void placeLabels(QList<PointLabel> &labels, QList<QRectF> taken, const QRectF &plot);

struct PointMarker
{
    QPointF at;
    qsizetype series = 0;
};

// What a marker covers, kept clear of the labels.
QRectF markerBox(QPointF at);

struct YearPlace
{
    TextPlace year;
    std::optional<TextPlace> noMarks; // "нет оценок" under a year without values
    QList<PointMarker> markers;
    QList<PointLabel> labels; // placed
};

struct TeacherChartLayout
{
    LegendLayout legend; // one entry per series
    QRectF plot;
    QList<ScaleTick> averageTicks; // 0 to 5 on the left
    QList<ScaleTick> percentTicks; // 0 to 100 % on the right, on the same grid lines
    TextPlace averageCaption;
    TextPlace percentCaption;
    std::array<QList<QLineF>, 3> lines; // per series: neighbouring years that both have a value
    QList<YearPlace> years;
    std::optional<TextPlace> note; // in place of the lines of a report without rows
};

TeacherChartLayout teacherChartLayout(const QRectF &content, const TeacherChart &chart, const ChartFonts &fonts);

} // namespace monitor::chart
