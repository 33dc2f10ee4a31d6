#include "monitor/chart/chartpainter.h"

#include "monitor/numbertext.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace monitor::chart {

namespace {

const QColor kText(33, 33, 33);
const QColor kMuted(105, 105, 105);
const QColor kAxis(80, 80, 80);
const QColor kGridLine(0, 0, 0, 38);
const QColor kAverageColor(36, 78, 150);
const QColor kSuccessColor(46, 125, 50);
const QColor kQualityColor(219, 110, 0);
const QColor kClassLineColor(183, 28, 28);
const QColor kNotAssessedFill(190, 190, 190, 110);
const QColor kNotAssessedLine(125, 125, 125);

QFont chartFont(int pixels, bool bold = false)
{
    // Substituted by Liberation Sans where Arial is missing: both carry Cyrillic.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

struct Fonts
{
    QFont title = chartFont(18, true);
    QFont subtitle = chartFont(14);
    QFont caption = chartFont(14, true);
    QFont label = chartFont(12);
    QFont small = chartFont(11);
};

QString valueText(double value)
{
    return numberText(value).trimmed();
}

qreal scaleY(const QRectF &plot, double low, double high, double value)
{
    return plot.bottom() - (value - low) / (high - low) * plot.height();
}

QPen linePen(const QColor &color, qreal width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(color, width, style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Diagonal lines drawn in logical units, so the hatch looks alike on screen and paper.
void fillHatched(QPainter &p, const QRectF &rect)
{
    p.save();
    p.fillRect(rect, kNotAssessedFill);
    p.setClipRect(rect, Qt::IntersectClip);
    p.setPen(linePen(kNotAssessedLine, 1));
    for (qreal x = rect.left() - rect.height(); x < rect.right(); x += 7)
        p.drawLine(QPointF(x, rect.bottom()), QPointF(x + rect.height(), rect.top()));
    p.restore();
    p.setPen(linePen(kNotAssessedLine, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect);
}

enum class Marker { Circle, Square, Triangle };

void drawMarker(QPainter &p, QPointF at, Marker marker, const QColor &color)
{
    const qreal r = 4.5;
    p.setPen(linePen(Qt::white, 1.2));
    p.setBrush(color);
    switch (marker) {
    case Marker::Circle:
        p.drawEllipse(at, r, r);
        break;
    case Marker::Square:
        p.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
        break;
    case Marker::Triangle: {
        const QPointF points[] = {
            {at.x(), at.y() - r - 1}, {at.x() + r + 0.5, at.y() + r}, {at.x() - r - 0.5, at.y() + r}};
        p.drawPolygon(points, 3);
        break;
    }
    }
}

// One entry of a legend: a sample 22 units wide and its text.
struct LegendEntry
{
    std::function<void(QPainter &, const QRectF &)> sample;
    QString text;
};

// Draws the entries left to right from `topLeft`, wrapping within `width`;
// returns the height used.
qreal drawLegend(QPainter &p, QPointF topLeft, qreal width, const QList<LegendEntry> &entries, const QFont &font)
{
    const QFontMetricsF fm(font);
    const qreal sampleWidth = 22;
    const qreal lineHeight = fm.height() + 4;
    qreal x = topLeft.x();
    qreal y = topLeft.y();
    p.setFont(font);
    for (const LegendEntry &entry : entries) {
        const qreal entryWidth = sampleWidth + 6 + fm.horizontalAdvance(entry.text);
        if (x > topLeft.x() && x + entryWidth > topLeft.x() + width) {
            x = topLeft.x();
            y += lineHeight;
        }
        const QRectF sample(x, y + (fm.height() - 10) / 2, sampleWidth, 10);
        p.save();
        entry.sample(p, sample);
        p.restore();
        p.setPen(kText);
        p.drawText(QRectF(sample.right() + 6, y, entryWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   entry.text);
        x += entryWidth + 18;
    }
    return y + lineHeight - topLeft.y();
}

// Title lines centred at the top; returns what is left under them.
QRectF paintTitles(QPainter &p, const QRectF &area, const ChartModel &model, const Fonts &f)
{
    qreal y = area.top();
    const QFontMetricsF tm(f.title);
    p.setPen(kText);
    p.setFont(f.title);
    p.drawText(QRectF(area.left(), y, area.width(), tm.height()), Qt::AlignCenter,
               tm.elidedText(model.title, Qt::ElideRight, area.width()));
    y += tm.height() + 2;
    if (!model.subtitle.isEmpty()) {
        const QFontMetricsF sm(f.subtitle);
        p.setPen(kMuted);
        p.setFont(f.subtitle);
        p.drawText(QRectF(area.left(), y, area.width(), sm.height()), Qt::AlignCenter,
                   sm.elidedText(model.subtitle, Qt::ElideRight, area.width()));
        y += sm.height();
    }
    y += 10;
    return QRectF(area.left(), y, area.width(), std::max<qreal>(0, area.bottom() - y));
}

qreal drawCaption(QPainter &p, const QRectF &panel, const QString &text, const Fonts &f)
{
    const QFontMetricsF cm(f.caption);
    p.setPen(kText);
    p.setFont(f.caption);
    p.drawText(QRectF(panel.left(), panel.top(), panel.width(), cm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               cm.elidedText(text, Qt::ElideRight, panel.width()));
    return cm.height() + 4;
}

void drawNote(QPainter &p, const QRectF &rect, const QString &text, const QFont &font)
{
    p.setPen(kMuted);
    p.setFont(font);
    p.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, text);
}

void drawAxes(QPainter &p, const QRectF &plot, bool rightAxis)
{
    p.setPen(linePen(kAxis, 1));
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    if (rightAxis)
        p.drawLine(plot.bottomRight(), plot.topRight());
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

QColor bandColor(qsizetype index)
{
    // From "2 неуд." up: reds, yellows, blues and greens, two shades alternating within each group.
    static const QColor colors[] = {
        {246, 199, 195}, {250, 221, 217},                  // 2, 2(+)
        {255, 236, 170}, {255, 243, 200}, {255, 236, 170}, // 3(-), 3, 3(+)
        {204, 224, 245}, {222, 235, 250}, {204, 224, 245}, // 4(-), 4, 4(+)
        {200, 232, 202}, {180, 222, 184}, {200, 232, 202}, // 5, 5(-), 5(+)
    };
    return colors[std::clamp<qsizetype>(index, 0, std::size(colors) - 1)];
}

QString barName(const PupilBar &bar)
{
    return bar.name.isEmpty() ? QStringLiteral("№ %1").arg(bar.place) : bar.name;
}

void paintPupilBars(QPainter &p, const QRectF &panel, const ClassChart &chart, const Fonts &f)
{
    constexpr double kLow = 2;
    constexpr double kHigh = 5;
    qreal y = panel.top() + drawCaption(p, panel, QStringLiteral("Средний балл учащихся"), f);

    QList<LegendEntry> legend;
    legend.append(
        {[](QPainter &q, const QRectF &r) { q.fillRect(r, kAverageColor); }, QStringLiteral("средний балл ученика")});
    legend.append({[](QPainter &q, const QRectF &r) { fillHatched(q, r); }, QStringLiteral("н/а — не аттестован")});
    if (chart.classAverage) {
        legend.append({[](QPainter &q, const QRectF &r) {
                           q.setPen(linePen(kClassLineColor, 2, Qt::DashLine));
                           q.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
                       },
                       QStringLiteral("по классу: ") + valueText(*chart.classAverage)});
    }
    y += drawLegend(p, QPointF(panel.left(), y), panel.width(), legend, f.small) + 4;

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
    bool across = true;
    qreal namesHeight = 0;
    const int wrapFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    for (const PupilBar &bar : chart.bars) {
        const QRectF need = lm.boundingRect(QRectF(0, 0, slot - 4, 1000), wrapFlags, barName(bar));
        if (need.width() > slot - 4 + 0.5 || need.height() > 3 * lm.lineSpacing() + 1)
            across = false;
        namesHeight = std::max(namesHeight, need.height());
    }
    if (!across) {
        namesHeight = 0;
        for (const PupilBar &bar : chart.bars)
            namesHeight = std::max(namesHeight, lm.horizontalAdvance(barName(bar)));
        namesHeight = std::min(namesHeight, panel.height() * 0.3);
    }
    namesHeight += 8;

    // The values stand across over their bars while they fit, else upright;
    // room above the top of the scale for the value of a bar at 5.
    bool valuesAcross = true;
    qreal valueLength = 0;
    for (const PupilBar &bar : chart.bars) {
        if (bar.average) {
            const qreal width = lm.horizontalAdvance(valueText(*bar.average));
            valuesAcross = valuesAcross && width <= slot - 2;
            valueLength = std::max(valueLength, width);
        }
    }
    const qreal top = y + (valuesAcross ? lm.height() : valueLength + 2) + 4;
    const QRectF plot(plotLeft, top, plotWidth, std::max<qreal>(10, panel.bottom() - namesHeight - top));

    // The grade bands, carried on under their labels.
    const QList<GradeBand> &bands = gradeBands();
    for (qsizetype i = 0; i < bands.size(); ++i) {
        const GradeBand &band = bands.at(i);
        const qreal bandTop = scaleY(plot, kLow, kHigh, band.upper);
        const qreal bandBottom = scaleY(plot, kLow, kHigh, band.lower);
        const QRectF strip(plot.left(), bandTop, plot.width() + bandWidth, bandBottom - bandTop);
        p.fillRect(strip, bandColor(i));
        if (strip.height() >= sm.height() - 3) {
            p.setPen(kText);
            p.setFont(f.small);
            p.drawText(QRectF(plot.right() + 6, bandTop, bandWidth - 6, strip.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, band.text);
        }
    }

    // Scale 2 to 5 in halves.
    p.setFont(f.label);
    for (int step = 0; step <= 6; ++step) {
        const double value = kLow + 0.5 * step;
        const qreal ty = scaleY(plot, kLow, kHigh, value);
        p.setPen(linePen(kGridLine, 1));
        p.drawLine(QPointF(plot.left(), ty), QPointF(plot.right(), ty));
        p.setPen(linePen(kAxis, 1));
        p.drawLine(QPointF(plot.left() - 4, ty), QPointF(plot.left(), ty));
        p.setPen(kText);
        p.drawText(QRectF(panel.left(), ty - lm.height() / 2, axisWidth - 8, lm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, valueText(value));
    }

    if (count == 0)
        drawNote(p, plot, QStringLiteral("Нет учащихся с двумя и более оценками"), f.label);

    const qreal barWidth = std::min<qreal>(slot * 0.62, 56);
    const auto barCentre = [&plot, slot](qsizetype i) { return plot.left() + slot * (qreal(i) + 0.5); };
    // Draws a text across at `at`, or upright reading upwards from it.
    const auto drawValue = [&p, &lm](QPointF at, const QString &text, bool across) {
        const qreal width = lm.horizontalAdvance(text) + 4;
        if (across) {
            p.drawText(QRectF(at.x() - width / 2, at.y() - lm.height(), width, lm.height()), Qt::AlignCenter, text);
            return;
        }
        p.save();
        p.translate(at);
        p.rotate(-90);
        p.drawText(QRectF(0, -lm.height() / 2, width, lm.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        p.restore();
    };
    p.setFont(f.label);
    for (qsizetype i = 0; i < count; ++i) {
        const PupilBar &bar = chart.bars.at(i);
        const qreal cx = barCentre(i);
        if (bar.average) {
            const qreal barTop = std::min(scaleY(plot, kLow, kHigh, *bar.average), plot.bottom() - 2);
            p.fillRect(QRectF(cx - barWidth / 2, barTop, barWidth, plot.bottom() - barTop), kAverageColor);
            p.setPen(kText);
            drawValue(QPointF(cx, barTop - 2), valueText(*bar.average), valuesAcross);
        } else {
            // No value: the whole column hatched, so that no height reads as a mark.
            fillHatched(p, QRectF(cx - barWidth / 2, plot.top(), barWidth, plot.height()));
        }

        p.setPen(kText);
        const QString name = barName(bar);
        if (across) {
            p.drawText(QRectF(cx - slot / 2 + 2, plot.bottom() + 5, slot - 4, namesHeight), wrapFlags, name);
        } else {
            const qreal length = namesHeight - 8;
            p.save();
            p.translate(cx, plot.bottom() + 5);
            p.rotate(-90);
            p.drawText(QRectF(-length, -lm.height() / 2, length, lm.height()), Qt::AlignRight | Qt::AlignVCenter,
                       lm.elidedText(name, Qt::ElideRight, length));
            p.restore();
        }
    }

    // The class row divides by every pupil, those without marks too, so its
    // average may lie under the scale: then the legend alone tells it.
    if (chart.classAverage && *chart.classAverage >= kLow && *chart.classAverage <= kHigh) {
        const qreal ly = scaleY(plot, kLow, kHigh, *chart.classAverage);
        p.setPen(linePen(kClassLineColor, 2, Qt::DashLine));
        p.drawLine(QPointF(plot.left(), ly), QPointF(plot.right(), ly));
    }

    // The not-assessed tags over everything, upright where a bar is too narrow for them.
    const QString notAssessed = QStringLiteral("н/а");
    const qreal tagLength = lm.horizontalAdvance(notAssessed) + 8;
    const bool tagsAcross = tagLength <= barWidth + 4;
    for (qsizetype i = 0; i < count; ++i) {
        if (chart.bars.at(i).average)
            continue;
        const QPointF centre(barCentre(i), plot.top() + plot.height() * 0.3);
        const QRectF tag(-tagLength / 2, -lm.height() / 2 - 1, tagLength, lm.height() + 2);
        p.save();
        p.translate(centre);
        if (!tagsAcross)
            p.rotate(-90);
        p.fillRect(tag, Qt::white);
        p.setPen(kText);
        p.drawText(tag, Qt::AlignCenter, notAssessed);
        p.restore();
    }
    drawAxes(p, plot, false);
}

void paintDistribution(QPainter &p, const QRectF &panel, const PupilTally &totals, const Fonts &f)
{
    qreal y = panel.top() + drawCaption(p, panel, QStringLiteral("Оценки и пропуски"), f);
    const QFontMetricsF lm(f.label);
    const QFontMetricsF sm(f.small);
    p.setPen(kMuted);
    p.setFont(f.small);
    const QString summary = QStringLiteral("оценок: %1, пропусков: %2").arg(totals.marks.marks()).arg(totals.missed);
    p.drawText(QRectF(panel.left(), y, panel.width(), sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               sm.elidedText(summary, Qt::ElideRight, panel.width()));
    y += sm.height() + 8;

    struct Column
    {
        QString text;
        qsizetype value;
        QColor color;
    };
    const Column columns[] = {
        {QStringLiteral("«5»"), totals.marks.f5, kSuccessColor},
        {QStringLiteral("«4»"), totals.marks.f4, kAverageColor},
        {QStringLiteral("«3»"), totals.marks.f3, QColor(240, 170, 0)},
        {QStringLiteral("«2»"), totals.marks.f2, QColor(198, 40, 40)},
        {QStringLiteral("пропуски"), totals.missed, QColor(117, 117, 117)},
    };
    qsizetype maximum = 0;
    for (const Column &column : columns)
        maximum = std::max(maximum, column.value);
    const double step = niceStep(double(maximum), 5);
    const double high = std::max(step, std::ceil(double(maximum) / step) * step);

    const qreal axisWidth = lm.horizontalAdvance(valueText(high)) + 10;
    const qreal top = y + lm.height() + 4;
    const QRectF plot(panel.left() + axisWidth, top, std::max<qreal>(10, panel.width() - axisWidth),
                      std::max<qreal>(10, panel.bottom() - lm.height() - 8 - top));

    p.setFont(f.label);
    for (double value = 0; value <= high + step / 2; value += step) {
        const qreal ty = scaleY(plot, 0, high, value);
        p.setPen(linePen(kGridLine, 1));
        p.drawLine(QPointF(plot.left(), ty), QPointF(plot.right(), ty));
        p.setPen(kText);
        p.drawText(QRectF(panel.left(), ty - lm.height() / 2, axisWidth - 8, lm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, valueText(value));
    }

    const qreal slot = plot.width() / qreal(std::size(columns));
    const qreal barWidth = std::min<qreal>(slot * 0.6, 48);
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        const Column &column = columns[i];
        const qreal cx = plot.left() + slot * (qreal(i) + 0.5);
        const qreal barTop = scaleY(plot, 0, high, double(column.value));
        const QRectF rect(cx - barWidth / 2, barTop, barWidth, plot.bottom() - barTop);
        p.fillRect(rect, column.color);
        p.setPen(kText);
        p.setFont(f.label);
        p.drawText(QRectF(cx - slot / 2, barTop - lm.height() - 2, slot, lm.height()), Qt::AlignCenter,
                   QString::number(column.value));
        // A narrow slot takes the smaller face, then the short form.
        const QRectF under(cx - slot / 2, plot.bottom() + 4, slot, lm.height());
        if (lm.horizontalAdvance(column.text) <= slot) {
            p.drawText(under, Qt::AlignCenter, column.text);
        } else {
            p.setFont(f.small);
            p.drawText(under, Qt::AlignCenter,
                       sm.horizontalAdvance(column.text) <= slot
                           ? column.text
                           : sm.elidedText(column.text.left(4) + u'.', Qt::ElideRight, slot));
        }
    }
    // Missed lessons are no marks: a dotted line sets them apart.
    const qreal split = plot.left() + slot * 4;
    p.setPen(linePen(kAxis, 1, Qt::DotLine));
    p.drawLine(QPointF(split, plot.top()), QPointF(split, plot.bottom() + lm.height() + 4));
    drawAxes(p, plot, false);
}

void paintClassChart(QPainter &p, const QRectF &content, const ClassChart &chart, const Fonts &f)
{
    const qreal gap = 28;
    const qreal rightWidth = std::clamp<qreal>(content.width() * 0.3, 200, 360);
    const QRectF left(content.left(), content.top(), std::max<qreal>(10, content.width() - rightWidth - gap),
                      content.height());
    const QRectF right(left.right() + gap, content.top(), rightWidth, content.height());
    paintPupilBars(p, left, chart, f);
    paintDistribution(p, right, chart.totals, f);
}

struct PointLabel
{
    QRectF rect;        // where it goes by preference
    QRectF alternative; // on the other side of its point
    QString text;
    QColor color;
};

// Places the labels of one year in turn where they cover neither a point
// nor a label placed before: the preferred side, the other side, or else
// moved down past what is in the way; always within the plot.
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

void paintTeacherChart(QPainter &p, const QRectF &content, const TeacherChart &chart, const Fonts &f)
{
    struct Series
    {
        std::optional<double> YearPoint::*value;
        bool percent;
        Marker marker;
        QColor color;
        QString text;
    };
    const Series series[] = {
        {&YearPoint::average, false, Marker::Circle, kAverageColor,
         QStringLiteral("Рейтинг учебных достижений (средний балл, левая шкала)")},
        {&YearPoint::success, true, Marker::Square, kSuccessColor,
         QStringLiteral("Процент успеваемости (правая шкала)")},
        {&YearPoint::quality, true, Marker::Triangle, kQualityColor,
         QStringLiteral("Процент качества знаний (правая шкала)")},
    };
    QList<LegendEntry> legend;
    for (const Series &s : series) {
        legend.append({[s](QPainter &q, const QRectF &r) {
                           q.setPen(linePen(s.color, 2.5));
                           q.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
                           drawMarker(q, r.center(), s.marker, s.color);
                       },
                       s.text});
    }
    qreal y = content.top() + drawLegend(p, content.topLeft(), content.width(), legend, f.label) + 8;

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

    // Both scales in five steps, so they share the grid lines.
    p.setFont(f.label);
    for (int step = 0; step <= 5; ++step) {
        const qreal ty = plot.bottom() - plot.height() * step / 5;
        p.setPen(linePen(kGridLine, 1));
        p.drawLine(QPointF(plot.left(), ty), QPointF(plot.right(), ty));
        p.setPen(kText);
        p.drawText(
            QRectF(content.left() + captionWidth, ty - lm.height() / 2, leftAxis - captionWidth - 8, lm.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(step));
        p.drawText(QRectF(plot.right() + 8, ty - lm.height() / 2, rightAxis - captionWidth - 8, lm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::number(step * 20) + QStringLiteral(" %"));
    }
    const auto drawUpright = [&p, &lm, &plot](qreal x, const QString &text, const QColor &color) {
        p.save();
        p.setPen(color);
        p.translate(x, plot.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-plot.height() / 2, -lm.height() / 2, plot.height(), lm.height()), Qt::AlignCenter,
                   lm.elidedText(text, Qt::ElideRight, plot.height()));
        p.restore();
    };
    drawUpright(content.left() + lm.height() / 2, QStringLiteral("средний балл"), kAverageColor);
    drawUpright(content.right() - lm.height() / 2, QStringLiteral("процент"), kText);
    drawAxes(p, plot, true);

    const qsizetype count = chart.points.size();
    const qreal slot = plot.width() / qreal(std::max<qsizetype>(count, 1));
    const auto xOf = [&plot, slot](qsizetype i) { return plot.left() + slot * (qreal(i) + 0.5); };
    const auto yOf = [&plot](const Series &s, double value) {
        return s.percent ? scaleY(plot, 0, 100, value) : scaleY(plot, 0, 5, value);
    };

    for (qsizetype i = 0; i < count; ++i) {
        const YearPoint &point = chart.points.at(i);
        p.setPen(kText);
        p.setFont(f.label);
        p.drawText(QRectF(xOf(i) - slot / 2, plot.bottom() + 4, slot, lm.height()), Qt::AlignCenter,
                   lm.elidedText(point.year, Qt::ElideRight, slot));
        if (!point.average && !point.success && !point.quality) {
            p.setPen(kMuted);
            p.setFont(f.small);
            p.drawText(QRectF(xOf(i) - slot / 2, plot.bottom() + 4 + lm.height(), slot, sm.height()), Qt::AlignCenter,
                       sm.elidedText(QStringLiteral("нет оценок"), Qt::ElideRight, slot));
        }
    }

    // Lines join neighbouring rows that both have a value: a row without marks breaks them.
    for (const Series &s : series) {
        p.setPen(linePen(s.color, 2.5));
        for (qsizetype i = 1; i < count; ++i) {
            const auto &from = chart.points.at(i - 1).*(s.value);
            const auto &to = chart.points.at(i).*(s.value);
            if (from && to)
                p.drawLine(QPointF(xOf(i - 1), yOf(s, *from)), QPointF(xOf(i), yOf(s, *to)));
        }
    }
    for (qsizetype i = 0; i < count; ++i) {
        QList<PointLabel> labels;
        QList<QRectF> markers;
        for (const Series &s : series) {
            const auto &value = chart.points.at(i).*(s.value);
            if (!value)
                continue;
            const QPointF at(xOf(i), yOf(s, *value));
            drawMarker(p, at, s.marker, s.color);
            markers.append(QRectF(at.x() - 5, at.y() - 5, 10, 10));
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
            labels.append({climbs ? under : above, climbs ? above : under, text, s.color});
        }
        placeLabels(labels, markers, plot);
        p.setFont(f.label);
        for (const PointLabel &label : std::as_const(labels)) {
            p.fillRect(label.rect, QColor(255, 255, 255, 200));
            p.setPen(label.color.darker(115));
            p.drawText(label.rect, Qt::AlignCenter, label.text);
        }
    }
    if (count == 0)
        drawNote(p, plot, QStringLiteral("Нет строк отчёта"), f.label);
}

} // namespace

void paintChart(QPainter &painter, const QRectF &area, const ChartModel &model)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(area, Qt::white);
    const Fonts fonts;
    const QRectF content = paintTitles(painter, area.adjusted(16, 12, -16, -12), model, fonts);
    if (const auto *classChart = std::get_if<ClassChart>(&model.content))
        paintClassChart(painter, content, *classChart, fonts);
    else if (const auto *teacherChart = std::get_if<TeacherChart>(&model.content))
        paintTeacherChart(painter, content, *teacherChart, fonts);
    else
        drawNote(painter, content, model.note, fonts.subtitle);
    painter.restore();
}

QImage chartImage(const ChartModel &model, QSize size, qreal scale)
{
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), model);
    return image;
}

void printChart(const ChartModel &model, QPagedPaintDevice &device)
{
    QPainter painter(&device);
    if (!painter.isActive())
        return;
    const QRect page(0, 0, device.width(), device.height());
    if (page.isEmpty())
        return;
    const int width = kPictureSize.width();
    const int height = qRound(qreal(width) * page.height() / page.width());
    painter.setViewport(page);
    painter.setWindow(0, 0, width, height);
    paintChart(painter, QRectF(0, 0, width, height), model);
}

} // namespace monitor::chart
