#include "monitor/chart/chartlayout.h"

#include "monitor/chart/chartlayoutparts.h"

#include <algorithm>
#include <array>
#include <cmath>

// The tally of the class chart: the marks of the whole sheet and its missed lessons.
namespace monitor::chart::detail {

namespace {

// A round step for about `wanted` intervals up to `maximum`: 1, 2 or 5 times a power of ten.
double niceStep(double maximum, int wanted)
{
    if (maximum <= 0)
        return 1;
    const double raw = maximum / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw)
            return std::max(1.0, factor * power);
    }
    return std::max(1.0, 10 * power);
}

// Marks 5, 4, 3 and 2, then the missed lessons.
using TallyEntries = std::array<std::pair<QString, qsizetype>, 5>;

TallyEntries tallyEntries(const PupilTally &totals)
{
    return {{
        {QStringLiteral("«5»"), totals.marks.f5},
        {QStringLiteral("«4»"), totals.marks.f4},
        {QStringLiteral("«3»"), totals.marks.f3},
        {QStringLiteral("«2»"), totals.marks.f2},
        {QStringLiteral("пропуски"), totals.missed},
    }};
}

// From nought in round steps to the first step at or over the tallest column.
struct TallyScale
{
    double step = 1;
    double high = 1;
};

TallyScale tallyScale(const TallyEntries &entries)
{
    qsizetype maximum = 0;
    for (const auto &entry : entries)
        maximum = std::max(maximum, entry.second);
    const double step = niceStep(double(maximum), 5);
    return {step, std::max(step, std::ceil(double(maximum) / step) * step)};
}

// The bar of `value` in the slot centred at `cx`, its number over it, its
// name under the plot: a narrow slot takes the smaller face, then the short form.
TallyColumn tallyColumn(const QString &text, qsizetype value, qreal cx, qreal slot, const QRectF &plot, double high,
                        const QFontMetricsF &lm, const QFontMetricsF &sm)
{
    const qreal barWidth = std::min<qreal>(slot * 0.6, 48);
    const qreal barTop = scaleY(plot, 0, high, double(value));
    TallyColumn column;
    column.bar = QRectF(cx - barWidth / 2, barTop, barWidth, plot.bottom() - barTop);
    column.value = placed(lm, QString::number(value),
                          QRectF(cx - slot / 2, barTop - lm.height() - 2, slot, lm.height()), Qt::AlignCenter);
    const QRectF under(cx - slot / 2, plot.bottom() + 4, slot, lm.height());
    column.smallFace = lm.horizontalAdvance(text) > slot;
    if (!column.smallFace) {
        column.name = placed(lm, text, under, Qt::AlignCenter);
    } else {
        column.name = placed(
            sm, sm.horizontalAdvance(text) <= slot ? text : sm.elidedText(text.left(4) + u'.', Qt::ElideRight, slot),
            under, Qt::AlignCenter);
    }
    return column;
}

} // namespace

TallyLayout tallyLayout(const QRectF &panel, const PupilTally &totals, const ChartFonts &f)
{
    TallyLayout out;
    out.caption = captionPlace(panel, QStringLiteral("Оценки и пропуски"), f);
    qreal y = panel.top() + captionHeight(f);
    const QFontMetricsF lm(f.label);
    const QFontMetricsF sm(f.small);
    const QString summary = QStringLiteral("оценок: %1, пропусков: %2").arg(totals.marks.marks()).arg(totals.missed);
    out.summary = placed(sm, sm.elidedText(summary, Qt::ElideRight, panel.width()),
                         QRectF(panel.left(), y, panel.width(), sm.height()), Qt::AlignLeft | Qt::AlignVCenter);
    y += sm.height() + 8;

    const TallyEntries entries = tallyEntries(totals);
    const auto [step, high] = tallyScale(entries);
    const qreal axisWidth = lm.horizontalAdvance(valueText(high)) + 10;
    const qreal top = y + lm.height() + 4;
    const QRectF plot(panel.left() + axisWidth, top, std::max<qreal>(10, panel.width() - axisWidth),
                      std::max<qreal>(10, panel.bottom() - lm.height() - 8 - top));
    out.plot = plot;
    for (double value = 0; value <= high + step / 2; value += step)
        out.ticks.append(leftTick(lm, scaleY(plot, 0, high, value), valueText(value), panel.left(), axisWidth));

    const qreal slot = plot.width() / qreal(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const qreal cx = plot.left() + slot * (qreal(i) + 0.5);
        out.columns.append(tallyColumn(entries[i].first, entries[i].second, cx, slot, plot, high, lm, sm));
    }
    // Missed lessons are no marks: a dotted line sets them apart.
    const qreal split = plot.left() + slot * 4;
    out.split = QLineF(QPointF(split, plot.top()), QPointF(split, plot.bottom() + lm.height() + 4));
    return out;
}

} // namespace monitor::chart::detail
