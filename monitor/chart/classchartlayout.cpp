#include "monitor/chart/chartlayout.h"

#include "monitor/chart/chartlayoutparts.h"

#include <algorithm>
#include <array>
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

QString notAssessedTag()
{
    return QStringLiteral("н/а");
}

// The bar, the hatch, then the class line while the class has an average.
LegendLayout pupilLegend(QPointF topLeft, qreal width, std::optional<double> classAverage, const QFont &font)
{
    QStringList texts = {QStringLiteral("средний балл ученика"), QStringLiteral("н/а — не аттестован")};
    if (classAverage)
        texts.append(QStringLiteral("по классу: ") + valueText(*classAverage));
    return legendLayout(topLeft, width, texts, font);
}

// Across the panel: the scale's texts, the plot with a slot per pupil, the
// texts of the grade bands on its right.
struct PupilWidths
{
    qreal axis = 0;
    qreal plot = 0;
    qreal bands = 0;
    qreal slot = 0;
};

PupilWidths pupilWidths(qreal panelWidth, qsizetype count, const ChartFonts &f)
{
    const QFontMetricsF lm(f.label);
    const QFontMetricsF sm(f.small);
    PupilWidths widths;
    for (const GradeBand &band : gradeBands())
        widths.bands = std::max(widths.bands, sm.horizontalAdvance(band.text));
    widths.bands += 12;
    widths.axis = lm.horizontalAdvance(QStringLiteral("2.5")) + 10;
    widths.plot = std::max<qreal>(10, panelWidth - widths.axis - widths.bands);
    widths.slot = widths.plot / qreal(std::max<qsizetype>(count, 1));
    return widths;
}

// The names under the bars: wrapped across while every name fits its slot,
// else upright, cut to a share of the panel's height.
struct NameRoom
{
    bool across = true;
    qreal height = 0; // the gaps over and under the names included
};

constexpr int kNameFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

NameRoom nameRoom(const QList<PupilBar> &bars, qreal slot, qreal panelHeight, const QFontMetricsF &lm)
{
    NameRoom room;
    for (const PupilBar &bar : bars) {
        const QRectF need = lm.boundingRect(QRectF(0, 0, slot - 4, 1000), kNameFlags, barName(bar));
        if (need.width() > slot - 4 + 0.5 || need.height() > 3 * lm.lineSpacing() + 1)
            room.across = false;
        room.height = std::max(room.height, need.height());
    }
    if (!room.across) {
        room.height = 0;
        for (const PupilBar &bar : bars)
            room.height = std::max(room.height, lm.horizontalAdvance(barName(bar)));
        room.height = std::min(room.height, panelHeight * 0.3);
    }
    room.height += 8;
    return room;
}

// The values stand across over their bars while they fit, else upright;
// `height` is the room above the top of the scale for the value of a bar at 5.
struct ValueRoom
{
    bool across = true;
    qreal height = 0;
};

ValueRoom valueRoom(const QList<PupilBar> &bars, qreal slot, const QFontMetricsF &lm)
{
    ValueRoom room;
    qreal length = 0;
    for (const PupilBar &bar : bars) {
        if (bar.average) {
            const qreal width = lm.horizontalAdvance(valueText(*bar.average));
            room.across = room.across && width <= slot - 2;
            length = std::max(length, width);
        }
    }
    room.height = room.across ? lm.height() : length + 2;
    return room;
}

// 2 to 5 in halves.
QList<ScaleTick> averageTicks(const QRectF &plot, qreal left, qreal axisWidth, const QFontMetricsF &lm)
{
    QList<ScaleTick> ticks;
    for (int step = 0; step <= 6; ++step) {
        const double value = kLowestAverage + 0.5 * step;
        ticks.append(
            leftTick(lm, scaleY(plot, kLowestAverage, kHighestAverage, value), valueText(value), left, axisWidth));
    }
    return ticks;
}

// What the columns share: their widths and which way their texts go.
struct ColumnStyle
{
    qreal slot = 0;
    qreal barWidth = 0;
    qreal tagLength = 0;
    bool tagsAcross = true;
    bool valuesAcross = true;
    NameRoom names;
};

ColumnStyle columnStyle(qreal slot, bool valuesAcross, const NameRoom &names, const QFontMetricsF &lm)
{
    ColumnStyle style;
    style.slot = slot;
    style.barWidth = std::min<qreal>(slot * 0.62, 56);
    style.tagLength = lm.horizontalAdvance(notAssessedTag()) + 8;
    style.tagsAcross = style.tagLength <= style.barWidth + 4;
    style.valuesAcross = valuesAcross;
    style.names = names;
    return style;
}

// The bar up to the average, its value across centred over it, or upright
// reading upwards from just over it.
void placeAverage(PupilColumn &column, double average, const QRectF &plot, const ColumnStyle &style,
                  const QFontMetricsF &lm)
{
    const qreal cx = column.centre;
    const qreal barTop = std::min(scaleY(plot, kLowestAverage, kHighestAverage, average), plot.bottom() - 2);
    column.bar = QRectF(cx - style.barWidth / 2, barTop, style.barWidth, plot.bottom() - barTop);
    const QString text = valueText(average);
    const QPointF at(cx, barTop - 2);
    const qreal width = lm.horizontalAdvance(text) + 4;
    if (style.valuesAcross) {
        column.value =
            placed(lm, text, QRectF(at.x() - width / 2, at.y() - lm.height(), width, lm.height()), Qt::AlignCenter);
    } else {
        column.value = placed(lm, text, QRectF(0, -lm.height() / 2, width, lm.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, at, true);
    }
}

// No value: the whole column hatched, so that no height reads as a mark, and
// the tag on it, upright where the bar is too narrow for it.
void placeNotAssessed(PupilColumn &column, const QRectF &plot, const ColumnStyle &style, const QFontMetricsF &lm)
{
    const qreal cx = column.centre;
    column.bar = QRectF(cx - style.barWidth / 2, plot.top(), style.barWidth, plot.height());
    const QPointF centre(cx, plot.top() + plot.height() * 0.3);
    column.tag = placed(lm, notAssessedTag(),
                        QRectF(-style.tagLength / 2, -lm.height() / 2 - 1, style.tagLength, lm.height() + 2),
                        Qt::AlignCenter, centre, !style.tagsAcross);
}

// Under the plot: wrapped across the slot, or upright and cut to the room.
TextPlace namePlace(const QString &name, qreal cx, const QRectF &plot, const ColumnStyle &style,
                    const QFontMetricsF &lm)
{
    if (style.names.across) {
        return placed(lm, name, QRectF(cx - style.slot / 2 + 2, plot.bottom() + 5, style.slot - 4, style.names.height),
                      kNameFlags);
    }
    const qreal length = style.names.height - 8;
    return placed(lm, lm.elidedText(name, Qt::ElideRight, length),
                  QRectF(-length, -lm.height() / 2, length, lm.height()), Qt::AlignRight | Qt::AlignVCenter,
                  QPointF(cx, plot.bottom() + 5), true);
}

QList<PupilColumn> pupilColumns(const QList<PupilBar> &bars, const QRectF &plot, const ColumnStyle &style,
                                const QFontMetricsF &lm)
{
    QList<PupilColumn> columns;
    for (qsizetype i = 0; i < bars.size(); ++i) {
        const PupilBar &bar = bars.at(i);
        PupilColumn column;
        column.centre = plot.left() + style.slot * (qreal(i) + 0.5);
        column.assessed = bar.average.has_value();
        if (bar.average)
            placeAverage(column, *bar.average, plot, style, lm);
        else
            placeNotAssessed(column, plot, style, lm);
        column.name = namePlace(barName(bar), column.centre, plot, style, lm);
        columns.append(column);
    }
    return columns;
}

// The class row divides by every pupil, those without marks too, so its
// average may lie under the scale: then the legend alone tells it.
std::optional<qreal> classLine(const QRectF &plot, std::optional<double> classAverage)
{
    if (classAverage && *classAverage >= kLowestAverage && *classAverage <= kHighestAverage)
        return scaleY(plot, kLowestAverage, kHighestAverage, *classAverage);
    return std::nullopt;
}

PupilBarsLayout pupilBarsLayout(const QRectF &panel, const ClassChart &chart, const ChartFonts &f)
{
    PupilBarsLayout out;
    out.caption = captionPlace(panel, QStringLiteral("Средний балл учащихся"), f);
    qreal y = panel.top() + captionHeight(f);
    out.legend = pupilLegend(QPointF(panel.left(), y), panel.width(), chart.classAverage, f.small);
    y += out.legend.height + 4;

    const QFontMetricsF lm(f.label);
    const PupilWidths widths = pupilWidths(panel.width(), chart.bars.size(), f);
    const NameRoom names = nameRoom(chart.bars, widths.slot, panel.height(), lm);
    const ValueRoom values = valueRoom(chart.bars, widths.slot, lm);
    out.namesAcross = names.across;
    out.valuesAcross = values.across;
    const qreal top = y + values.height + 4;
    const QRectF plot(panel.left() + widths.axis, top, widths.plot,
                      std::max<qreal>(10, panel.bottom() - names.height - top));
    out.plot = plot;

    out.bands = bandPlaces(plot, widths.bands, y, QFontMetricsF(f.small));
    out.ticks = averageTicks(plot, panel.left(), widths.axis, lm);
    if (chart.bars.isEmpty())
        out.note = notePlace(plot, QStringLiteral("Нет учащихся с двумя и более оценками"), f.label);

    const ColumnStyle style = columnStyle(widths.slot, values.across, names, lm);
    out.tagsAcross = style.tagsAcross;
    out.columns = pupilColumns(chart.bars, plot, style, lm);
    out.classLine = classLine(plot, chart.classAverage);
    return out;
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
