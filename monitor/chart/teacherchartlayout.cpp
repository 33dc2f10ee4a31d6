#include "monitor/chart/chartlayout.h"

#include "monitor/chart/chartlayoutparts.h"

#include <algorithm>

// The teacher chart: a line per series over the years.
namespace monitor::chart {

using namespace detail;

const std::array<TeacherSeries, 3> &teacherSeries()
{
    static const std::array<TeacherSeries, 3> series = {{
        {&YearPoint::average, false, QStringLiteral("Рейтинг учебных достижений (средний балл, левая шкала)")},
        {&YearPoint::success, true, QStringLiteral("Процент успеваемости (правая шкала)")},
        {&YearPoint::quality, true, QStringLiteral("Процент качества знаний (правая шкала)")},
    }};
    return series;
}

void placeLabels(QList<PointLabel> &labels, QList<QRectF> taken, const QRectF &plot)
{
    const auto blocker = [&taken](const QRectF &rect) {
        for (const QRectF &other : std::as_const(taken)) {
            if (other.intersects(rect))
                return std::optional<QRectF>(other);
        }
        return std::optional<QRectF>();
    };
    const auto withinBottom = [&plot](QRectF rect) {
        if (rect.bottom() > plot.bottom())
            rect.moveBottom(plot.bottom());
        return rect;
    };
    // Past whatever is in the way, downwards or upwards.
    const auto moved = [&](QRectF rect, bool down) {
        for (qsizetype tries = 0; tries <= taken.size(); ++tries) {
            const auto other = blocker(rect);
            if (!other)
                break;
            if (down)
                rect.moveTop(other->bottom() + 0.5);
            else
                rect.moveBottom(other->top() - 0.5);
        }
        return rect;
    };
    for (PointLabel &label : labels) {
        const QRectF preferred = withinBottom(label.rect);
        const QRectF alternative = withinBottom(label.alternative);
        if (!blocker(preferred)) {
            label.rect = preferred;
        } else if (!blocker(alternative)) {
            label.rect = alternative;
        } else {
            // Under the plot's bottom a label would be drawn back onto those
            // it was moved past: there it goes up past them instead.
            label.rect = moved(preferred, true);
            if (label.rect.bottom() > plot.bottom()) {
                const QRectF up = moved(preferred, false);
                label.rect = up.top() >= plot.top() && !blocker(up) ? up : withinBottom(label.rect);
            }
        }
        taken.append(label.rect);
    }
}

QRectF markerBox(QPointF at)
{
    return QRectF(at.x() - 5, at.y() - 5, 10, 10);
}

namespace {

LegendLayout teacherLegend(const QRectF &content, const QFont &font)
{
    QStringList texts;
    for (const TeacherSeries &s : teacherSeries())
        texts.append(s.legend);
    return legendLayout(content.topLeft(), content.width(), texts, font);
}

// The widths beside the plot: on each side the upright caption, then the
// scale's texts.
struct TeacherAxes
{
    qreal caption = 0;
    qreal left = 0;
    qreal right = 0;
};

TeacherAxes teacherAxes(const QFontMetricsF &lm)
{
    TeacherAxes axes;
    axes.caption = lm.height() + 6;
    axes.left = axes.caption + lm.horizontalAdvance(QStringLiteral("5")) + 12;
    axes.right = axes.caption + lm.horizontalAdvance(QStringLiteral("100 %")) + 12;
    return axes;
}

// Under the legend, with room under it for the years and their notes.
QRectF teacherPlot(const QRectF &content, qreal legendHeight, const TeacherAxes &axes, const QFontMetricsF &lm,
                   const QFontMetricsF &sm)
{
    const qreal y = content.top() + legendHeight + 8;
    const qreal namesHeight = lm.height() + sm.height() + 10;
    // Room above the top of the scales for the labels of points at 5 and 100 %.
    const qreal top = y + lm.height() + 4;
    return QRectF(content.left() + axes.left, top, std::max<qreal>(10, content.width() - axes.left - axes.right),
                  std::max<qreal>(10, content.bottom() - namesHeight - top));
}

// Both scales go in five steps, so they share the grid lines.
qreal gridLine(const QRectF &plot, int step)
{
    return plot.bottom() - plot.height() * step / 5;
}

QList<ScaleTick> averageScale(const QRectF &content, const QRectF &plot, const TeacherAxes &axes,
                              const QFontMetricsF &lm)
{
    QList<ScaleTick> ticks;
    for (int step = 0; step <= 5; ++step) {
        ticks.append(leftTick(lm, gridLine(plot, step), QString::number(step), content.left() + axes.caption,
                              axes.left - axes.caption));
    }
    return ticks;
}

QList<ScaleTick> percentScale(const QRectF &plot, const TeacherAxes &axes, const QFontMetricsF &lm)
{
    QList<ScaleTick> ticks;
    for (int step = 0; step <= 5; ++step) {
        const qreal ty = gridLine(plot, step);
        ticks.append({ty,
                      placed(lm, QString::number(step * 20) + QStringLiteral(" %"),
                             QRectF(plot.right() + 8, ty - lm.height() / 2, axes.right - axes.caption - 8, lm.height()),
                             Qt::AlignLeft | Qt::AlignVCenter)});
    }
    return ticks;
}

// Upright at `x`, centred on the plot's height.
TextPlace uprightCaption(qreal x, const QString &text, const QRectF &plot, const QFontMetricsF &lm)
{
    return placed(lm, lm.elidedText(text, Qt::ElideRight, plot.height()),
                  QRectF(-plot.height() / 2, -lm.height() / 2, plot.height(), lm.height()), Qt::AlignCenter,
                  QPointF(x, plot.center().y()), true);
}

// Where the points go: a slot per year across, each series up its own scale.
struct TeacherGrid
{
    QRectF plot;
    qreal slot = 0;

    qreal x(qsizetype year) const { return plot.left() + slot * (qreal(year) + 0.5); }
    qreal y(const TeacherSeries &s, double value) const
    {
        return s.percent ? scaleY(plot, 0, 100, value) : scaleY(plot, 0, 5, value);
    }
};

// Lines join neighbouring rows that both have a value: a row without marks breaks them.
std::array<QList<QLineF>, 3> seriesLines(const QList<YearPoint> &points, const TeacherGrid &grid)
{
    const std::array<TeacherSeries, 3> &series = teacherSeries();
    std::array<QList<QLineF>, 3> lines;
    for (std::size_t k = 0; k < series.size(); ++k) {
        const TeacherSeries &s = series[k];
        for (qsizetype i = 1; i < points.size(); ++i) {
            const auto &from = points.at(i - 1).*(s.value);
            const auto &to = points.at(i).*(s.value);
            if (from && to)
                lines[k].append(QLineF(QPointF(grid.x(i - 1), grid.y(s, *from)), QPointF(grid.x(i), grid.y(s, *to))));
        }
    }
    return lines;
}

// The label of the point `at` of series `k` in year `i`: right of the point
// where it fits, else left; above it, or under it where the line on the
// label's side climbs.
PointLabel pointLabel(const QList<YearPoint> &points, qsizetype i, std::size_t k, QPointF at, const TeacherGrid &grid,
                      const QFontMetricsF &lm)
{
    const TeacherSeries &s = teacherSeries()[k];
    const QString text = valueText(*(points.at(i).*(s.value))) + (s.percent ? QStringLiteral(" %") : QString());
    const qreal width = lm.horizontalAdvance(text) + 2;
    const bool right = at.x() + 6 + width <= grid.plot.right();
    const qreal x = right ? at.x() + 6 : at.x() - 6 - width;
    const qsizetype neighbour = right ? i + 1 : i - 1;
    const auto other =
        neighbour >= 0 && neighbour < points.size() ? points.at(neighbour).*(s.value) : std::optional<double>();
    const bool climbs = other && grid.y(s, *other) < at.y();
    const QRectF above(x, at.y() - 3 - lm.height(), width, lm.height());
    const QRectF under(x, at.y() + 3, width, lm.height());
    return {climbs ? under : above, climbs ? above : under, text, qsizetype(k)};
}

// The year under its slot, and its points with their labels clear of their markers.
YearPlace yearPlace(const QList<YearPoint> &points, qsizetype i, const TeacherGrid &grid, const QFontMetricsF &lm,
                    const QFontMetricsF &sm)
{
    const YearPoint &point = points.at(i);
    const QRectF &plot = grid.plot;
    const qreal slot = grid.slot;
    YearPlace year;
    year.year = placed(lm, lm.elidedText(point.year, Qt::ElideRight, slot),
                       QRectF(grid.x(i) - slot / 2, plot.bottom() + 4, slot, lm.height()), Qt::AlignCenter);
    if (!point.average && !point.success && !point.quality) {
        year.noMarks =
            placed(sm, sm.elidedText(QStringLiteral("нет оценок"), Qt::ElideRight, slot),
                   QRectF(grid.x(i) - slot / 2, plot.bottom() + 4 + lm.height(), slot, sm.height()), Qt::AlignCenter);
    }
    const std::array<TeacherSeries, 3> &series = teacherSeries();
    QList<QRectF> markers;
    for (std::size_t k = 0; k < series.size(); ++k) {
        const auto &value = point.*(series[k].value);
        if (!value)
            continue;
        const QPointF at(grid.x(i), grid.y(series[k], *value));
        year.markers.append({at, qsizetype(k)});
        markers.append(markerBox(at));
        year.labels.append(pointLabel(points, i, k, at, grid, lm));
    }
    placeLabels(year.labels, markers, plot);
    return year;
}

} // namespace

TeacherChartLayout teacherChartLayout(const QRectF &content, const TeacherChart &chart, const ChartFonts &f)
{
    TeacherChartLayout out;
    out.legend = teacherLegend(content, f.label);
    const QFontMetricsF lm(f.label);
    const QFontMetricsF sm(f.small);
    const TeacherAxes axes = teacherAxes(lm);
    const QRectF plot = teacherPlot(content, out.legend.height, axes, lm, sm);
    out.plot = plot;
    out.averageTicks = averageScale(content, plot, axes, lm);
    out.percentTicks = percentScale(plot, axes, lm);
    out.averageCaption = uprightCaption(content.left() + lm.height() / 2, QStringLiteral("средний балл"), plot, lm);
    out.percentCaption = uprightCaption(content.right() - lm.height() / 2, QStringLiteral("процент"), plot, lm);

    const qsizetype count = chart.points.size();
    const TeacherGrid grid{plot, plot.width() / qreal(std::max<qsizetype>(count, 1))};
    out.lines = seriesLines(chart.points, grid);
    for (qsizetype i = 0; i < count; ++i)
        out.years.append(yearPlace(chart.points, i, grid, lm, sm));
    if (count == 0)
        out.note = notePlace(plot, QStringLiteral("Нет строк отчёта"), f.label);
    return out;
}

} // namespace monitor::chart
