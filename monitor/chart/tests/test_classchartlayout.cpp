/*
 * Checks the geometry of the class chart without drawing it. pupils() and its helpers make charts
 * that are hard to lay out, frameLayout() and classChartLayout() place them, and labelsOf()
 * gathers the placed texts into one flat list for crowding() to compare in pairs. classChart()
 * then holds each column, band and class line part against the input chart, while classLine()
 * looks at the average line and its legend entry alone. The fonts have to be set up by
 * initTestCase() first, since the text boxes depend on them.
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

// QTest passes the columns of a data table by metatype, so the types used there are declared as
// such.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(monitor::chart::ClassChart)

namespace {

// A class of `count` pupils, their averages spread over the scale; the pupils
// at `notAssessed` (0-based) have none, and by turns one reason and the other.
ClassChart pupils(int count, bool longNames, std::optional<double> classAverage, const QList<int> &notAssessed = {})
{
    // Surnames of very different lengths, taken in turn, so that short names stand beside long
    // ones: 35 pupils go through the five of them seven times.
    static const QStringList surnames = {u"Константинопольская"_s, u"Преображенский"_s, u"Ли"_s,
                                         u"Христорождественская-Петрова"_s, u"Ким"_s};
    ClassChart chart;
    for (int i = 0; i < count; ++i) {
        PupilBar bar;
        bar.place = i + 1;
        bar.name = longNames ? surnames.at(i % surnames.size()) + u" Александра Владимировна"_s
                             : QStringLiteral("Ученик %1").arg(i + 1);
        // The average is 2 plus 0 to 300 hundredths, so it stays within 2 to 5: index 0 gives
        // 2.00, index 8 gives 2 + 296 / 100 = 4.96, and index 9 wraps round to 2 + 32 / 100 =
        // 2.32. Reasons go by place, which is one more than the index: index 3 is odd and gets
        // "много пропусков" under place 4.
        if (!notAssessed.contains(i))
            bar.average = 2 + (i * 37 % 301) / 100.0;
        else
            chart.reasons.insert(bar.place, i % 2 ? u"много пропусков"_s : u"мало оценок"_s);
        chart.bars.append(bar);
    }
    chart.classAverage = classAverage;
    // The totals are the same whatever the number of pupils; they are not summed from the bars.
    chart.totals.marks = {31, 77, 40, 6}; // «5» to «2»
    chart.totals.missed = 123;
    return chart;
}

// Sets the averages of the first bars and leaves the rest as they are. The list must not be longer
// than the bars, since it is their index. A bar that had no average gets one too, and then counts
// as assessed, even with 0.
ClassChart withAverages(ClassChart chart, const QList<double> &averages)
{
    for (qsizetype i = 0; i < averages.size(); ++i)
        chart.bars[i].average = averages.at(i);
    return chart;
}

// With no name the chart has to fall back on the pupil's place, "№ 1" and so on, as classChart()
// expects.
ClassChart unnamed(ClassChart chart)
{
    for (PupilBar &bar : chart.bars)
        bar.name.clear();
    return chart;
}

// A placed text reduced to what the overlap check needs: a description for the failure message,
// the box of its letters, and whether it belongs to a grade band.
struct Label
{
    QString what;
    QRectF ink;
    bool band = false;
};

// The description gets the text itself in quotes, so that a failure can be traced to one label.
// The kind "band" is compared by its exact spelling, and that alone sets the flag crowding() sorts
// by. A text without letters fails the test and is not added, as an empty box would overlap
// nothing and so pass unseen.
void add(QList<Label> &labels, const QString &what, const TextPlace &place)
{
    QVERIFY2(!place.ink.isEmpty(), qPrintable(what + u" has no letters"_s));
    labels.append({what + u" \""_s + place.text + u'"', place.ink, what == u"band"});
}

// Optional texts are taken only where the layout has placed them, so a missing value, tag or
// reason does not show up here; classChart() checks separately which of them must be there.
QList<Label> labelsOf(const FrameLayout &frame, const ClassChartLayout &layout)
{
    QList<Label> labels;
    add(labels, u"title"_s, frame.title);
    if (frame.subtitle)
        add(labels, u"subtitle"_s, *frame.subtitle);
    const PupilBarsLayout &pupils = layout.pupils;
    add(labels, u"caption"_s, pupils.caption);
    for (const LegendEntryPlace &entry : pupils.legend.entries)
        add(labels, u"legend"_s, entry.text);
    for (const BandPlace &band : pupils.bands) {
        if (band.text)
            add(labels, u"band"_s, *band.text);
    }
    for (const ScaleTick &tick : pupils.ticks)
        add(labels, u"scale"_s, tick.text);
    for (qsizetype i = 0; i < pupils.columns.size(); ++i) {
        const PupilColumn &column = pupils.columns.at(i);
        const QString pupil = QStringLiteral("pupil %1 ").arg(i + 1);
        if (column.value)
            add(labels, pupil + u"value"_s, *column.value);
        if (column.tag)
            add(labels, pupil + u"tag"_s, *column.tag);
        if (column.reason)
            add(labels, pupil + u"reason"_s, *column.reason);
        add(labels, pupil + u"name"_s, column.name);
    }
    const TallyLayout &tally = layout.tally;
    add(labels, u"caption"_s, tally.caption);
    add(labels, u"summary"_s, tally.summary);
    for (const ScaleTick &tick : tally.ticks)
        add(labels, u"tally scale"_s, tick.text);
    for (const TallyColumn &column : tally.columns) {
        add(labels, u"tally value"_s, column.value);
        add(labels, u"tally name"_s, column.name);
    }
    return labels;
}

// Labels outside the area and pairs that overlap; `bands`: only the pairs of
// grade band texts, else all the others.
QStringList crowding(const QList<Label> &labels, const QRectF &area, bool bands)
{
    QStringList found;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // Done in the pass for the other pairs only, or a label outside the area would be reported
        // twice.
        if (!bands && !area.contains(labels.at(i).ink))
            found.append(labels.at(i).what + u" outside the picture"_s);
        for (qsizetype j = i + 1; j < labels.size(); ++j) {
            // A pair belongs to the band pass only if both texts are band texts. A band text
            // against a pupil's name gives false here, so it is compared when `bands` is false and
            // passed over when it is true; the two passes together cover each pair once.
            if ((labels.at(i).band && labels.at(j).band) != bands)
                continue;
            // Boxes that only touch at an edge do not intersect for QRectF, so they pass.
            if (labels.at(i).ink.intersects(labels.at(j).ink))
                found.append(labels.at(i).what + u" overlaps "_s + labels.at(j).what);
        }
    }
    return found;
}

const QRectF kPicture(QPointF(0, 0), QSizeF(kPictureSize));

} // namespace

class TestClassChartLayout final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The fonts the programs use: "Arial" stands for Liberation Sans where a
    // system has no Arial of its own.
    void initTestCase() { common::setupApplication(*qApp); }

    // The last three columns say whether names, values and tags are expected to run across; as
    // pupils grow in number and names in length, the slots become too narrow for that.
    void classChart_data()
    {
        QTest::addColumn<ClassChart>("chart");
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<bool>("namesAcross");
        QTest::addColumn<bool>("valuesAcross");
        QTest::addColumn<bool>("tagsAcross");

        // Indexes 3 and 17 get one reason, 4 and 34 the other; 3 and 4 are neighbours, so two tags
        // and two reasons stand side by side, and 34 is the last column.
        const ClassChart crowded = pupils(35, true, 3.71, {3, 4, 17, 34});
        QTest::newRow("worked class") << std::get<ClassChart>(chartModel(*chartfixture::workedClass()).content)
                                      << kPicture << true << true << true;
        QTest::newRow("35 pupils with long names") << crowded << kPicture << false << false << false;
        // The tightest case: even if the plot took the whole width, a slot would have 1040 / 35,
        // less than 30 units, for a bar and its texts.
        QTest::newRow("35 pupils in the chart window") << crowded << QRectF(0, 0, 1040, 600) << false << false << false;
        QTest::newRow("35 pupils without names")
            << unnamed(pupils(35, false, 3.2)) << kPicture << false << false << false;
        // Between the extremes: the slots are wide enough for values and tags but not for the long
        // names. The first and last pupils have no average, which puts tags at both ends of the
        // plot.
        QTest::newRow("12 pupils with long names")
            << pupils(12, true, 4.1, {0, 11}) << kPicture << false << true << true;
        // No class average either, so there is no class line and each column holds a tag.
        QTest::newRow("nobody assessed") << pupils(5, false, std::nullopt, {0, 1, 2, 3, 4}) << kPicture << true << true
                                         << true;
        // The bars reach the top of the plot, so their values have to stand above it, and the
        // class line runs along the same top edge.
        QTest::newRow("all at the top") << withAverages(pupils(4, false, 5), {5, 5, 5, 5}) << kPicture << true << true
                                        << true;
        // Averages within a few hundredths of 3.13 put the values where the class line runs, so it
        // has to be broken. The 0 lies below the scale and gives the lowest bar there is.
        QTest::newRow("values on the class line")
            << withAverages(pupils(6, false, 3.13, {2}), {3.13, 3.1, 0, 3.16, 3.2, 3.05}) << kPicture << true << true
            << true;
        QTest::newRow("class average under the scale")
            << pupils(3, false, 1.5, {0}) << kPicture << true << true << true;
        // Index 0 would come to 2.00, the foot of the scale, so the only bar has no height of its
        // own.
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
        // The frame goes first: it sets the title and subtitle, and the class chart is laid out in
        // the content area left over.
        const FrameLayout frame = frameLayout(area, model(chart), fonts);
        const ClassChartLayout layout = classChartLayout(frame.content, chart, fonts);
        const PupilBarsLayout &pupils = layout.pupils;
        QCOMPARE(pupils.namesAcross, namesAcross);
        QCOMPARE(pupils.valuesAcross, valuesAcross);
        QCOMPARE(pupils.tagsAcross, tagsAcross);
        const QList<Label> labels = labelsOf(frame, layout);
        const QStringList crowd = crowding(labels, area, false);
        QVERIFY2(crowd.isEmpty(), qPrintable(crowd.join(u'\n')));
        const QStringList bands = crowding(labels, area, true);
        QVERIFY2(bands.isEmpty(), qPrintable(bands.join(u'\n')));
        // Every band tells its grade: on its strip, or joined to it by a leader.
        QCOMPARE(pupils.bands.size(), gradeBands().size());
        // Bands and grades are matched by index, so the layout has to keep the order of
        // gradeBands().
        for (qsizetype i = 0; i < pupils.bands.size(); ++i) {
            const BandPlace &band = pupils.bands.at(i);
            QVERIFY(band.text);
            QCOMPARE(band.text->text, gradeBands().at(i).text);
            const QRectF ink = band.text->ink;
            const QString what = band.text->text;
            if (!band.leader) {
                QVERIFY2(ink.top() >= band.strip.top() && ink.bottom() <= band.strip.bottom()
                             && ink.right() <= band.strip.right(),
                         qPrintable(what));
            } else {
                // The leader runs from left to right: p1 lies on the strip's height, not beyond
                // its right edge, and p2 ends at or before the left edge of the text, within the
                // text's height.
                const QLineF leader = *band.leader;
                QVERIFY2(leader.p1().x() <= band.strip.right() && leader.p1().y() >= band.strip.top()
                             && leader.p1().y() <= band.strip.bottom(),
                         qPrintable(what));
                QVERIFY2(leader.p2().x() <= ink.left() && leader.p2().y() >= ink.top()
                             && leader.p2().y() <= ink.bottom(),
                         qPrintable(what));
            }
            // No strip runs on under another band's text.
            for (const BandPlace &other : pupils.bands) {
                // Compared by address, which works because both references point into the same
                // list; a text may of course lie on its own strip.
                if (&other != &band)
                    QVERIFY2(!other.strip.intersects(ink), qPrintable(what));
            }
        }

        const QRectF &plot = pupils.plot;
        QCOMPARE(pupils.columns.size(), chart.bars.size());
        // The plot is divided into equal slots, one for each pupil; a bar may touch the edges of
        // its slot but not cross them.
        const qreal slot = plot.width() / chart.bars.size();
        for (qsizetype i = 0; i < chart.bars.size(); ++i) {
            const PupilBar &bar = chart.bars.at(i);
            const PupilColumn &column = pupils.columns.at(i);
            const QString pupil = QStringLiteral("pupil %1").arg(i + 1);
            QVERIFY2(plot.left() + slot * i <= column.bar.left() && column.bar.right() <= plot.left() + slot * (i + 1),
                     qPrintable(pupil));
            QCOMPARE(column.bar.bottom(), plot.bottom());
            // Each column has either a value or a tag, never both and never neither, and the
            // average in the input decides which.
            QCOMPARE(column.assessed, bar.average.has_value());
            QCOMPARE(column.value.has_value(), bar.average.has_value());
            QCOMPARE(column.tag.has_value(), !bar.average.has_value());
            if (bar.average) {
                // The share of the scale that the bar takes up. On a scale from 2 to 5 an average
                // of 3.5 gives 1.5 / 3, half the plot's height.
                const double height = (*bar.average - kLowestAverage) / (kHighestAverage - kLowestAverage);
                // y grows downwards, so the smaller y is the higher bar: std::min keeps a bar at
                // least 2 units high. Without it an average of 2 would have no bar, and one of 0
                // would put the top below the axis.
                QCOMPARE(column.bar.top(), std::min(plot.bottom() - height * plot.height(), plot.bottom() - 2));
                const QRectF ink = column.value->ink;
                // The value ends 0 to 8 units above its bar, near enough to be read as belonging
                // to it.
                QVERIFY2(ink.bottom() <= column.bar.top() && ink.bottom() >= column.bar.top() - 8, qPrintable(pupil));
                QVERIFY2(qAbs(ink.center().x() - column.centre) < 2 && ink.width() < slot, qPrintable(pupil));
            } else {
                // No bar up the scale: the tag's box on the axis, just round its text.
                const QRectF tag = column.tag->ink;
                QCOMPARE(column.tag->text, u"н/а"_s);
                QVERIFY2(plot.contains(tag) && qAbs(tag.center().x() - column.centre) < 2 && tag.width() < slot,
                         qPrintable(pupil));
                // The longer side of the text is the measure, so the limit holds for a tag that
                // runs across as well as for one turned on its side.
                QVERIFY2(column.bar.contains(tag) && column.bar.height() <= std::max(tag.width(), tag.height()) + 14,
                         qPrintable(pupil));
                // The reason in words over the tag, within the slot.
                QCOMPARE(column.reason.has_value(), chart.reasons.contains(bar.place));
                if (column.reason) {
                    const QRectF reason = column.reason->ink;
                    const QString words = chart.reasons.value(bar.place);
                    // A cut reason loses its last character, the ellipsis, and what is left has to
                    // begin the full one: "мало оц…" passes for "мало оценок".
                    QVERIFY2(
                        column.reason->text == words
                            || (column.reason->text.endsWith(u'…') && words.startsWith(column.reason->text.chopped(1))),
                        qPrintable(pupil + u": "_s + column.reason->text));
                    QVERIFY2(plot.contains(reason) && reason.bottom() <= column.bar.top()
                                 && qAbs(reason.center().x() - column.centre) < 2 && reason.width() < slot,
                             qPrintable(pupil));
                }
            }
            // The name under its bar, whole or cut with an ellipsis.
            const QRectF name = column.name.ink;
            QVERIFY2(name.top() >= plot.bottom() && qAbs(name.center().x() - column.centre) < 2, qPrintable(pupil));
            // The text the name is measured against: a pupil without a name is shown by place.
            const QString full = bar.name.isEmpty() ? QStringLiteral("№ %1").arg(bar.place) : bar.name;
            QVERIFY2(column.name.text == full
                         || (column.name.text.endsWith(u'…') && full.startsWith(column.name.text.chopped(1))),
                     qPrintable(pupil + u": "_s + column.name.text));
        }
        QCOMPARE(pupils.note.has_value(), chart.bars.isEmpty());

        // The class line crosses no text: it is broken round each, and drawn elsewhere.
        QCOMPARE(pupils.classLineParts.isEmpty(), !pupils.classLine);
        qreal drawn = 0;
        for (const QLineF &part : pupils.classLineParts) {
            // The parts are compared with the class line exactly, so they have to take over its y
            // unchanged.
            QVERIFY(part.y1() == *pupils.classLine && part.y2() == *pupils.classLine);
            QVERIFY(plot.left() <= part.x1() && part.x1() < part.x2() && part.x2() <= plot.right());
            drawn += part.length();
            // The line is given a thickness of 2 because QRectF finds no intersection for a
            // rectangle without height; with a bare line the checks below would pass whatever it
            // crossed.
            const QRectF line(part.x1(), part.y1() - 1, part.length(), 2);
            for (const Label &label : labels)
                QVERIFY2(!line.intersects(label.ink), qPrintable(label.what));
            // The line may cross the bar of an assessed pupil, but not the box round a tag.
            for (const PupilColumn &column : pupils.columns) {
                if (!column.assessed)
                    QVERIFY(!line.intersects(column.bar));
            }
        }
        // The gaps round the texts must leave more than half of the line, or it could not be
        // followed across the plot.
        if (pupils.classLine)
            QVERIFY(drawn > plot.width() / 2);
    }

    // The dashed line at the class average while it is on the scale; the legend tells it always.
    void classLine_data()
    {
        // An empty legend text stands for no class average at all. An average below the scale,
        // such as 1.5 or 0, still has its legend entry but no line, while 2 and 5 count as on the
        // scale.
        QTest::addColumn<std::optional<double>>("average");
        QTest::addColumn<QString>("legend");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("within") << std::optional<double>(3.13) << u"по классу: 3.13"_s << true;
        QTest::newRow("at the bottom") << std::optional<double>(2) << u"по классу: 2"_s << true;
        QTest::newRow("at the top") << std::optional<double>(5) << u"по классу: 5"_s << true;
        QTest::newRow("under the scale") << std::optional<double>(1.5) << u"по классу: 1.5"_s << false;
        QTest::newRow("nought") << std::optional<double>(0) << u"по классу: 0"_s << false;
        QTest::newRow("none") << std::optional<double>() << QString() << false;
    }
    void classLine()
    {
        QFETCH(std::optional<double>, average);
        QFETCH(QString, legend);
        QFETCH(bool, drawn);
        const ClassChart chart = pupils(7, false, average, {3});
        // Laid out in the whole picture, without a frame, as titles do not matter here.
        const PupilBarsLayout layout = classChartLayout(kPicture, chart, chartFonts()).pupils;
        // The entry for the class average comes last, after the two others; without an average the
        // one for "н/а" is the last.
        QCOMPARE(layout.legend.entries.size(), legend.isEmpty() ? 2 : 3);
        QCOMPARE(layout.legend.entries.constLast().text.text, legend.isEmpty() ? u"н/а — не аттестован"_s : legend);
        QCOMPARE(layout.classLine.has_value(), drawn);
        if (drawn) {
            const QRectF &plot = layout.plot;
            // The scale is written out in numbers here: it begins at 2 and is 3 long. For 3.13
            // that is 1.13 / 3, the line about 38 % of the way up the plot.
            QCOMPARE(*layout.classLine, plot.bottom() - (*average - 2) / 3 * plot.height());
        }
    }
};

QTEST_MAIN(TestClassChartLayout)
#include "test_classchartlayout.moc"
