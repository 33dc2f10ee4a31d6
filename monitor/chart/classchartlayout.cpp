#include "monitor/chart/chartlayout.h"

#include "monitor/chart/chartlayoutparts.h"

#include <algorithm>
#include <cmath>

// The class chart: the pupils' bars and the tally of the sheet.
namespace monitor::chart {

using namespace detail;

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

QString barName(const PupilBar &bar)
{
    return bar.name.isEmpty() ? QStringLiteral("№ %1").arg(bar.place) : bar.name;
}

PupilBarsLayout pupilBarsLayout(const QRectF &panel, const ClassChart &chart, const ChartFonts &f)
{
    PupilBarsLayout out;
    out.caption = captionPlace(panel, QStringLiteral("Средний балл учащихся"), f);
    qreal y = panel.top() + captionHeight(f);

    QStringList legend = {QStringLiteral("средний балл ученика"), QStringLiteral("н/а — не аттестован")};
    if (chart.classAverage)
        legend.append(QStringLiteral("по классу: ") + valueText(*chart.classAverage));
    out.legend = legendLayout(QPointF(panel.left(), y), panel.width(), legend, f.small);
    y += out.legend.height + 4;

    const QFontMetricsF lm(f.label);
    const QFontMetricsF sm(f.small);
    qreal bandWidth = 0;
    for (const GradeBand &band : gradeBands())
        bandWidth = std::max(bandWidth, sm.horizontalAdvance(band.text));
    bandWidth += 12;
    const qreal axisWidth = lm.horizontalAdvance(QStringLiteral("2.5")) + 10;
    const qreal plotLeft = panel.left() + axisWidth;
    const qreal plotWidth = std::max<qreal>(10, panel.width() - axisWidth - bandWidth);
    const qsizetype count = chart.bars.size();
    const qreal slot = plotWidth / qreal(std::max<qsizetype>(count, 1));

    // Names under the bars: wrapped across while every name fits its slot, else upright.
    qreal namesHeight = 0;
    const int wrapFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    for (const PupilBar &bar : chart.bars) {
        const QRectF need = lm.boundingRect(QRectF(0, 0, slot - 4, 1000), wrapFlags, barName(bar));
        if (need.width() > slot - 4 + 0.5 || need.height() > 3 * lm.lineSpacing() + 1)
            out.namesAcross = false;
        namesHeight = std::max(namesHeight, need.height());
    }
    if (!out.namesAcross) {
        namesHeight = 0;
        for (const PupilBar &bar : chart.bars)
            namesHeight = std::max(namesHeight, lm.horizontalAdvance(barName(bar)));
        namesHeight = std::min(namesHeight, panel.height() * 0.3);
    }
    namesHeight += 8;

    // The values stand across over their bars while they fit, else upright;
    // room above the top of the scale for the value of a bar at 5.
    qreal valueLength = 0;
    for (const PupilBar &bar : chart.bars) {
        if (bar.average) {
            const qreal width = lm.horizontalAdvance(valueText(*bar.average));
            out.valuesAcross = out.valuesAcross && width <= slot - 2;
            valueLength = std::max(valueLength, width);
        }
    }
    const qreal top = y + (out.valuesAcross ? lm.height() : valueLength + 2) + 4;
    const QRectF plot(plotLeft, top, plotWidth, std::max<qreal>(10, panel.bottom() - namesHeight - top));
    out.plot = plot;

    // The grade bands, carried on under their texts.
    for (const GradeBand &band : gradeBands()) {
        const qreal bandTop = scaleY(plot, kLowestAverage, kHighestAverage, band.upper);
        const qreal bandBottom = scaleY(plot, kLowestAverage, kHighestAverage, band.lower);
        BandPlace place{QRectF(plot.left(), bandTop, plot.width() + bandWidth, bandBottom - bandTop), {}};
        if (place.strip.height() >= sm.height() - 3) {
            place.text = placed(sm, band.text, QRectF(plot.right() + 6, bandTop, bandWidth - 6, place.strip.height()),
                                Qt::AlignLeft | Qt::AlignVCenter);
        }
        out.bands.append(place);
    }

    for (int step = 0; step <= 6; ++step) {
        const double value = kLowestAverage + 0.5 * step;
        const qreal ty = scaleY(plot, kLowestAverage, kHighestAverage, value);
        out.ticks.append(
            {ty,
             placed(lm, valueText(value), QRectF(panel.left(), ty - lm.height() / 2, axisWidth - 8, lm.height()),
                    Qt::AlignRight | Qt::AlignVCenter)});
    }

    if (count == 0)
        out.note = notePlace(plot, QStringLiteral("Нет учащихся с двумя и более оценками"), f.label);

    const qreal barWidth = std::min<qreal>(slot * 0.62, 56);
    const QString notAssessed = QStringLiteral("н/а");
    const qreal tagLength = lm.horizontalAdvance(notAssessed) + 8;
    out.tagsAcross = tagLength <= barWidth + 4;
    for (qsizetype i = 0; i < count; ++i) {
        const PupilBar &bar = chart.bars.at(i);
        PupilColumn column;
        column.centre = plot.left() + slot * (qreal(i) + 0.5);
        const qreal cx = column.centre;
        column.assessed = bar.average.has_value();
        if (bar.average) {
            const qreal barTop =
                std::min(scaleY(plot, kLowestAverage, kHighestAverage, *bar.average), plot.bottom() - 2);
            column.bar = QRectF(cx - barWidth / 2, barTop, barWidth, plot.bottom() - barTop);
            // Across centred over the bar, or upright reading upwards from just over it.
            const QString text = valueText(*bar.average);
            const QPointF at(cx, barTop - 2);
            const qreal width = lm.horizontalAdvance(text) + 4;
            if (out.valuesAcross) {
                column.value = placed(lm, text, QRectF(at.x() - width / 2, at.y() - lm.height(), width, lm.height()),
                                      Qt::AlignCenter);
            } else {
                column.value = placed(lm, text, QRectF(0, -lm.height() / 2, width, lm.height()),
                                      Qt::AlignLeft | Qt::AlignVCenter, at, true);
            }
        } else {
            // No value: the whole column hatched, so that no height reads as a mark.
            column.bar = QRectF(cx - barWidth / 2, plot.top(), barWidth, plot.height());
            // The tag upright where the bar is too narrow for it.
            const QPointF centre(cx, plot.top() + plot.height() * 0.3);
            column.tag =
                placed(lm, notAssessed, QRectF(-tagLength / 2, -lm.height() / 2 - 1, tagLength, lm.height() + 2),
                       Qt::AlignCenter, centre, !out.tagsAcross);
        }

        const QString name = barName(bar);
        if (out.namesAcross) {
            column.name =
                placed(lm, name, QRectF(cx - slot / 2 + 2, plot.bottom() + 5, slot - 4, namesHeight), wrapFlags);
        } else {
            const qreal length = namesHeight - 8;
            column.name = placed(lm, lm.elidedText(name, Qt::ElideRight, length),
                                 QRectF(-length, -lm.height() / 2, length, lm.height()),
                                 Qt::AlignRight | Qt::AlignVCenter, QPointF(cx, plot.bottom() + 5), true);
        }
        out.columns.append(column);
    }

    // The class row divides by every pupil, those without marks too, so its
    // average may lie under the scale: then the legend alone tells it.
    if (chart.classAverage && *chart.classAverage >= kLowestAverage && *chart.classAverage <= kHighestAverage)
        out.classLine = scaleY(plot, kLowestAverage, kHighestAverage, *chart.classAverage);
    return out;
}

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

    const std::pair<QString, qsizetype> columns[] = {
        {QStringLiteral("«5»"), totals.marks.f5},    {QStringLiteral("«4»"), totals.marks.f4},
        {QStringLiteral("«3»"), totals.marks.f3},    {QStringLiteral("«2»"), totals.marks.f2},
        {QStringLiteral("пропуски"), totals.missed},
    };
    qsizetype maximum = 0;
    for (const auto &column : columns)
        maximum = std::max(maximum, column.second);
    const double step = niceStep(double(maximum), 5);
    const double high = std::max(step, std::ceil(double(maximum) / step) * step);

    const qreal axisWidth = lm.horizontalAdvance(valueText(high)) + 10;
    const qreal top = y + lm.height() + 4;
    const QRectF plot(panel.left() + axisWidth, top, std::max<qreal>(10, panel.width() - axisWidth),
                      std::max<qreal>(10, panel.bottom() - lm.height() - 8 - top));
    out.plot = plot;

    for (double value = 0; value <= high + step / 2; value += step) {
        const qreal ty = scaleY(plot, 0, high, value);
        out.ticks.append(
            {ty,
             placed(lm, valueText(value), QRectF(panel.left(), ty - lm.height() / 2, axisWidth - 8, lm.height()),
                    Qt::AlignRight | Qt::AlignVCenter)});
    }

    const qreal slot = plot.width() / qreal(std::size(columns));
    const qreal barWidth = std::min<qreal>(slot * 0.6, 48);
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        const auto &[text, value] = columns[i];
        const qreal cx = plot.left() + slot * (qreal(i) + 0.5);
        const qreal barTop = scaleY(plot, 0, high, double(value));
        TallyColumn column;
        column.bar = QRectF(cx - barWidth / 2, barTop, barWidth, plot.bottom() - barTop);
        column.value = placed(lm, QString::number(value),
                              QRectF(cx - slot / 2, barTop - lm.height() - 2, slot, lm.height()), Qt::AlignCenter);
        // A narrow slot takes the smaller face, then the short form.
        const QRectF under(cx - slot / 2, plot.bottom() + 4, slot, lm.height());
        column.smallFace = lm.horizontalAdvance(text) > slot;
        if (!column.smallFace) {
            column.name = placed(lm, text, under, Qt::AlignCenter);
        } else {
            column.name = placed(
                sm,
                sm.horizontalAdvance(text) <= slot ? text : sm.elidedText(text.left(4) + u'.', Qt::ElideRight, slot),
                under, Qt::AlignCenter);
        }
        out.columns.append(column);
    }
    // Missed lessons are no marks: a dotted line sets them apart.
    const qreal split = plot.left() + slot * 4;
    out.split = QLineF(QPointF(split, plot.top()), QPointF(split, plot.bottom() + lm.height() + 4));
    return out;
}

} // namespace

ClassChartLayout classChartLayout(const QRectF &content, const ClassChart &chart, const ChartFonts &fonts)
{
    // The pupils' bars on the left, the tally of the whole sheet on the right.
    const qreal gap = 28;
    const qreal rightWidth = std::clamp<qreal>(content.width() * 0.3, 200, 360);
    const QRectF left(content.left(), content.top(), std::max<qreal>(10, content.width() - rightWidth - gap),
                      content.height());
    const QRectF right(left.right() + gap, content.top(), rightWidth, content.height());
    return {pupilBarsLayout(left, chart, fonts), tallyLayout(right, chart.totals, fonts)};
}

} // namespace monitor::chart
