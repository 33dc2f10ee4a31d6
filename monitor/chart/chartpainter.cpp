/*
 * Draws a chart model with QPainter for a widget, an image or a printed page. paintChart asks the
 * layout code for rectangles, lines and texts, then hands them to the class or the teacher
 * painter, which choose colours, pens, fonts and the order of drawing. That order matters, because
 * later strokes cover earlier ones. chartImage and printChart set up a painter whose units are
 * logical pixels and pass it to paintChart, so pictures and paper go through the same layout as
 * the screen.
 */
#include "monitor/chart/chartpainter.h"

#include "monitor/chart/chartlayout.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace monitor::chart {

namespace {

const QColor kText(33, 33, 33);
const QColor kMuted(105, 105, 105);
const QColor kAxis(80, 80, 80);
// Alpha 38 of 255 is about 15% opacity, so the grade bands stay visible under the grid lines.
const QColor kGridLine(0, 0, 0, 38);
const QColor kAverageColor(36, 78, 150);
const QColor kSuccessColor(46, 125, 50);
const QColor kQualityColor(219, 110, 0);
const QColor kClassLineColor(183, 28, 28);
const QColor kNotAssessedLine(125, 125, 125);

// QPen's default square cap would lengthen a stroke by half its width at both ends, 1.25 units for
// a 2.5 wide line, and would eat into the gaps of dashed lines. The flat cap ends strokes exactly
// at their points.
QPen linePen(const QColor &color, qreal width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(color, width, style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void drawText(QPainter &p, const TextPlace &place)
{
    // Without an origin the rectangle is in chart coordinates. With one it is relative to that
    // origin, so the painter is moved there first, and an upright text is then turned to read from
    // bottom to top. The restore keeps the move and the turn from reaching later drawing. Pen and
    // font are the caller's to set.
    if (!place.origin) {
        p.drawText(place.rect, place.flags, place.text);
        return;
    }
    p.save();
    p.translate(*place.origin);
    if (place.upright)
        p.rotate(-90);
    p.drawText(place.rect, place.flags, place.text);
    p.restore();
}

// The box of a not-assessed pupil's tag: nothing in it reads as a height.
void drawTagBox(QPainter &p, const QRectF &rect)
{
    p.setPen(linePen(kNotAssessedLine, 1));
    p.setBrush(Qt::white);
    p.drawRect(rect);
}

enum class Marker { Circle, Square, Triangle };

void drawMarker(QPainter &p, QPointF at, Marker marker, const QColor &color)
{
    const qreal r = 4.5;
    // The white outline sets the marker off from the line running beneath it.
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
        // The apex is raised by 1 and the base widened by 0.5 on both sides. At (100, 100) with r
        // = 4.5 the corners are (100, 94.5), (105, 104.5) and (95, 104.5).
        const QPointF points[] = {
            {at.x(), at.y() - r - 1}, {at.x() + r + 0.5, at.y() + r}, {at.x() - r - 0.5, at.y() + r}};
        p.drawPolygon(points, 3);
        break;
    }
    }
}

// Each entry's sample drawn by `sample(painter, index, rect)`, then its text.
template <typename Sample>
void drawLegend(QPainter &p, const LegendLayout &legend, const QFont &font, Sample sample)
{
    p.setFont(font);
    for (qsizetype i = 0; i < legend.entries.size(); ++i) {
        const LegendEntryPlace &entry = legend.entries.at(i);
        // The sample may change pen, brush or font; restoring here keeps the font set before the
        // loop for the entry's text.
        p.save();
        sample(p, i, entry.sample);
        p.restore();
        p.setPen(kText);
        drawText(p, entry.text);
    }
}

void drawCaption(QPainter &p, const TextPlace &caption, const QFont &font)
{
    p.setPen(kText);
    p.setFont(font);
    drawText(p, caption);
}

void drawNote(QPainter &p, const TextPlace &note, const QFont &font)
{
    p.setPen(kMuted);
    p.setFont(font);
    drawText(p, note);
}

void drawAxes(QPainter &p, const QRectF &plot, bool rightAxis)
{
    p.setPen(linePen(kAxis, 1));
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    if (rightAxis)
        p.drawLine(plot.bottomRight(), plot.topRight());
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
    // gradeBands() has 12 bounds and so 11 bands, one for each of the 11 shades. A higher index
    // takes the last shade instead of reading past the array.
    return colors[std::clamp<qsizetype>(index, 0, std::size(colors) - 1)];
}

// Paints in layers: bands, grid, note, bars, class line, then the tags and reasons, and the axes
// last. Moving a step changes what covers what.
void paintPupilBars(QPainter &p, const PupilBarsLayout &layout, const ChartFonts &f)
{
    drawCaption(p, layout.caption, f.caption);
    drawLegend(p, layout.legend, f.small, [](QPainter &q, qsizetype entry, const QRectF &r) {
        // The samples go by position: 0 is a pupil's bar, 1 the not-assessed box, anything later
        // the class line. The layout must list its legend entries in this order.
        if (entry == 0) {
            q.fillRect(r, kAverageColor);
        } else if (entry == 1) {
            drawTagBox(q, r);
        } else {
            q.setPen(linePen(kClassLineColor, 2, Qt::DashLine));
            q.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        }
    });

    for (qsizetype i = 0; i < layout.bands.size(); ++i) {
        const BandPlace &band = layout.bands.at(i);
        p.fillRect(band.strip, bandColor(i));
        if (band.leader) {
            // darker(150) divides the shade's brightness by 1.5, so the thin leader shows up
            // against the white background better than the pale strip colour would.
            p.setPen(linePen(bandColor(i).darker(150), 1.5));
            p.drawLine(*band.leader);
        }
        if (band.text) {
            p.setPen(kText);
            p.setFont(f.small);
            drawText(p, *band.text);
        }
    }

    const QRectF &plot = layout.plot;
    p.setFont(f.label);
    for (const ScaleTick &tick : layout.ticks) {
        p.setPen(linePen(kGridLine, 1));
        // Drawn after the bands, since their opaque fill would hide the grid.
        p.drawLine(QPointF(plot.left(), tick.y), QPointF(plot.right(), tick.y));
        p.setPen(linePen(kAxis, 1));
        p.drawLine(QPointF(plot.left() - 4, tick.y), QPointF(plot.left(), tick.y));
        p.setPen(kText);
        drawText(p, tick.text);
    }

    if (layout.note)
        drawNote(p, *layout.note, f.label);

    p.setFont(f.label);
    for (const PupilColumn &column : layout.columns) {
        // An assessed column must carry a value text, because it is read below without a check.
        // Tag and reason are optional and are tested before use.
        if (column.assessed) {
            p.fillRect(column.bar, kAverageColor);
            p.setPen(kText);
            drawText(p, *column.value);
        } else {
            drawTagBox(p, column.bar);
        }
        p.setPen(kText);
        drawText(p, column.name);
    }

    // Over the bars, so that the line can be followed across them. The layout supplies it in
    // parts, and the loop simply draws what it is given.
    p.setPen(linePen(kClassLineColor, 2, Qt::DashLine));
    for (const QLineF &part : layout.classLineParts)
        p.drawLine(part);

    // A second pass over the columns, so that the class line cannot strike through the tags and
    // reasons.
    for (const PupilColumn &column : layout.columns) {
        if (column.tag) {
            p.setPen(kText);
            p.setFont(f.label);
            drawText(p, *column.tag);
        }
        if (column.reason) {
            p.setPen(kMuted);
            p.setFont(f.small);
            drawText(p, *column.reason);
        }
    }
    drawAxes(p, plot, false);
}

void paintTally(QPainter &p, const TallyLayout &layout, const ChartFonts &f)
{
    drawCaption(p, layout.caption, f.caption);
    p.setPen(kMuted);
    p.setFont(f.small);
    drawText(p, layout.summary);

    const QRectF &plot = layout.plot;
    p.setFont(f.label);
    for (const ScaleTick &tick : layout.ticks) {
        p.setPen(linePen(kGridLine, 1));
        p.drawLine(QPointF(plot.left(), tick.y), QPointF(plot.right(), tick.y));
        p.setPen(kText);
        drawText(p, tick.text);
    }

    // Marks 5, 4, 3, 2, then missed lessons.
    const QColor colors[] = {kSuccessColor, kAverageColor, QColor(240, 170, 0), QColor(198, 40, 40),
                             QColor(117, 117, 117)};
    for (qsizetype i = 0; i < layout.columns.size(); ++i) {
        const TallyColumn &column = layout.columns.at(i);
        // Colours go by column position, and a column past the fifth would share the grey of
        // missed lessons.
        p.fillRect(column.bar, colors[std::min<qsizetype>(i, std::size(colors) - 1)]);
        p.setPen(kText);
        p.setFont(f.label);
        drawText(p, column.value);
        // The small font applies to the name alone; the next round sets the label font again
        // before its value.
        if (column.smallFace)
            p.setFont(f.small);
        drawText(p, column.name);
    }
    p.setPen(linePen(kAxis, 1, Qt::DotLine));
    p.drawLine(layout.split);
    drawAxes(p, plot, false);
}

void paintClassChart(QPainter &p, const QRectF &content, const ClassChart &chart, const ChartFonts &f)
{
    const ClassChartLayout layout = classChartLayout(content, chart, f);
    paintPupilBars(p, layout.pupils, f);
    paintTally(p, layout.tally, f);
}

void paintTeacherChart(QPainter &p, const QRectF &content, const TeacherChart &chart, const ChartFonts &f)
{
    struct Look
    {
        Marker marker;
        QColor color;
    };
    // teacherSeries() in order: the average, success, quality.
    const Look looks[] = {
        {Marker::Circle, kAverageColor}, {Marker::Square, kSuccessColor}, {Marker::Triangle, kQualityColor}};
    const TeacherChartLayout layout = teacherChartLayout(content, chart, f);
    drawLegend(p, layout.legend, f.label, [&looks](QPainter &q, qsizetype entry, const QRectF &r) {
        const Look &look = looks[entry];
        q.setPen(linePen(look.color, 2.5));
        q.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        drawMarker(q, r.center(), look.marker, look.color);
    });

    const QRectF &plot = layout.plot;
    p.setFont(f.label);
    // Both scales share these grid lines: tick i of the average and tick i of the percentages lie
    // at the same height. percentTicks therefore needs at least as many entries as averageTicks.
    for (qsizetype i = 0; i < layout.averageTicks.size(); ++i) {
        const qreal ty = layout.averageTicks.at(i).y;
        p.setPen(linePen(kGridLine, 1));
        p.drawLine(QPointF(plot.left(), ty), QPointF(plot.right(), ty));
        p.setPen(kText);
        drawText(p, layout.averageTicks.at(i).text);
        drawText(p, layout.percentTicks.at(i).text);
    }
    p.setPen(kAverageColor);
    drawText(p, layout.averageCaption);
    p.setPen(kText);
    drawText(p, layout.percentCaption);
    drawAxes(p, plot, true);

    for (const YearPlace &year : layout.years) {
        p.setPen(kText);
        p.setFont(f.label);
        drawText(p, year.year);
        if (year.noMarks) {
            p.setPen(kMuted);
            p.setFont(f.small);
            drawText(p, *year.noMarks);
        }
    }
    // The lines of the three series come before the markers, so that the markers sit on top of the
    // joints.
    for (std::size_t k = 0; k < layout.lines.size(); ++k) {
        p.setPen(linePen(looks[k].color, 2.5));
        for (const QLineF &line : layout.lines[k])
            p.drawLine(line);
    }
    for (const YearPlace &year : layout.years) {
        for (const PointMarker &marker : year.markers)
            drawMarker(p, marker.at, looks[marker.series].marker, looks[marker.series].color);
        p.setFont(f.label);
        for (const PointLabel &label : year.labels) {
            // White at alpha 200 of 255, about 78% opaque, keeps the label readable where a line
            // passes behind it while still hinting at that line.
            p.fillRect(label.rect, QColor(255, 255, 255, 200));
            p.setPen(looks[label.series].color.darker(115));
            p.drawText(label.rect, Qt::AlignCenter, label.text);
        }
    }
    if (layout.note)
        drawNote(p, *layout.note, f.label);
}

} // namespace

void paintChart(QPainter &painter, const QRectF &area, const ChartModel &model)
{
    // Paired with the restore at the end, so the caller gets its own pen, font and render hints
    // back; ChartWidget goes on to draw its focus frame with the same painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Fills the whole area, which ChartWidget relies on, as it tells Qt that its painting leaves
    // no pixel uncovered.
    painter.fillRect(area, Qt::white);
    const ChartFonts fonts = chartFonts();
    const FrameLayout frame = frameLayout(area, model, fonts);
    painter.setPen(kText);
    painter.setFont(fonts.title);
    drawText(painter, frame.title);
    if (frame.subtitle) {
        painter.setPen(kMuted);
        painter.setFont(fonts.subtitle);
        drawText(painter, *frame.subtitle);
    }
    // The frame's note is drawn just for a model without a report. Notes inside a class or teacher
    // chart come from their own layouts.
    if (const auto *classChart = std::get_if<ClassChart>(&model.content))
        paintClassChart(painter, frame.content, *classChart, fonts);
    else if (const auto *teacherChart = std::get_if<TeacherChart>(&model.content))
        paintTeacherChart(painter, frame.content, *teacherChart, fonts);
    else if (frame.note)
        drawNote(painter, *frame.note, fonts.subtitle);
    painter.restore();
}

QImage chartImage(const ChartModel &model, QSize size, qreal scale)
{
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so that it works in logical units: a 900 x 500 picture at
    // scale 2 has 1800 x 1000 pixels but is laid out on 900 x 500.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), model);
    return image;
}

void printChart(const ChartModel &model, QPagedPaintDevice &device)
{
    QPainter painter(&device);
    // The painter stays inactive when the device cannot start a page, and then nothing is drawn.
    if (!painter.isActive())
        return;
    const QRect page(0, 0, device.width(), device.height());
    // Also guards the division by the page width below.
    if (page.isEmpty())
        return;
    const int width = kPictureSize.width();
    // The logical height follows the page's proportions, so that mapping the window to the
    // viewport does not stretch the chart. A page of 3000 x 2000 device pixels gives 900 x 600
    // units.
    const int height = qRound(qreal(width) * page.height() / page.width());
    painter.setViewport(page);
    painter.setWindow(0, 0, width, height);
    paintChart(painter, QRectF(0, 0, width, height), model);
}

} // namespace monitor::chart
