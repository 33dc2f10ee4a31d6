/*
 * Checks how a finished report turns into a chart model, and how that model is put into words. The
 * fixture runs the class and teacher reports over texts held in memory, and chartModel turns the
 * result into bars, reasons and totals for a class or into points by year for a teacher. A failure
 * here can therefore come from the report code as well as from the chart code. No layout or
 * drawing takes part.
 */
#include "monitor/chart/chartseries.h"
#include "monitor/chart/tests/chartfixture.h"
#include "monitor/class_report/grade.h"
#include "monitor/report_out/shownreport.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace monitor;
using namespace monitor::chart;

Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(monitor::chart::ChartModel)

namespace {

// A year without marks between two years with marks.
const QString kGapYears = u"2012-2013|Петрова|Алгебра|1\\0501000\rокончание|\r\n"
                          u"2013-2014|Петрова|Алгебра|1\\05015543\r1\\050232\rокончание|\r\n"_s;

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data only fills the table for the
// slot of the same name, which then runs once per row and fetches the columns by their names and
// exact types.
class TestChartSeries final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The bands are the recommended grade's: each holds its lower bound and
    // the value just under it belongs to the band below.
    void bandsAreTheGradeBands()
    {
        // The order from the lowest band up matters beyond this test: bandPlaces pairs strips and
        // texts by index, and textTops stacks the texts upwards from the first.
        const QList<GradeBand> &bands = gradeBands();
        QCOMPARE(bands.size(), 11);
        QCOMPARE(bands.first().lower, 2.0);
        QCOMPARE(bands.last().upper, 5.0);
        for (qsizetype i = 0; i < bands.size(); ++i) {
            const GradeBand &band = bands.at(i);
            QCOMPARE(classreport::gradeText(band.lower), band.text);
            // The upper bound belongs to the next band, so the probe sits just under it; for the
            // last band that is 4.999.
            QCOMPARE(classreport::gradeText(band.upper - 0.001), band.text);
            if (i > 0) {
                // Shared bounds leave no gap and no overlap between neighbours.
                QCOMPARE(bands.at(i - 1).upper, band.lower);
                QCOMPARE(classreport::gradeText(band.lower - 0.001), bands.at(i - 1).text);
            }
        }
        QCOMPARE(bands.last().text, QStringLiteral("5(+) отл."));
        QCOMPARE(bands.first().text, QStringLiteral("2 неуд."));
    }

    // Pupils 4 to 6 are not assessed, 7 and 8 have fewer than two marks.
    void workedClass()
    {
        const auto report = chartfixture::workedClass();
        // A failed QVERIFY leaves the test function, so an empty optional is never dereferenced
        // below.
        QVERIFY(report);
        const ChartModel model = chartModel(*report);
        const auto *chart = std::get_if<ClassChart>(&model.content);
        QVERIFY(chart);
        // Pupils 4 to 6 keep a bar without an average, while 7 and 8 get no bar at all, so the
        // numbers jump from 6 to 9.
        const QList<PupilBar> bars = {
            {1, u"Ученик 1"_s, 5.0},          {2, u"Ученик 2"_s, 4.75},         {3, u"Ученик 3"_s, 3.75},
            {4, u"Ученик 4"_s, std::nullopt}, {5, u"Ученик 5"_s, std::nullopt}, {6, u"Ученик 6"_s, std::nullopt},
            {9, u"Ученик 9"_s, 2.75},
        };
        QCOMPARE(chart->bars, bars);
        // The reasons of the grade column: "н/а-оценки" for 4 and 5, "н/а-проп." for 6.
        const QMap<qsizetype, QString> reasons = {
            {4, u"мало оценок"_s}, {5, u"мало оценок"_s}, {6, u"много пропусков"_s}};
        // Keyed by the pupil's number, with a reason for exactly those bars that have no average.
        QCOMPARE(chart->reasons, reasons);
        // Not the mean of the totals below: 12 fives, 4 fours, 4 threes and 4 twos make 96 over 24
        // marks, which is 4.0.
        QCOMPARE(chart->classAverage, std::optional<double>(3.13));
        QCOMPARE(chart->totals, (PupilTally{MarkCounts{12, 4, 4, 4}, 14}));
        QCOMPARE(model.title, QStringLiteral("Данные по классу: 7 класс, Алгебра, 1 четверть"));
        QCOMPARE(model.subtitle, QStringLiteral("2010-2011 учебный год, учитель: Петрова"));
    }

    void halfYearClassTitle()
    {
        // The report itself stays empty, since the title comes from the selection. In class 10
        // period "2" reads as a half-year, where class 7 above has a quarter.
        MadeReport report{ClassReport{}, {}, {}};
        report.selection = {u"2011-2012"_s, u"Иванова"_s, u"Физика"_s, u"10"_s, u"2"_s, {}, {}, {}};
        QCOMPARE(chartModel(report).title, QStringLiteral("Данные по классу: 10 класс, Физика, 2 полугодие"));
    }

    void teacherYears_data()
    {
        QTest::addColumn<QString>("more");
        QTest::addColumn<QList<YearPoint>>("points");
        QTest::newRow("two years") << QString()
                                   << QList<YearPoint>{{u"2010-2011"_s, 4.0, 83.3, 66.6},
                                                       {u"2011-2012"_s, 4.0, 83.3, 66.6}};
        // The year without marks keeps its place with three empty values, not noughts; seriesLines
        // breaks its lines at such a point.
        QTest::newRow("a year without marks")
            << kGapYears
            << QList<YearPoint>{{u"2010-2011"_s, 4.0, 83.3, 66.6},
                                {u"2011-2012"_s, 4.0, 83.3, 66.6},
                                {u"2012-2013"_s, std::nullopt, std::nullopt, std::nullopt},
                                {u"2013-2014"_s, 3.66, 83.3, 50.0}};
    }
    void teacherYears()
    {
        QFETCH(QString, more);
        QFETCH(QList<YearPoint>, points);
        const auto report = chartfixture::teacherReport(more);
        QVERIFY(report);
        const ChartModel model = chartModel(*report);
        QCOMPARE(std::get<TeacherChart>(model.content).points, points);
        QCOMPARE(model.title, QStringLiteral("Данные по учителю: Петрова, Алгебра"));
        QCOMPARE(model.subtitle, QStringLiteral("все учебные годы (Общий)"));
    }

    // Every point holds the numbers of the table's cells.
    void teacherPointsAreTheCells()
    {
        const auto report = chartfixture::teacherReport(kGapYears);
        QVERIFY(report);
        const auto points = std::get<TeacherChart>(chartModel(*report).content).points;
        const ShownReport shown = shownReport(*report);
        // Stops the test on a mismatch, before the loop could index past the shorter list.
        QCOMPARE(points.size(), shown.rows.size());
        for (qsizetype i = 0; i < points.size(); ++i) {
            const ReportRow &row = shown.rows.at(i);
            QCOMPARE(points.at(i).average, row.at(1).number);
            QCOMPARE(points.at(i).success, row.at(2).number);
            QCOMPARE(points.at(i).quality, row.at(3).number);
        }
        // Pins down that row 2 is the year without marks, so the loop above has also compared
        // empty values.
        QCOMPARE(shown.rows.at(2).at(1).text, QString());
        QCOMPARE(shown.rows.at(3).at(1).text, QStringLiteral(" 3.66"));
    }

    // What a screen reader says of the chart: the numbers it draws.
    void description_data()
    {
        QTest::addColumn<ChartModel>("model");
        QTest::addColumn<QString>("description");
        QTest::newRow("worked class") << chartModel(*chartfixture::workedClass())
                                      << u"Средний балл учащихся: от 2.75 до 5, по классу 3.13; оценок «5» 12, «4» 4, "
                                         u"«3» 4, «2» 4, пропусков 14"_s;
        // Only the bars are cleared. The class average and the totals are fields of their own, so
        // just the range in the expected text changes.
        ChartModel noBars = chartModel(*chartfixture::workedClass());
        std::get<ClassChart>(noBars.content).bars.clear();
        QTest::newRow("no pupil with two marks")
            << noBars
            << u"Средний балл учащихся: нет учащихся с двумя и более оценками, по классу 3.13; оценок «5» 12, «4» 4, "
               u"«3» 4, «2» 4, пропусков 14"_s;
        QTest::newRow("a year without marks")
            << chartModel(*chartfixture::teacherReport(kGapYears))
            << u"Рейтинг учебных достижений, процент успеваемости и процент качества знаний по годам: 2010-2011: 4, "
               u"83.3 %, 66.6 %; 2011-2012: 4, 83.3 %, 66.6 %; 2012-2013: нет оценок; 2013-2014: 3.66, 83.3 %, 50 %"_s;
        QTest::newRow("no report") << emptyChartModel()
                                   << u"Нет отчёта для диаграммы: постройте отчёт кнопкой «ВВОД»."_s;
    }
    void description()
    {
        QFETCH(ChartModel, model);
        QFETCH(QString, description);
        QCOMPARE(chartDescription(model), description);
    }

    void noReport()
    {
        const ChartModel model = emptyChartModel();
        QVERIFY(model.isEmpty());
        QVERIFY(!model.note.isEmpty());
    }
};

// Starts without a GUI application, which is enough for models and texts; tests that measure
// fonts, as the layout code does, need a different main.
QTEST_GUILESS_MAIN(TestChartSeries)
#include "test_chartseries.moc"
