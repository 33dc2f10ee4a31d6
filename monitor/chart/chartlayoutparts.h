#pragma once

#include "monitor/chart/chartlayout.h"

#include <QFontMetricsF>

// The pieces the class and the teacher chart layouts share.
namespace monitor::chart::detail {

QString valueText(double value);

// Where `value` goes on a scale from `low` at the plot's bottom to `high` at its top.
qreal scaleY(const QRectF &plot, double low, double high, double value);

// The text in `rect`, its ink measured with `fm`.
TextPlace placed(const QFontMetricsF &fm, const QString &text, const QRectF &rect, int flags,
                 std::optional<QPointF> origin = std::nullopt, bool upright = false);

// The caption of a panel at its top left, cut to its width.
TextPlace captionPlace(const QRectF &panel, const QString &text, const ChartFonts &f);
// The height a caption takes with the gap under it.
qreal captionHeight(const ChartFonts &f);

// A line of a scale left of its plot, its text right-aligned in the
// `axisWidth` from `left`, 8 units short of the plot.
ScaleTick leftTick(const QFontMetricsF &fm, qreal y, const QString &text, qreal left, qreal axisWidth);

// The grade bands on the plot, their texts right of it in `textWidth`, none
// higher than `highest`.
QList<BandPlace> bandPlaces(const QRectF &plot, qreal textWidth, qreal highest, const QFontMetricsF &sm);

// The columns of marks and of missed lessons of the whole sheet in `panel`.
TallyLayout tallyLayout(const QRectF &panel, const PupilTally &totals, const ChartFonts &f);

TextPlace notePlace(const QRectF &rect, const QString &text, const QFont &font);

} // namespace monitor::chart::detail
