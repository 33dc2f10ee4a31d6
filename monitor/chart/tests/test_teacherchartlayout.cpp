/*
 * Checks the geometry of the teacher chart, again without drawing it. years() turns rows of
 * numbers into a chart, and teacherChartLayout() places its years, markers, labels and lines.
 * teacherChart() looks for labels that cover markers or each other, and teacherLines() for the
 * gaps in the three lines. placeLabels() tests on bare rectangles the step that moves labels
 * apart, where the expected positions can be worked out by hand.
 */
#include "common/appsetup.h"
#include "monitor/chart/chartlayout.h"
#include "monitor/chart/chartpainter.h"
#include "monitor/chart/tests/chartfixture.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace monitor::chart;
using chartfixture::model;

// The data tables below carry these types in their columns.
Q_DECLARE_METATYPE(monitor::chart::TeacherChart)
Q_DECLARE_METATYPE(monitor::chart::PointLabel)

namespace {

// The years from 2005-2006 on, one (average, success, quality) each.
TeacherChart years(const QList<std::array<std::optional<double>, 3>> &values)
{
    // Row 0 becomes "2005-2006", row 1 "2006-2007" and so on, without gaps between the years. A
    // year with no report is a row of three empty values, not a row left out.
    TeacherChart chart;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto &[average, success, quality] = values.at(i);
        chart.points.append({QStringLiteral("%1-%2").arg(2005 + i).arg(2006 + i), average, success, quality});
    }
    return chart;
}

const QRectF kPicture(QPointF(0, 0), QSizeF(kPictureSize));

} // namespace

class TestTeacherChartLayout final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The fonts the programs use: "Arial" stands for Liberation Sans where a
    // system has no Arial of its own.
    void initTestCase() { common::setupApplication(*qApp); }

    void teacherChart_data()
    {
        QTest::addColumn<TeacherChart>("chart");
        QTest::addColumn<QRectF>("area");
        using V = std::optional<double>;
        const V none;
        QTest::newRow("worked teacher") << std::get<TeacherChart>(chartModel(*chartfixture::teacherReport()).content)
                                        << kPicture;
        // The average of 4.2 and 84 % share a height on their scales.
        QTest::newRow("lines on one another")
            << years({{4.2, 84, 84}, {4, 80, 79}, {4.4, 88, 86}, {3.9, 78, 80}, {4.1, 82, 81}}) << kPicture;
        // The third and eighth years have no values at all and the fifth lacks its quality, so
        // there are gaps in the middle and at the end. In the second, sixth and seventh years two
        // or three values lie close together and compete for the same room.
        QTest::newRow("eight years with gaps") << years({{3, 50, 20},
                                                         {3.29, 54.1, 54.1},
                                                         {none, none, none},
                                                         {5, 100, 35.9},
                                                         {4.16, 66.4, none},
                                                         {4.45, 70.5, 70.5},
                                                         {4.74, 74.6, 51.8},
                                                         {none, none, none}})
                                               << kPicture;
        // The markers sit at the top of the plot, where the legend limits how far the labels can
        // go up.
        QTest::newRow("top of the scales") << years({{5, 100, 100}, {5, 100, 100}, {4.9, 98, 100}}) << kPicture;
        // The opposite edge: success and quality share the point at the plot's bottom, and their
        // labels may not go below it.
        QTest::newRow("nought per cent") << years({{2, 0, 0}, {2.5, 0, 0}, {2, 0, 0}}) << kPicture;
        // A single slot as wide as the plot, and no second year to draw a line to.
        QTest::newRow("one year") << years({{3.75, 75, 50}}) << kPicture;
        QTest::newRow("in the chart window")
            << years({{4.2, 84, 84}, {3, 60, 40}, {none, none, none}, {4.4, 88, 86}}) << QRectF(0, 0, 1040, 600);
    }
    // The labels of a year cover neither the year's markers nor each other,
    // within the plot and under the legend; the year texts in their slots.
    void teacherChart()
    {
        QFETCH(TeacherChart, chart);
        QFETCH(QRectF, area);
        const ChartFonts fonts = chartFonts();
        const FrameLayout frame = frameLayout(area, model(chart), fonts);
        const TeacherChartLayout layout = teacherChartLayout(frame.content, chart, fonts);
        const QRectF &plot = layout.plot;
        QCOMPARE(layout.years.size(), chart.points.size());
        const qreal slot = plot.width() / chart.points.size();
        qreal legendBottom = 0;
        // The lowest edge of the legend's texts, which may be set in more than one row; labels
        // have to stay below it.
        for (const LegendEntryPlace &entry : layout.legend.entries)
            legendBottom = std::max(legendBottom, entry.text.ink.bottom());

        // Overlaps are collected and reported together at the end, as a failing QVERIFY2 would
        // stop at the first.
        QStringList crowd;
        for (qsizetype i = 0; i < chart.points.size(); ++i) {
            const YearPoint &point = chart.points.at(i);
            const YearPlace &year = layout.years.at(i);
            const QString name = point.year;
            QCOMPARE(year.year.text, point.year);
            QVERIFY2(year.year.ink.left() >= plot.left() + slot * i
                         && year.year.ink.right() <= plot.left() + slot * (i + 1)
                         && year.year.ink.top() > plot.bottom(),
                     qPrintable(name));
            // Each has_value() counts as 0 or 1, so this is how many of the three values the year
            // has. Each needs one marker and one label, and a year with none has the "no marks"
            // text instead.
            const int values = point.average.has_value() + point.success.has_value() + point.quality.has_value();
            QCOMPARE(year.noMarks.has_value(), values == 0);
            QCOMPARE(year.markers.size(), values);
            QCOMPARE(year.labels.size(), values);
            for (qsizetype j = 0; j < year.labels.size(); ++j) {
                const PointLabel &label = year.labels.at(j);
                const QString what = name + u" \""_s + label.text + u'"';
                // The upper limit is the legend and not the plot's top, so a label of a point at
                // 100 % may stand above the plot.
                QVERIFY2(label.rect.left() >= plot.left() && label.rect.right() <= plot.right()
                             && label.rect.bottom() <= plot.bottom() && label.rect.top() > legendBottom,
                         qPrintable(what));
                // Compared with all markers of the year, the label's own among them.
                for (const PointMarker &marker : year.markers) {
                    if (label.rect.intersects(markerBox(marker.at)))
                        crowd.append(what + u" covers a marker"_s);
                }
                // Starting at j + 1 takes each pair once. Labels of different years are not
                // compared with each other.
                for (qsizetype k = j + 1; k < year.labels.size(); ++k) {
                    if (label.rect.intersects(year.labels.at(k).rect))
                        crowd.append(what + u" overlaps \""_s + year.labels.at(k).text + u'"');
                }
            }
        }
        QVERIFY2(crowd.isEmpty(), qPrintable(crowd.join(u'\n')));
    }

    // Lines join neighbouring years that both have the value.
    void teacherLines()
    {
        using V = std::optional<double>;
        // Success has 50 and 60, a gap, then 70 and 80: two lines. Quality has 20, two gaps, then
        // 30 and 40: one line, as 20 is not joined to 30 across the gap.
        const TeacherChart chart = years({{3, 50, 20}, {3.5, 60, V()}, {V(), V(), V()}, {4, 70, 30}, {4.5, 80, 40}});
        const TeacherChartLayout layout = teacherChartLayout(kPicture, chart, chartFonts());
        // Index 0 is the average, 1 success and 2 quality, the order of the values in years().
        QCOMPARE(layout.lines[0].size(), 2);
        QCOMPARE(layout.lines[1].size(), 2);
        QCOMPARE(layout.lines[2].size(), 1);
        const QRectF &plot = layout.plot;
        const QLineF first = layout.lines[1].first();
        // Per cent run from 0 at the plot's bottom to 100 at its top, so 50 lies at half the
        // height and 60 at six tenths.
        QCOMPARE(first.p1().y(), plot.bottom() - 0.5 * plot.height());
        QCOMPARE(first.p2().y(), plot.bottom() - 0.6 * plot.height());
        QCOMPARE(first.p1().x(), layout.years.at(0).markers.first().at.x());
        QCOMPARE(first.p2().x(), layout.years.at(1).markers.first().at.x());
    }

    void placeLabels_data()
    {
        QTest::addColumn<QList<QRectF>>("taken");
        QTest::addColumn<QList<PointLabel>>("labels");
        QTest::addColumn<QList<QRectF>>("placed");
        // A marker 10 units wide round the point (100, 100). The rectangles above and under begin
        // at x 106, just past its right edge at 105.
        const QRectF marker(95, 95, 10, 10);
        const QRectF above(106, 83, 30, 14);
        const QRectF under(106, 103, 30, 14);
        const QRectF left(64, 83, 30, 14);
        // The first rectangle is the side the label prefers, the second the one to try when that
        // is taken.
        const auto label = [](QRectF rect, QRectF alternative) { return PointLabel{rect, alternative, u"4.5"_s, 0}; };
        QTest::newRow("free") << QList<QRectF>{marker} << QList<PointLabel>{label(above, under)}
                              << QList<QRectF>{above};
        QTest::newRow("second of a pair to the other side")
            << QList<QRectF>{marker} << QList<PointLabel>{label(above, under), label(above, under)}
            << QList<QRectF>{above, under};
        // The third label finds both sides taken and goes on down from the lower one by 14.5, its
        // height of 14 and a gap of 0.5: from y 103 to 117.5.
        QTest::newRow("both sides taken: moved down past them")
            << QList<QRectF>{marker} << QList<PointLabel>{label(above, under), label(above, under), label(above, under)}
            << QList<QRectF>{above, under, under.translated(0, 14.5)};
        // The second marker covers x 110 to 120 and y 85 to 95, inside the preferred rectangle, so
        // even a single label changes sides.
        QTest::newRow("the preferred side over a marker")
            << QList<QRectF>{marker, QRectF(110, 85, 10, 10)} << QList<PointLabel>{label(above, under)}
            << QList<QRectF>{under};
        // The rectangle would reach from y 203 to 217 in a plot 200 high, so it is moved up by 17
        // to end at 200. Going past the edge does not send it to the other side, though that one
        // is free.
        QTest::newRow("kept within the plot's bottom")
            << QList<QRectF>{marker} << QList<PointLabel>{label(under.translated(0, 100), left)}
            << QList<QRectF>{under.translated(0, 100 - 17)};
        // Points at the plot's bottom: no room under them.
        const QRectF low(95, 186, 10, 10);
        // The upper rectangle ends at 183, clear of the marker that begins at 186. The lower one
        // would end at 203, and moved up into the plot it would cover the marker, so the second
        // label goes above the first: from y 169 up by 14.5 to 154.5.
        const QRectF lowAbove(100, 169, 30, 14);
        const QRectF lowUnder(100, 189, 30, 14);
        QTest::newRow("at the bottom: moved up past them")
            << QList<QRectF>{low} << QList<PointLabel>{label(lowAbove, lowUnder), label(lowAbove, lowUnder)}
            << QList<QRectF>{lowAbove, lowAbove.translated(0, -14.5)};
    }
    void placeLabels()
    {
        QFETCH(QList<QRectF>, taken);
        QFETCH(QList<PointLabel>, labels);
        QFETCH(QList<QRectF>, placed);
        // The full name is needed because the test slot has the same name and hides the function.
        // The labels are changed in place; the plot is 300 by 200, the size the rows above are
        // worked out for.
        monitor::chart::placeLabels(labels, taken, QRectF(0, 0, 300, 200));
        QList<QRectF> rects;
        for (const PointLabel &label : std::as_const(labels))
            rects.append(label.rect);
        // The rectangles are compared in the order of the input, so the labels must not be sorted
        // on the way.
        QCOMPARE(rects, placed);
    }
};

QTEST_MAIN(TestTeacherChartLayout)
#include "test_teacherchartlayout.moc"
