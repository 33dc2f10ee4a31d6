/*
 * Checks where the class chart and the teacher chart put their texts, bars, lines and markers,
 * from the rectangles of their layouts rather than from a drawn picture. The two chart tests run
 * frameLayout() over an area and then the chart's own layout in the content rectangle it leaves;
 * the line tests hand the whole picture to the chart's layout directly. labelsOf() gathers the
 * texts of a class chart and crowding() lists those that collide. initTestCase() sets up the fonts
 * first, because the room a text takes depends on them.
 */
#include "common/appsetup.h"
#include "monitor/chart/chartlayout.h"
#include "monitor/chart/chartpainter.h"
#include "monitor/chart/tests/chartfixture.h"

#include <QApplication>
#include <QTest>

using namespace monitor::chart;

// QTest::addColumn() and QFETCH() carry a value by its metatype, so these column types are
// declared here, outside any namespace. QList<PointLabel> follows from its element type.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(monitor::chart::ClassChart)
Q_DECLARE_METATYPE(monitor::chart::TeacherChart)
Q_DECLARE_METATYPE(monitor::chart::PointLabel)

namespace {

// A class of `count` pupils, their averages spread over the scale; the pupils
// at `notAssessed` (0-based) have none.
ClassChart pupils(int count, bool longNames, std::optional<double> classAverage, const QList<int> &notAssessed = {})
{
    static const QStringList surnames = {u"Константинопольская"_qs, u"Преображенский"_qs, u"Ли"_qs,
                                         u"Христорождественская-Петрова"_qs, u"Ким"_qs};
    ClassChart chart;
    for (int i = 0; i < count; ++i) {
        PupilBar bar;
        bar.place = i + 1;
        bar.name = longNames ? surnames.at(i % surnames.size()) + u" Александра Владимировна"_qs
                             : QStringLiteral("Ученик %1").arg(i + 1);
        // The step of 37 modulo 301 gives 0 to 300 hundredths, hence averages from 2.00 to 5.00 in
        // no order: the first pupil gets 2.00, the second 2.37, the tenth 2.32 (333 % 301 = 32). A
        // skipped pupil keeps an empty optional, which is not an average of 0.
        if (!notAssessed.contains(i))
            bar.average = 2 + (i * 37 % 301) / 100.0;
        chart.bars.append(bar);
    }
    // Taken as given and not worked out from the bars, so that a row can put it anywhere, also off
    // the scale.
    chart.classAverage = classAverage;
    chart.totals.marks = {31, 77, 40, 6}; // «5» to «2»
    chart.totals.missed = 123;
    return chart;
}

// Sets the first averages.size() pupils; the chart must have at least that many bars. A pupil whom
// pupils() left without an average gets one here, and a 0 is a real average of nought, not a
// missing one.
ClassChart withAverages(ClassChart chart, const QList<double> &averages)
{
    for (qsizetype i = 0; i < averages.size(); ++i)
        chart.bars[i].average = averages.at(i);
    return chart;
}

// Without names the columns fall back on the pupil's place, as "№ 1" for the first.
ClassChart unnamed(ClassChart chart)
{
    for (PupilBar &bar : chart.bars)
        bar.name.clear();
    return chart;
}

template <typename Chart>
ChartModel model(const Chart &content)
{
    return {u"Данные по классу: 9 класс, Физика, 2 четверть"_qs,
            u"2012-2013 учебный год, учитель: Соколова"_qs,
            content,
            {}};
}

// The years from 2005-2006 on, one (average, success, quality) each.
TeacherChart years(const QList<std::array<std::optional<double>, 3>> &values)
{
    TeacherChart chart;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto &[average, success, quality] = values.at(i);
        chart.points.append({QStringLiteral("%1-%2").arg(2005 + i).arg(2006 + i), average, success, quality});
    }
    return chart;
}

// One text as the overlap check sees it: `what` names it in a failure message, `ink` is the
// rectangle its letters cover, `band` marks a grade band text.
struct Label
{
    QString what;
    QRectF ink;
    bool band = false;
};

// Fails a text without ink, since an empty rectangle intersects nothing and would slip through the
// overlap check. A failing QVERIFY2 returns from this function only: the test is marked as failed,
// and the caller goes on with the next text.
void add(QList<Label> &labels, const QString &what, const TextPlace &place)
{
    QVERIFY2(!place.ink.isEmpty(), qPrintable(what + u" has no letters"_qs));
    // The flag compares the bare kind, so a grade band text must be passed as exactly "band"; the
    // quoted text goes only into the stored name.
    labels.append({what + u" \""_qs + place.text + u'"', place.ink, what == u"band"});
}

// Puts the texts of all parts into one list, so that a pupil's name is also compared with the
// tally's caption. A text not added here takes no part in the overlap check.
QList<Label> labelsOf(const FrameLayout &frame, const ClassChartLayout &layout)
{
    QList<Label> labels;
    add(labels, u"title"_qs, frame.title);
    if (frame.subtitle)
        add(labels, u"subtitle"_qs, *frame.subtitle);
    const PupilBarsLayout &pupils = layout.pupils;
    add(labels, u"caption"_qs, pupils.caption);
    for (const LegendEntryPlace &entry : pupils.legend.entries)
        add(labels, u"legend"_qs, entry.text);
    for (const BandPlace &band : pupils.bands) {
        if (band.text)
            add(labels, u"band"_qs, *band.text);
    }
    for (const ScaleTick &tick : pupils.ticks)
        add(labels, u"scale"_qs, tick.text);
    for (qsizetype i = 0; i < pupils.columns.size(); ++i) {
        const PupilColumn &column = pupils.columns.at(i);
        const QString pupil = QStringLiteral("pupil %1 ").arg(i + 1);
        if (column.value)
            add(labels, pupil + u"value"_qs, *column.value);
        if (column.tag)
            add(labels, pupil + u"tag"_qs, *column.tag);
        add(labels, pupil + u"name"_qs, column.name);
    }
    const TallyLayout &tally = layout.tally;
    add(labels, u"caption"_qs, tally.caption);
    add(labels, u"summary"_qs, tally.summary);
    for (const ScaleTick &tick : tally.ticks)
        add(labels, u"tally scale"_qs, tick.text);
    for (const TallyColumn &column : tally.columns) {
        add(labels, u"tally value"_qs, column.value);
        add(labels, u"tally name"_qs, column.name);
    }
    return labels;
}

// Labels outside the area and pairs that overlap; `bands`: only the pairs of
// grade band texts, else all the others.
QStringList crowding(const QList<Label> &labels, const QRectF &area, bool bands)
{
    QStringList found;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // Done in one of the two passes only, so that a text outside the area, band texts
        // included, is not reported twice.
        if (!bands && !area.contains(labels.at(i).ink))
            found.append(labels.at(i).what + u" outside the picture"_qs);
        for (qsizetype j = i + 1; j < labels.size(); ++j) {
            // A pair is a band pair only if both are bands; a band text over a pupil's value
            // belongs to the other pass. Together the two passes cover each pair once.
            if ((labels.at(i).band && labels.at(j).band) != bands)
                continue;
            // Rectangles that merely share an edge do not intersect.
            if (labels.at(i).ink.intersects(labels.at(j).ink))
                found.append(labels.at(i).what + u" overlaps "_qs + labels.at(j).what);
        }
    }
    return found;
}

const QRectF kPicture(QPointF(0, 0), QSizeF(kPictureSize));

} // namespace

class TestChartLayout final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The fonts the programs use: "Arial" stands for Liberation Sans where a
    // system has no Arial of its own.
    void initTestCase() { common::setupApplication(*qApp); }

    void classChart_data()
    {
        // A row's values must follow the order and types of these columns. The three flags pin the
        // direction the layout chooses for its texts, so a changed choice fails even when nothing
        // overlaps.
        QTest::addColumn<ClassChart>("chart");
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<bool>("namesAcross");
        QTest::addColumn<bool>("valuesAcross");
        QTest::addColumn<bool>("tagsAcross");

        const ClassChart crowded = pupils(35, true, 3.71, {3, 4, 17, 34});
        QTest::newRow("worked class") << std::get<ClassChart>(chartModel(*chartfixture::workedClass()).content)
                                      << kPicture << true << true << true;
        QTest::newRow("35 pupils with long names") << crowded << kPicture << false << false << false;
        QTest::newRow("35 pupils in the chart window") << crowded << QRectF(0, 0, 1040, 600) << false << false << false;
        QTest::newRow("35 pupils without names")
            << unnamed(pupils(35, false, 3.2)) << kPicture << false << false << false;
        QTest::newRow("12 pupils with long names")
            << pupils(12, true, 4.1, {0, 11}) << kPicture << false << true << true;
        QTest::newRow("nobody assessed") << pupils(5, false, std::nullopt, {0, 1, 2, 3, 4}) << kPicture << true << true
                                         << true;
        // Bars of full height leave no room over them within the plot, so the values must stand
        // above it and still clear the texts there.
        QTest::newRow("all at the top") << withAverages(pupils(4, false, 5), {5, 5, 5, 5}) << kPicture << true << true
                                        << true;
        // Five averages lie within 0.08 of the class average, close to its line. The third pupil
        // is made without an average and then set to 0, which gives the shortest bar.
        QTest::newRow("values on the class line")
            << withAverages(pupils(6, false, 3.13, {2}), {3.13, 3.1, 0, 3.16, 3.2, 3.05}) << kPicture << true << true
            << true;
        QTest::newRow("class average under the scale")
            << pupils(3, false, 1.5, {0}) << kPicture << true << true << true;
        // The single slot is the whole plot, and the average of 2.00 from pupils() gives the bar
        // its least height.
        QTest::newRow("one pupil") << pupils(1, true, 2.96) << kPicture << true << true << true;
    }
    // Every text of the class chart clear of every other within the picture;
    // values over their bars, tags on their columns, names under their slots.
    void classChart()
    {
        QFETCH(ClassChart, chart);
        QFETCH(QRectF, area);
        QFETCH(bool, namesAcross);
        QFETCH(bool, valuesAcross);
        QFETCH(bool, tagsAcross);

        const ChartFonts fonts = chartFonts();
        const FrameLayout frame = frameLayout(area, model(chart), fonts);
        const ClassChartLayout layout = classChartLayout(frame.content, chart, fonts);
        const PupilBarsLayout &pupils = layout.pupils;
        QCOMPARE(pupils.namesAcross, namesAcross);
        QCOMPARE(pupils.valuesAcross, valuesAcross);
        QCOMPARE(pupils.tagsAcross, tagsAcross);
        const QList<Label> labels = labelsOf(frame, layout);
        // Checked against the whole area and not frame.content, because the title and subtitle are
        // among the labels.
        const QStringList crowd = crowding(labels, area, false);
        QVERIFY2(crowd.isEmpty(), qPrintable(crowd.join(u'\n')));
        // A band text is kept in a strip up to 3 units lower than its line.
        QEXPECT_FAIL("35 pupils in the chart window", "the texts of the thin bands at 5 meet", Continue);
        const QStringList bands = crowding(labels, area, true);
        QVERIFY2(bands.isEmpty(), qPrintable(bands.join(u'\n')));

        const QRectF &plot = pupils.plot;
        QCOMPARE(pupils.columns.size(), chart.bars.size());
        const qreal slot = plot.width() / chart.bars.size();
        for (qsizetype i = 0; i < chart.bars.size(); ++i) {
            const PupilBar &bar = chart.bars.at(i);
            const PupilColumn &column = pupils.columns.at(i);
            const QString pupil = QStringLiteral("pupil %1").arg(i + 1);
            QVERIFY2(plot.left() + slot * i <= column.bar.left() && column.bar.right() <= plot.left() + slot * (i + 1),
                     qPrintable(pupil));
            QCOMPARE(column.bar.bottom(), plot.bottom());
            QCOMPARE(column.assessed, bar.average.has_value());
            QCOMPARE(column.value.has_value(), bar.average.has_value());
            QCOMPARE(column.tag.has_value(), !bar.average.has_value());
            if (bar.average) {
                // The share of the scale that the bar fills: from 2 to 5, an average of 3.5 gives
                // 1.5 / 3 = 0.5.
                const double height = (*bar.average - kLowestAverage) / (kHighestAverage - kLowestAverage);
                // y grows downwards, so std::min() picks the higher edge and keeps a bar at least
                // 2 units high. Without it an average of 0 would put the top below the plot.
                QCOMPARE(column.bar.top(), std::min(plot.bottom() - height * plot.height(), plot.bottom() - 2));
                const QRectF ink = column.value->ink;
                QVERIFY2(ink.bottom() <= column.bar.top() && ink.bottom() >= column.bar.top() - 8, qPrintable(pupil));
                QVERIFY2(qAbs(ink.center().x() - column.centre) < 2 && ink.width() < slot, qPrintable(pupil));
            } else {
                // The whole column hatched, the tag on it.
                QCOMPARE(column.bar.top(), plot.top());
                QCOMPARE(column.tag->text, u"н/а"_qs);
                QVERIFY2(plot.contains(column.tag->ink) && qAbs(column.tag->ink.center().x() - column.centre) < 2
                             && column.tag->ink.width() < slot,
                         qPrintable(pupil));
            }
            // The name under its bar, whole or cut with an ellipsis.
            const QRectF name = column.name.ink;
            QVERIFY2(name.top() >= plot.bottom() && qAbs(name.center().x() - column.centre) < 2, qPrintable(pupil));
            const QString full = bar.name.isEmpty() ? QStringLiteral("№ %1").arg(bar.place) : bar.name;
            // chopped(1) takes the ellipsis off, and what remains must be how the full name
            // begins: "Преобр…" passes for "Преображенский Александра Владимировна".
            QVERIFY2(column.name.text == full
                         || (column.name.text.endsWith(u'…') && full.startsWith(column.name.text.chopped(1))),
                     qPrintable(pupil + u": "_qs + column.name.text));
        }
        QCOMPARE(pupils.note.has_value(), chart.bars.isEmpty());
    }

    // The dashed line at the class average while it is on the scale; the legend tells it always.
    void classLine_data()
    {
        // An empty legend text stands for a legend without a class entry, which is expected only
        // when there is no average: 1.5 and 0 lose the line but keep their entry.
        QTest::addColumn<std::optional<double>>("average");
        QTest::addColumn<QString>("legend");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("within") << std::optional<double>(3.13) << u"по классу: 3.13"_qs << true;
        QTest::newRow("at the bottom") << std::optional<double>(2) << u"по классу: 2"_qs << true;
        QTest::newRow("at the top") << std::optional<double>(5) << u"по классу: 5"_qs << true;
        QTest::newRow("under the scale") << std::optional<double>(1.5) << u"по классу: 1.5"_qs << false;
        QTest::newRow("nought") << std::optional<double>(0) << u"по классу: 0"_qs << false;
        QTest::newRow("none") << std::optional<double>() << QString() << false;
    }
    void classLine()
    {
        QFETCH(std::optional<double>, average);
        QFETCH(QString, legend);
        QFETCH(bool, drawn);
        const ClassChart chart = pupils(7, false, average, {3});
        const PupilBarsLayout layout = classChartLayout(kPicture, chart, chartFonts()).pupils;
        // The class average is the third and last entry; without it the last is the one for pupils
        // not assessed.
        QCOMPARE(layout.legend.entries.size(), legend.isEmpty() ? 2 : 3);
        QCOMPARE(layout.legend.entries.constLast().text.text, legend.isEmpty() ? u"н/а — не аттестован"_qs : legend);
        QCOMPARE(layout.classLine.has_value(), drawn);
        if (drawn) {
            const QRectF &plot = layout.plot;
            // 2 sits on the plot's bottom and 5 on its top; 3.13 lies at 1.13 / 3, about 0.377 of
            // the height.
            QCOMPARE(*layout.classLine, plot.bottom() - (*average - 2) / 3 * plot.height());
        }
    }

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
        // One empty year stands between others and one at the end, and another lacks only its
        // quality. In the second year success and quality are both 54.1, so two markers share a
        // point and their labels must part.
        QTest::newRow("eight years with gaps") << years({{3, 50, 20},
                                                         {3.29, 54.1, 54.1},
                                                         {none, none, none},
                                                         {5, 100, 35.9},
                                                         {4.16, 66.4, none},
                                                         {4.45, 70.5, 70.5},
                                                         {4.74, 74.6, 51.8},
                                                         {none, none, none}})
                                               << kPicture;
        // Markers at the plot's top leave the labels above them only the room up to the legend.
        QTest::newRow("top of the scales") << years({{5, 100, 100}, {5, 100, 100}, {4.9, 98, 100}}) << kPicture;
        QTest::newRow("nought per cent") << years({{2, 0, 0}, {2.5, 0, 0}, {2, 0, 0}}) << kPicture;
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
        for (const LegendEntryPlace &entry : layout.legend.entries)
            legendBottom = std::max(legendBottom, entry.text.ink.bottom());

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
            // Each has_value() adds 1, so {4.16, 66.4, none} gives 2 and needs two markers and two
            // labels. A year with 0 has noMarks instead.
            const int values = point.average.has_value() + point.success.has_value() + point.quality.has_value();
            QCOMPARE(year.noMarks.has_value(), values == 0);
            QCOMPARE(year.markers.size(), values);
            QCOMPARE(year.labels.size(), values);
            for (qsizetype j = 0; j < year.labels.size(); ++j) {
                const PointLabel &label = year.labels.at(j);
                const QString what = name + u" \""_qs + label.text + u'"';
                // The upper bound is the legend and not plot.top(), so a label of a marker near
                // the top may rise out of the plot.
                QVERIFY2(label.rect.left() >= plot.left() && label.rect.right() <= plot.right()
                             && label.rect.bottom() <= plot.bottom() && label.rect.top() > legendBottom,
                         qPrintable(what));
                // The label's own marker counts too. Collisions are gathered, so that one failure
                // message lists all those of the chart.
                for (const PointMarker &marker : year.markers) {
                    if (label.rect.intersects(markerBox(marker.at)))
                        crowd.append(what + u" covers a marker"_qs);
                }
                for (qsizetype k = j + 1; k < year.labels.size(); ++k) {
                    if (label.rect.intersects(year.labels.at(k).rect))
                        crowd.append(what + u" overlaps \""_qs + year.labels.at(k).text + u'"');
                }
            }
        }
        QEXPECT_FAIL("nought per cent", "labels moved under the plot are drawn back onto those at its bottom",
                     Continue);
        QVERIFY2(crowd.isEmpty(), qPrintable(crowd.join(u'\n')));
    }

    // Lines join neighbouring years that both have the value.
    void teacherLines()
    {
        using V = std::optional<double>;
        // Average and success join the first two years and the last two, two lines each. Quality
        // has 20, none, none, 30, 40 and joins only the last two, as no line crosses a gap.
        const TeacherChart chart = years({{3, 50, 20}, {3.5, 60, V()}, {V(), V(), V()}, {4, 70, 30}, {4.5, 80, 40}});
        const TeacherChartLayout layout = teacherChartLayout(kPicture, chart, chartFonts());
        QCOMPARE(layout.lines[0].size(), 2);
        QCOMPARE(layout.lines[1].size(), 2);
        QCOMPARE(layout.lines[2].size(), 1);
        const QRectF &plot = layout.plot;
        const QLineF first = layout.lines[1].first();
        // The per cent scale runs from 0 at the bottom to 100 at the top, so 50 and 60 lie at 0.5
        // and 0.6 of the height.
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
        // The marker covers 95 to 105 both ways. `above` and `under` start at x = 106, just right
        // of it, with 97 to 103 free between them; `left` ends at x = 94.
        const QRectF marker(95, 95, 10, 10);
        const QRectF above(106, 83, 30, 14);
        const QRectF under(106, 103, 30, 14);
        const QRectF left(64, 83, 30, 14);
        const auto label = [](QRectF rect, QRectF alternative) { return PointLabel{rect, alternative, u"4.5"_qs, 0}; };
        QTest::newRow("free") << QList<QRectF>{marker} << QList<PointLabel>{label(above, under)}
                              << QList<QRectF>{above};
        // A placed label counts as taken for the next one, so the order of the list decides which
        // keeps the preferred side.
        QTest::newRow("second of a pair to the other side")
            << QList<QRectF>{marker} << QList<PointLabel>{label(above, under), label(above, under)}
            << QList<QRectF>{above, under};
        // `under` ends at y = 117 and the third label starts at 103 + 14.5 = 117.5, half a unit
        // below it.
        QTest::newRow("both sides taken: moved down past them")
            << QList<QRectF>{marker} << QList<PointLabel>{label(above, under), label(above, under), label(above, under)}
            << QList<QRectF>{above, under, under.translated(0, 14.5)};
        // The second rectangle, 110 to 120 by 85 to 95, lies inside `above`.
        QTest::newRow("the preferred side over a marker")
            << QList<QRectF>{marker, QRectF(110, 85, 10, 10)} << QList<PointLabel>{label(above, under)}
            << QList<QRectF>{under};
        // The preferred place reaches from y = 203 to 217 and the plot ends at 200, so the label
        // moves up by 17. It does not go to `left`, though that is free.
        QTest::newRow("kept within the plot's bottom")
            << QList<QRectF>{marker} << QList<PointLabel>{label(under.translated(0, 100), left)}
            << QList<QRectF>{under.translated(0, 100 - 17)};
    }
    void placeLabels()
    {
        QFETCH(QList<QRectF>, taken);
        QFETCH(QList<PointLabel>, labels);
        QFETCH(QList<QRectF>, placed);
        // The full name is needed because this slot hides the function of the same name. The call
        // changes the rectangles within `labels` itself.
        monitor::chart::placeLabels(labels, taken, QRectF(0, 0, 300, 200));
        QList<QRectF> rects;
        for (const PointLabel &label : std::as_const(labels))
            rects.append(label.rect);
        QCOMPARE(rects, placed);
    }
};

// Makes the application object that initTestCase() hands on as *qApp and that fonts need.
QTEST_MAIN(TestChartLayout)
#include "test_chartlayout.moc"
