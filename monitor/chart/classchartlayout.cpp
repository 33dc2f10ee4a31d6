#include "monitor/chart/chartlayout.h"

#include "monitor/chart/chartlayoutparts.h"

#include <algorithm>

// The class chart: the pupils' bars and the tally of the sheet.
namespace monitor::chart {

using namespace detail;

namespace {

QString barName(const PupilBar &bar)
{
    return bar.name.isEmpty() ? QStringLiteral("№ %1").arg(bar.place) : bar.name;
}

QString notAssessedTag()
{
    return QStringLiteral("н/а");
}

// The bar, the tag, then the class line while the class has an average.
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
    bool reasonsAcross = true; // wrapped over their tags, at most two lines
    NameRoom names;
};

constexpr int kReasonFlags = Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap;

ColumnStyle columnStyle(qreal slot, bool valuesAcross, const NameRoom &names, const QMap<qsizetype, QString> &reasons,
                        const QFontMetricsF &lm, const QFontMetricsF &sm)
{
    ColumnStyle style;
    style.slot = slot;
    style.barWidth = std::min<qreal>(slot * 0.62, 56);
    style.tagLength = lm.horizontalAdvance(notAssessedTag()) + 8;
    style.tagsAcross = style.tagLength <= style.barWidth + 4;
    style.valuesAcross = valuesAcross;
    style.reasonsAcross = style.tagsAcross;
    for (const QString &reason : reasons) {
        const QRectF need = sm.boundingRect(QRectF(0, 0, slot - 4, 1000), kReasonFlags, reason);
        if (need.width() > slot - 4 + 0.5 || need.height() > 2 * sm.lineSpacing() + 1)
            style.reasonsAcross = false;
    }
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

// No value, so no bar that could read as a mark: a short tag standing on the
// axis, upright where the slot is too narrow for it, and over it the reason
// in words, wrapped across or upright reading upwards.
void placeNotAssessed(PupilColumn &column, const QString &reason, const QRectF &plot, const ColumnStyle &style,
                      const QFontMetricsF &lm, const QFontMetricsF &sm)
{
    const qreal cx = column.centre;
    const QSizeF box = style.tagsAcross ? QSizeF(style.tagLength, lm.height() + 2)
                                        : QSizeF(std::min(lm.height() + 2, style.slot - 2), style.tagLength);
    column.bar = QRectF(cx - box.width() / 2, plot.bottom() - box.height(), box.width(), box.height());
    column.tag = placed(lm, notAssessedTag(),
                        QRectF(-style.tagLength / 2, -lm.height() / 2 - 1, style.tagLength, lm.height() + 2),
                        Qt::AlignCenter, column.bar.center(), !style.tagsAcross);
    if (reason.isEmpty())
        return;
    const qreal room = column.bar.top() - 3 - plot.top();
    if (style.reasonsAcross) {
        const qreal height = std::min(room, 2 * sm.lineSpacing() + 1);
        column.reason =
            placed(sm, reason, QRectF(cx - style.slot / 2 + 2, column.bar.top() - 3 - height, style.slot - 4, height),
                   kReasonFlags);
    } else {
        column.reason =
            placed(sm, sm.elidedText(reason, Qt::ElideRight, room), QRectF(0, -sm.height() / 2, room, sm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, QPointF(cx, column.bar.top() - 3), true);
    }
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

QList<PupilColumn> pupilColumns(const ClassChart &chart, const QRectF &plot, const ColumnStyle &style,
                                const QFontMetricsF &lm, const QFontMetricsF &sm)
{
    QList<PupilColumn> columns;
    for (qsizetype i = 0; i < chart.bars.size(); ++i) {
        const PupilBar &bar = chart.bars.at(i);
        PupilColumn column;
        column.centre = plot.left() + style.slot * (qreal(i) + 0.5);
        column.assessed = bar.average.has_value();
        if (bar.average)
            placeAverage(column, *bar.average, plot, style, lm);
        else
            placeNotAssessed(column, chart.reasons.value(bar.place), plot, style, lm, sm);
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

// The class line from side to side of the plot, broken round every text on
// it and every tag's box, so that it crosses none.
QList<QLineF> classLineParts(const QRectF &plot, qreal y, const PupilBarsLayout &layout)
{
    QList<QRectF> texts;
    for (const PupilColumn &column : layout.columns) {
        for (const auto &text : {column.value, column.tag, column.reason}) {
            if (text)
                texts.append(text->ink);
        }
        if (!column.assessed)
            texts.append(column.bar);
    }
    if (layout.note)
        texts.append(layout.note->ink);
    // The gaps left to right, each 3 units wider than what it spares.
    QList<std::pair<qreal, qreal>> gaps;
    for (const QRectF &ink : std::as_const(texts)) {
        if (ink.top() - 2 <= y && y <= ink.bottom() + 2)
            gaps.append({ink.left() - 3, ink.right() + 3});
    }
    std::sort(gaps.begin(), gaps.end());
    QList<QLineF> parts;
    qreal x = plot.left();
    for (const auto &[from, to] : std::as_const(gaps)) {
        if (from > x)
            parts.append(QLineF(x, y, std::min(from, plot.right()), y));
        x = std::max(x, to);
    }
    if (x < plot.right())
        parts.append(QLineF(x, y, plot.right(), y));
    return parts;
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

    const QFontMetricsF sm(f.small);
    const ColumnStyle style = columnStyle(widths.slot, values.across, names, chart.reasons, lm, sm);
    out.tagsAcross = style.tagsAcross;
    out.columns = pupilColumns(chart, plot, style, lm, sm);
    out.classLine = classLine(plot, chart.classAverage);
    if (out.classLine)
        out.classLineParts = classLineParts(plot, *out.classLine, out);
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
