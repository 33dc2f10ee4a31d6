/*
 * Checks the rectangle that chartPlacement() gives the chart window next to the main window, with
 * plain numbers and no window opened. The rows follow the order of choice: right, left, below,
 * above, and a corner of the area when no side has room for the smallest chart.
 */
#include "monitor/chart/chartplacement.h"

#include <QTest>

using monitor::chart::chartPlacement;

// The chart window as monitor opens it and at its smallest, frames of
// 1, 1, 20, 1 included; monitor's window with its frame is 1109 x 784.
namespace {
constexpr QSize kChart(1102, 681);
constexpr QSize kSmallest(642, 451);
} // namespace

class TestChartPlacement final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placement_data()
    {
        QTest::addColumn<QRect>("mainWindow");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("preferred");
        QTest::addColumn<QRect>("placed");

        const QRect wide(0, 0, 1920, 1040); // a task bar of 40 below
        QTest::newRow("right, whole") << QRect(0, 0, 783, 664) << wide << QSize(900, 600) << QRect(783, 0, 900, 600);
        // The right has 1920 - 1109 = 811, more than the smallest width of 642, so the chart is
        // narrowed from 1102 and stays there.
        QTest::newRow("right, as wide as the room")
            << QRect(0, 0, 1109, 784) << wide << kChart << QRect(1109, 0, 811, 681);
        // 500 + 681 would pass the area's end at 1040, so the top moves up to 1040 - 681 = 359.
        QTest::newRow("right, top kept in the area")
            << QRect(0, 500, 783, 520) << wide << kChart << QRect(783, 359, 1102, 681);
        QTest::newRow("right of an area that starts right of a panel")
            << QRect(64, 0, 1109, 784) << QRect(64, 0, 1856, 1080) << kChart << QRect(1173, 0, 747, 681);
        QTest::newRow("left, when the right has no room")
            << QRect(811, 100, 1109, 784) << wide << kChart << QRect(0, 100, 811, 681);
        QTest::newRow("below, when neither side has room")
            << QRect(0, 0, 1109, 784) << QRect(0, 0, 1280, 1600) << kChart << QRect(0, 784, 1102, 681);
        QTest::newRow("above, when no other side has room")
            << QRect(100, 816, 1109, 784) << QRect(0, 0, 1280, 1600) << kChart << QRect(100, 135, 1102, 681);
        // The right leaves 171 and below leaves 16, both too little. The bottom right corner is at
        // 1280 - 1102 = 178 and 800 - 681 = 119.
        QTest::newRow("no room: the corner away from the window")
            << QRect(0, 0, 1109, 784) << QRect(0, 0, 1280, 800) << kChart << QRect(178, 119, 1102, 681);
        QTest::newRow("no room, window on the right: the top left corner")
            << QRect(171, 16, 1109, 784) << QRect(0, 0, 1280, 800) << kChart << QRect(0, 0, 1102, 681);
        QTest::newRow("a room as wide as the smallest chart")
            << QRect(0, 0, 1109, 784) << QRect(0, 0, 1751, 800) << kChart << QRect(1109, 0, 642, 681);
        // 1750 - 1109 = 641, one short of the smallest width that the row before just meets.
        QTest::newRow("a room one narrower is no room")
            << QRect(0, 0, 1109, 784) << QRect(0, 0, 1750, 800) << kChart << QRect(648, 119, 1102, 681);
        QTest::newRow("an area smaller than the chart")
            << QRect(0, 0, 783, 664) << QRect(0, 0, 1024, 600) << kChart << QRect(0, 0, 1024, 600);
    }

    void placement()
    {
        QFETCH(QRect, mainWindow);
        QFETCH(QRect, available);
        QFETCH(QSize, preferred);
        QFETCH(QRect, placed);
        QCOMPARE(chartPlacement(mainWindow, available, preferred, kSmallest), placed);
    }
};

// Only rectangles are computed, so no application object is needed.
QTEST_APPLESS_MAIN(TestChartPlacement)
#include "test_chartplacement.moc"
