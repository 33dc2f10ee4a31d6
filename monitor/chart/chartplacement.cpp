/*
 * Finds a place for one rectangle next to another within an area, using plain geometry and no
 * window calls. chartPlacement tries the four sides in turn through besideOn and takes the first
 * with enough room. When none has it, it compares a small set of candidate positions and keeps the
 * one with the least overlap.
 */
#include "monitor/chart/chartplacement.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace monitor::chart {

namespace {

// `start` moved so that a length `length` from it stays within [low, high].
int clampedStart(int start, int length, int low, int high)
{
    // `high` is inclusive, hence the + 1: start 900 with length 300 in [0, 999] becomes 700. If
    // the length exceeds the range, `low` wins and the excess runs past `high`.
    return std::max(low, std::min(start, high - length + 1));
}

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    // Widened before multiplying, so that the area is not computed in int.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

enum class Side { Right, Left, Below, Above };

std::optional<QRect> besideOn(Side side, const QRect &main, const QRect &area, QSize preferred, QSize minimum)
{
    const bool horizontal = side == Side::Right || side == Side::Left;
    QRect room = area;
    switch (side) {
    case Side::Right:
        // QRect's right() and bottom() are the last pixels inside, so the neighbouring room begins
        // one further on.
        room.setLeft(main.right() + 1);
        break;
    case Side::Left:
        room.setRight(main.left() - 1);
        break;
    case Side::Below:
        room.setTop(main.bottom() + 1);
        break;
    case Side::Above:
        room.setBottom(main.top() - 1);
        break;
    }
    if (room.width() < minimum.width() || room.height() < minimum.height())
        return std::nullopt;
    const QSize size = preferred.boundedTo(room.size());
    QRect placed(QPoint(), size);
    if (horizontal) {
        placed.moveLeft(side == Side::Right ? room.left() : room.right() - size.width() + 1);
        // Lined up with the main window's top, and shifted up just as far as needed to fit the
        // room.
        placed.moveTop(clampedStart(main.top(), size.height(), room.top(), room.bottom()));
    } else {
        placed.moveTop(side == Side::Below ? room.top() : room.bottom() - size.height() + 1);
        placed.moveLeft(clampedStart(main.left(), size.width(), room.left(), room.right()));
    }
    return placed;
}

} // namespace

QRect chartPlacement(const QRect &mainWindow, const QRect &available, QSize preferred, QSize minimum)
{
    for (Side side : {Side::Right, Side::Left, Side::Below, Side::Above}) {
        if (const auto placed = besideOn(side, mainWindow, available, preferred, minimum))
            return *placed;
    }

    // The least overlap lies where an edge meets an edge of the area or of
    // the main window; of equal places the first in these lists wins.
    const QSize size = preferred.boundedTo(available.size());
    const QList<int> lefts = {mainWindow.right() + 1, available.right() - size.width() + 1,
                              mainWindow.left() - size.width(), available.left()};
    const QList<int> tops = {mainWindow.top(), mainWindow.bottom() + 1, available.bottom() - size.height() + 1,
                             mainWindow.top() - size.height(), available.top()};
    QRect best;
    // Negative means no candidate yet. The strict comparison below keeps the earlier of two equal
    // places, so the order of both lists sets the preference.
    qint64 bestOverlap = -1;
    for (int top : tops) {
        for (int left : lefts) {
            // Clamping keeps candidates that would stick out inside the area, so a position can
            // come up twice; the repeat does no harm.
            const QRect placed(clampedStart(left, size.width(), available.left(), available.right()),
                               clampedStart(top, size.height(), available.top(), available.bottom()), size.width(),
                               size.height());
            const qint64 covered = overlap(placed, mainWindow);
            if (bestOverlap < 0 || covered < bestOverlap) {
                best = placed;
                bestOverlap = covered;
            }
        }
    }
    return best;
}

} // namespace monitor::chart
