#include "monitor/chart/chartlayout.h"

#include "monitor/chart/chartlayoutparts.h"

#include <algorithm>

// The grade bands right of the pupils' plot.
namespace monitor::chart::detail {

namespace {

// The texts' tops: each centred on its strip, then moved apart so that none
// meets another, the topmost no higher than `highest`.
QList<qreal> textTops(const QList<QRectF> &strips, qreal height, qreal highest)
{
    QList<qreal> tops;
    for (const QRectF &strip : strips)
        tops.append(strip.center().y() - height / 2);
    // From "2 неуд." up, each over the one under it; then down from the top.
    for (qsizetype i = 1; i < tops.size(); ++i)
        tops[i] = std::min(tops[i], tops[i - 1] - height);
    for (qsizetype i = tops.size() - 1; i >= 0; --i)
        tops[i] = std::max(tops[i], i + 1 < tops.size() ? tops[i + 1] + height : highest);
    return tops;
}

} // namespace

QList<BandPlace> bandPlaces(const QRectF &plot, qreal textWidth, qreal highest, const QFontMetricsF &sm)
{
    QList<QRectF> strips;
    for (const GradeBand &band : gradeBands()) {
        const qreal top = scaleY(plot, kLowestAverage, kHighestAverage, band.upper);
        const qreal bottom = scaleY(plot, kLowestAverage, kHighestAverage, band.lower);
        strips.append(QRectF(plot.left(), top, plot.width(), bottom - top));
    }
    const QList<qreal> tops = textTops(strips, sm.height(), highest);
    QList<BandPlace> bands;
    for (qsizetype i = 0; i < strips.size(); ++i) {
        const QRectF rect(plot.right() + 6, tops.at(i), textWidth - 6, sm.height());
        bands.append({strips.at(i), placed(sm, gradeBands().at(i).text, rect, Qt::AlignLeft | Qt::AlignVCenter), {}});
    }
    // A strip runs on under its text where the text lies on it and no other
    // text does; else a leader joins the strip to its text.
    for (qsizetype i = 0; i < bands.size(); ++i) {
        BandPlace &band = bands[i];
        const QRectF ink = band.text->ink;
        const QRectF runOn(plot.right(), band.strip.top(), textWidth, band.strip.height());
        bool free = ink.top() >= band.strip.top() && ink.bottom() <= band.strip.bottom();
        for (qsizetype j = 0; j < bands.size() && free; ++j)
            free = j == i || !bands.at(j).text->ink.intersects(runOn);
        if (free) {
            band.strip.setRight(plot.right() + textWidth);
        } else {
            const qreal y = ink.center().y();
            band.leader = QLineF(QPointF(plot.right(), std::clamp(y, band.strip.top(), band.strip.bottom())),
                                 QPointF(ink.left() - 1, y));
        }
    }
    return bands;
}

} // namespace monitor::chart::detail
