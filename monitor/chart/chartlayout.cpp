/*
 * Measures text and computes rectangles for the shared pieces of a chart: title frame, captions,
 * legend, scale labels and notes. Each text goes through placed(), which keeps its rectangle and
 * flags and has inkOf() work out the area it covers. frameLayout() works downwards with a running
 * y, and the height left over becomes the content rectangle. Nothing is kept between calls, so
 * results depend on the arguments and the font metrics alone.
 */
#include "monitor/chart/chartlayout.h"

#include "monitor/chart/chartlayoutparts.h"
#include "monitor/numbertext.h"

#include <QTransform>

#include <algorithm>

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

// The letters of a single line, the line boxes of wrapped text.
QRectF inkOf(const QFontMetricsF &fm, const TextPlace &place)
{
    QRectF box = fm.boundingRect(place.rect, place.flags, place.text);
    if (!(place.flags & Qt::TextWordWrap)) {
        const QRectF letters = fm.tightBoundingRect(place.text);
        // The tight box is measured from the baseline, so its top is usually negative; adding the
        // ascent moves it into the line box. With a box top of 100, an ascent of 13 and a letter
        // top of -10, the ink starts at 103.
        box = QRectF(box.left() + letters.left(), box.top() + fm.ascent() + letters.top(), letters.width(),
                     letters.height());
    }
    if (!place.origin)
        return box;
    QTransform frame;
    frame.translate(place.origin->x(), place.origin->y());
    // The rotation must follow the translation in code so that points are turned first and moved
    // afterwards. With the origin at (50, 200), the upright point (10, 0) lands at (50, 190).
    if (place.upright)
        frame.rotate(-90);
    return frame.mapRect(box);
}

} // namespace

namespace detail {

QString valueText(double value)
{
    return numberText(value).trimmed();
}

qreal scaleY(const QRectF &plot, double low, double high, double value)
{
    // Y grows downwards, hence the subtraction from the bottom. On a scale of 2 to 5 over a plot
    // 300 high with its bottom at 400, 3.5 gives 250. Values off the scale are not clamped, and
    // high must differ from low.
    return plot.bottom() - (value - low) / (high - low) * plot.height();
}

TextPlace placed(const QFontMetricsF &fm, const QString &text, const QRectF &rect, int flags,
                 std::optional<QPointF> origin, bool upright)
{
    TextPlace place{text, rect, flags, origin, upright, {}};
    // Comes last because inkOf() reads the other fields.
    place.ink = inkOf(fm, place);
    return place;
}

TextPlace captionPlace(const QRectF &panel, const QString &text, const ChartFonts &f)
{
    const QFontMetricsF cm(f.caption);
    return placed(cm, cm.elidedText(text, Qt::ElideRight, panel.width()),
                  QRectF(panel.left(), panel.top(), panel.width(), cm.height()), Qt::AlignLeft | Qt::AlignVCenter);
}

qreal captionHeight(const ChartFonts &f)
{
    return QFontMetricsF(f.caption).height() + 4;
}

ScaleTick leftTick(const QFontMetricsF &fm, qreal y, const QString &text, qreal left, qreal axisWidth)
{
    return {y,
            placed(fm, text, QRectF(left, y - fm.height() / 2, axisWidth - 8, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter)};
}

TextPlace notePlace(const QRectF &rect, const QString &text, const QFont &font)
{
    return placed(QFontMetricsF(font), text, rect, Qt::AlignCenter | Qt::TextWordWrap);
}

} // namespace detail

using namespace detail;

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
        // The first entry of a line never wraps, so one wider than the legend still gets a line to
        // itself. At width 200, entries of 90 start at 0 and 108; a third at 216 wraps.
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
    // Counts the last line in full, so even an empty list is one line high.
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
    // An area too short for the titles gives a content height of 0, not a negative one.
    out.content = QRectF(inner.left(), y, inner.width(), std::max<qreal>(0, inner.bottom() - y));
    if (model.isEmpty())
        out.note = notePlace(out.content, model.note, fonts.subtitle);
    return out;
}

} // namespace monitor::chart
