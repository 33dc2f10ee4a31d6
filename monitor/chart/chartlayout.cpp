#include "monitor/chart/chartlayout.h"

#include "monitor/numbertext.h"

#include <QFontMetricsF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace monitor::chart {

namespace {

QFont chartFont(int pixels, bool bold = false)
{
    // Substituted by Liberation Sans where Arial is missing: both carry Cyrillic.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString valueText(double value)
{
    return numberText(value).trimmed();
}

qreal scaleY(const QRectF &plot, double low, double high, double value)
{
    return plot.bottom() - (value - low) / (high - low) * plot.height();
}

// The letters of a single line, the line boxes of wrapped text.
QRectF inkOf(const QFontMetricsF &fm, const TextPlace &place)
{
    QRectF box = fm.boundingRect(place.rect, place.flags, place.text);
    if (!(place.flags & Qt::TextWordWrap)) {
        const QRectF letters = fm.tightBoundingRect(place.text);
        box = QRectF(box.left() + letters.left(), box.top() + fm.ascent() + letters.top(), letters.width(),
                     letters.height());
    }
    if (!place.origin)
        return box;
    QTransform frame;
    frame.translate(place.origin->x(), place.origin->y());
    if (place.upright)
        frame.rotate(-90);
    return frame.mapRect(box);
}

TextPlace placed(const QFontMetricsF &fm, const QString &text, const QRectF &rect, int flags,
                 std::optional<QPointF> origin = std::nullopt, bool upright = false)
{
    TextPlace place{text, rect, flags, origin, upright, {}};
    place.ink = inkOf(fm, place);
    return place;
}

TextPlace captionPlace(const QRectF &panel, const QString &text, const ChartFonts &f)
{
    const QFontMetricsF cm(f.caption);
    return placed(cm, cm.elidedText(text, Qt::ElideRight, panel.width()),
                  QRectF(panel.left(), panel.top(), panel.width(), cm.height()), Qt::AlignLeft | Qt::AlignVCenter);
}

// The height a caption takes with the gap under it.
qreal captionHeight(const ChartFonts &f)
{
    return QFontMetricsF(f.caption).height() + 4;
}

TextPlace notePlace(const QRectF &rect, const QString &text, const QFont &font)
{
    return placed(QFontMetricsF(font), text, rect, Qt::AlignCenter | Qt::TextWordWrap);
}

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

ChartFonts chartFonts()
{
    return {chartFont(18, true), chartFont(14), chartFont(14, true), chartFont(12), chartFont(11)};
}

LegendLayout legendLayout(QPointF topLeft, qreal width, const QStringList &texts, const QFont &font)
{
    const QFontMetricsF fm(font);
    const qreal sampleWidth = 22;
    const qreal lineHeight = fm.height() + 4;
    qreal x = topLeft.x();
    qreal y = topLeft.y();
    LegendLayout out;
    for (const QString &text : texts) {
        const qreal entryWidth = sampleWidth + 6 + fm.horizontalAdvance(text);
        if (x > topLeft.x() && x + entryWidth > topLeft.x() + width) {
            x = topLeft.x();
            y += lineHeight;
        }
        const QRectF sample(x, y + (fm.height() - 10) / 2, sampleWidth, 10);
        out.entries.append({sample,
                            placed(fm, text, QRectF(sample.right() + 6, y, entryWidth, fm.height()),
                                   Qt::AlignLeft | Qt::AlignVCenter)});
        x += entryWidth + 18;
    }
    out.height = y + lineHeight - topLeft.y();
    return out;
}

FrameLayout frameLayout(const QRectF &area, const ChartModel &model, const ChartFonts &fonts)
{
    FrameLayout out;
    const QRectF inner = area.adjusted(16, 12, -16, -12);
    qreal y = inner.top();
    const QFontMetricsF tm(fonts.title);
    out.title = placed(tm, tm.elidedText(model.title, Qt::ElideRight, inner.width()),
                       QRectF(inner.left(), y, inner.width(), tm.height()), Qt::AlignCenter);
    y += tm.height() + 2;
    if (!model.subtitle.isEmpty()) {
        const QFontMetricsF sm(fonts.subtitle);
        out.subtitle = placed(sm, sm.elidedText(model.subtitle, Qt::ElideRight, inner.width()),
                              QRectF(inner.left(), y, inner.width(), sm.height()), Qt::AlignCenter);
        y += sm.height();
    }
    y += 10;
    out.content = QRectF(inner.left(), y, inner.width(), std::max<qreal>(0, inner.bottom() - y));
    if (model.isEmpty())
        out.note = notePlace(out.content, model.note, fonts.subtitle);
    return out;
}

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
