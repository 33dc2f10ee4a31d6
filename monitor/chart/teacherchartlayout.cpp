#include "monitor/chart/chartlayout.h"

#include "monitor/chart/chartlayoutparts.h"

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
    for (PointLabel &label : labels) {
        if (blocker(label.rect)) {
            if (!blocker(label.alternative)) {
                label.rect = label.alternative;
            } else {
                for (qsizetype tries = 0; tries <= taken.size(); ++tries) {
                    const auto other = blocker(label.rect);
                    if (!other)
                        break;
                    label.rect.moveTop(other->bottom() + 0.5);
                }
            }
        }
        if (label.rect.bottom() > plot.bottom())
            label.rect.moveBottom(plot.bottom());
        taken.append(label.rect);
    }
}

QRectF markerBox(QPointF at)
{
    return QRectF(at.x() - 5, at.y() - 5, 10, 10);
}

TeacherChartLayout teacherChartLayout(const QRectF &content, const TeacherChart &chart, const ChartFonts &f)
{
    TeacherChartLayout out;
    const std::array<TeacherSeries, 3> &series = teacherSeries();
    QStringList legend;
    for (const TeacherSeries &s : series)
        legend.append(s.legend);
    out.legend = legendLayout(content.topLeft(), content.width(), legend, f.label);
    const qreal y = content.top() + out.legend.height + 8;

    const QFontMetricsF lm(f.label);
    const QFontMetricsF sm(f.small);
    const qreal captionWidth = lm.height() + 6;
    const qreal leftAxis = captionWidth + lm.horizontalAdvance(QStringLiteral("5")) + 12;
    const qreal rightAxis = captionWidth + lm.horizontalAdvance(QStringLiteral("100 %")) + 12;
    const qreal namesHeight = lm.height() + sm.height() + 10;
    // Room above the top of the scales for the labels of points at 5 and 100 %.
    const qreal top = y + lm.height() + 4;
    const QRectF plot(content.left() + leftAxis, top, std::max<qreal>(10, content.width() - leftAxis - rightAxis),
                      std::max<qreal>(10, content.bottom() - namesHeight - top));
    out.plot = plot;

    // Both scales in five steps, so they share the grid lines.
    for (int step = 0; step <= 5; ++step) {
        const qreal ty = plot.bottom() - plot.height() * step / 5;
        out.averageTicks.append({ty,
                                 placed(lm, QString::number(step),
                                        QRectF(content.left() + captionWidth, ty - lm.height() / 2,
                                               leftAxis - captionWidth - 8, lm.height()),
                                        Qt::AlignRight | Qt::AlignVCenter)});
        out.percentTicks.append(
            {ty,
             placed(lm, QString::number(step * 20) + QStringLiteral(" %"),
                    QRectF(plot.right() + 8, ty - lm.height() / 2, rightAxis - captionWidth - 8, lm.height()),
                    Qt::AlignLeft | Qt::AlignVCenter)});
    }
    const auto upright = [&lm, &plot](qreal x, const QString &text) {
        return placed(lm, lm.elidedText(text, Qt::ElideRight, plot.height()),
                      QRectF(-plot.height() / 2, -lm.height() / 2, plot.height(), lm.height()), Qt::AlignCenter,
                      QPointF(x, plot.center().y()), true);
    };
    out.averageCaption = upright(content.left() + lm.height() / 2, QStringLiteral("средний балл"));
    out.percentCaption = upright(content.right() - lm.height() / 2, QStringLiteral("процент"));

    const qsizetype count = chart.points.size();
    const qreal slot = plot.width() / qreal(std::max<qsizetype>(count, 1));
    const auto xOf = [&plot, slot](qsizetype i) { return plot.left() + slot * (qreal(i) + 0.5); };
    const auto yOf = [&plot](const TeacherSeries &s, double value) {
        return s.percent ? scaleY(plot, 0, 100, value) : scaleY(plot, 0, 5, value);
    };

    // Lines join neighbouring rows that both have a value: a row without marks breaks them.
    for (std::size_t k = 0; k < series.size(); ++k) {
        const TeacherSeries &s = series[k];
        for (qsizetype i = 1; i < count; ++i) {
            const auto &from = chart.points.at(i - 1).*(s.value);
            const auto &to = chart.points.at(i).*(s.value);
            if (from && to)
                out.lines[k].append(QLineF(QPointF(xOf(i - 1), yOf(s, *from)), QPointF(xOf(i), yOf(s, *to))));
        }
    }

    for (qsizetype i = 0; i < count; ++i) {
        const YearPoint &point = chart.points.at(i);
        YearPlace year;
        year.year = placed(lm, lm.elidedText(point.year, Qt::ElideRight, slot),
                           QRectF(xOf(i) - slot / 2, plot.bottom() + 4, slot, lm.height()), Qt::AlignCenter);
        if (!point.average && !point.success && !point.quality) {
            year.noMarks =
                placed(sm, sm.elidedText(QStringLiteral("нет оценок"), Qt::ElideRight, slot),
                       QRectF(xOf(i) - slot / 2, plot.bottom() + 4 + lm.height(), slot, sm.height()), Qt::AlignCenter);
        }
        QList<QRectF> markers;
        for (std::size_t k = 0; k < series.size(); ++k) {
            const TeacherSeries &s = series[k];
            const auto &value = point.*(s.value);
            if (!value)
                continue;
            const QPointF at(xOf(i), yOf(s, *value));
            year.markers.append({at, qsizetype(k)});
            markers.append(markerBox(at));
            const QString text = valueText(*value) + (s.percent ? QStringLiteral(" %") : QString());
            const qreal width = lm.horizontalAdvance(text) + 2;
            const bool right = at.x() + 6 + width <= plot.right();
            const qreal x = right ? at.x() + 6 : at.x() - 6 - width;
            // Above the point, or under it where the line on the label's side climbs.
            const qsizetype neighbour = right ? i + 1 : i - 1;
            const auto other =
                neighbour >= 0 && neighbour < count ? chart.points.at(neighbour).*(s.value) : std::optional<double>();
            const bool climbs = other && yOf(s, *other) < at.y();
            const QRectF above(x, at.y() - 3 - lm.height(), width, lm.height());
            const QRectF under(x, at.y() + 3, width, lm.height());
            year.labels.append({climbs ? under : above, climbs ? above : under, text, qsizetype(k)});
        }
        placeLabels(year.labels, markers, plot);
        out.years.append(year);
    }
    if (count == 0)
        out.note = notePlace(plot, QStringLiteral("Нет строк отчёта"), f.label);
    return out;
}

} // namespace monitor::chart
