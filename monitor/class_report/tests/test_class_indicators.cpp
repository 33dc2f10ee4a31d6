/*
 * Checks the arithmetic of the class report without any file texts: weight and factor tables,
 * planned lessons, tallies, pupil values, grade bands, grade lines and the class row. Most checks
 * are tables of rows whose expected values are the texts a reader of the report would see, so they
 * cover the cutting of decimals as well as the formulas. rowTexts runs one marks line through the
 * whole pupil computation.
 */
#include "monitor/class_report/classsummary.h"
#include "monitor/class_report/grade.h"
#include "monitor/class_report/indicators.h"
#include "monitor/grid/gridrender.h"
#include "monitor/numbertext.h"

#include <QTest>

using namespace monitor;
using namespace monitor::classreport;

namespace {

// The nine value texts of one pupil, as the grid shows them before the
// not-assessed dashes.
QStringList rowTexts(const QByteArray &line, double lessons, double factor, const LevelWeights &weights)
{
    // Same order as computeRow: the statistics need the cut average from the indicators.
    const MarksTally tally = tallyMarks(line);
    const PupilIndicators ind = pupilIndicators(tally, lessons, factor);
    const PupilStatistics stats = pupilStatistics(tally, ind.average, weights, line);
    QStringList texts;
    for (double value : {ind.rating, ind.average, ind.success, ind.quality, ind.absence, ind.activity, stats.learning,
                         stats.dispersion, stats.variation})
        texts.append(numberText(value));
    return texts;
}

// Weights for a five, four, three and two, in that order; the learning degree of 545 is (0.64 +
// 0.36 + 0.64) / 3, cut to 0.54.
const LevelWeights kBase = {0.64, 0.36, 0.16, 0.07};

} // namespace

// QTest fills a slot's QFETCH values from the slot of the same name ending in _data, so the two
// must be renamed together.
class TestClassIndicators final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tables()
    {
        QCOMPARE(classLevelWeights(u"Базовый"), kBase);
        QCOMPARE(classLevelWeights(u"Профильный"), (LevelWeights{0.36, 0.16, 0.04, 0.02}));
        QCOMPARE(classLevelWeights(u"Гуманитарный"), (LevelWeights{1, 0.64, 0.36, 0.16}));
        // Level names match exactly: a lower-case first letter or a trailing space gives default
        // weights, not an error.
        QCOMPARE(classLevelWeights(u"базовый"), LevelWeights{});
        QCOMPARE(classLevelWeights(u"Базовый "), LevelWeights{});

        QCOMPARE(categoryFactor(*readNumber(u"1")), 1.0);
        // readNumber takes a decimal comma, and its result must equal the literal 1.05 exactly, as
        // categoryFactor has no tolerance.
        QCOMPARE(categoryFactor(*readNumber(u"1,05")), 1.1);
        QCOMPARE(categoryFactor(*readNumber(u"1,1")), 1.2);
        QCOMPARE(categoryFactor(*readNumber(u"1,15")), 1.3);
        QCOMPARE(categoryFactor(*readNumber(u"1,10")), 1.2);
        QVERIFY(!categoryFactor(*readNumber(u"1,2")));
        QVERIFY(!categoryFactor(1.0500001));
        QVERIFY(!categoryFactor(0));
    }

    void plannedLessons_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<double>("quarter");
        QTest::addColumn<double>("classNumber");
        QTest::addColumn<double>("lessons");
        QTest::newRow("q1 class 7") << 2.0 << 1.0 << 7.0 << 16.0;
        QTest::newRow("q2 class 5") << 3.0 << 2.0 << 5.0 << 24.0;
        QTest::newRow("q3 class 9") << 1.0 << 3.0 << 9.0 << 11.0;
        QTest::newRow("q4 class 7") << 1.0 << 4.0 << 7.0 << 7.0;
        // A half year of class 10 has 16 or 18 weeks instead of a quarter's 7 to 11: 2 * 16 = 32.
        QTest::newRow("half 1 class 10") << 2.0 << 1.0 << 10.0 << 32.0;
        QTest::newRow("half 2 class 11") << 3.0 << 2.0 << 11.0 << 54.0;
        QTest::newRow("fractional hours") << 2.5 << 1.0 << 7.0 << 20.0;
        // Neither this quarter nor the 1.5 below matches a period, so the weeks stay 0.
        // runClassReport turns the first away as HalfYearClass and the second as NoPlannedLessons.
        QTest::newRow("q3 class 10") << 3.0 << 3.0 << 10.0 << 0.0;
        QTest::newRow("fractional quarter") << 3.0 << 1.5 << 7.0 << 0.0;
    }
    void plannedLessons()
    {
        QFETCH(double, hours);
        QFETCH(double, quarter);
        QFETCH(double, classNumber);
        QFETCH(double, lessons);
        // Qualified because the slot of the same name hides the function here.
        QCOMPARE(classreport::plannedLessons(hours, quarter, classNumber), lessons);
    }

    void tally()
    {
        // Three fives, one each of 4, 3 and 2, and one absence; the 1, 9, 6, letter, space, comma
        // and CR count for nothing.
        const MarksTally t = tallyMarks("5543201x9 6,\r5");
        QCOMPARE(t.f5, 3);
        QCOMPARE(t.f4, 1);
        QCOMPARE(t.f3, 1);
        QCOMPARE(t.f2, 1);
        QCOMPARE(t.absent, 1);
        QCOMPARE(t.marks(), 6);
        QCOMPARE(t.entries(), 7);
        QCOMPARE(t.success(), 5);
        QCOMPARE(t.quality(), 4);
        QCOMPARE(t.sum(), 5 * 3 + 4 + 3 + 2);
        // Ones are not marks, so four of them still count as none.
        QCOMPARE(tallyMarks("1111").marks(), 0);
    }

    // Columns R, A, P, Q, B, Act, D, V, C of one pupil.
    void rows_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<double>("lessons");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("texts");
        // Expected texts carry numberText's leading space and have no zero before the point, as in
        // " .54".
        const auto row = [](std::initializer_list<const char *> texts) {
            QStringList list;
            for (const char *t : texts)
                list.append(QString::fromLatin1(t));
            return list;
        };
        const QString base = QStringLiteral("Базовый");
        // The worked rows: class 7, quarter 2, hours 3, category 1.
        QTest::newRow("worked 545") << QByteArray("545") << 24.0 << 1.0 << base
                                    << row({" 16", " 4.66", " 100", " 100", " 0", " 16", " .54", " .33", " .12"});
        // Three marks and one absence: the rating is 3 / 18 - 1 / 24 = 0.125, cut to 12. Two of
        // the three marks are four or better, giving 66.6.
        QTest::newRow("worked 4034") << QByteArray("4034") << 24.0 << 1.0 << base
                                     << row({" 12", " 3.66", " 100", " 66.6", " 4", " 16", " .29", " .33", " .15"});
        // Two marks are the fewest the indicators accept; equal marks leave no deviation, so
        // dispersion and variation are 0.
        QTest::newRow("worked 55") << QByteArray("55") << 24.0 << 1.0 << base
                                   << row({" 11", " 5", " 100", " 100", " 0", " 11", " .64", " 0", " 0"});
        // The weighted sum of 5,5,5,4 divided by 4 lies just below 0.57.
        QTest::newRow("5554 base cut") << QByteArray("5554") << 16.0 << 1.0 << base
                                       << row({" 33", " 4.75", " 100", " 100", " 0", " 33", " .56", " .25", " .1"});
        // 2 / 18 - 5 / 24 is negative, so the rating is raised to its floor of 1; absence is 500 /
        // 24, cut to 20.
        QTest::newRow("many missed") << QByteArray("0000055") << 24.0 << 1.0 << base
                                     << row({" 1", " 5", " 100", " 100", " 20", " 11", " .64", " 0", " 0"});
        // The rating is 6 / 5.25 and the activity 810 / 7, about 115; both are held at 100.
        QTest::newRow("rating and activity capped")
            << QByteArray("555555") << 7.0 << 1.0 << base
            << row({" 100", " 5", " 100", " 100", " 0", " 100", " .64", " 0", " 0"});
        QTest::newRow("category 1") << QByteArray("555555") << 24.0 << 1.0 << base
                                    << row({" 33", " 5", " 100", " 100", " 0", " 33", " .64", " 0", " 0"});
        // The factor reaches the rating alone: 6 / (1.3 * 18) gives 25 where factor 1 gives 33,
        // and activity stays 33.
        QTest::newRow("category 1,15") << QByteArray("555555") << 24.0 << 1.3 << base
                                       << row({" 25", " 5", " 100", " 100", " 0", " 33", " .64", " 0", " 0"});
        QTest::newRow("554 base") << QByteArray("554") << 24.0 << 1.0 << base
                                  << row({" 16", " 4.66", " 100", " 100", " 0", " 16", " .54", " .33", " .12"});
        // The level changes the learning degree and nothing else: (1 + 1 + 0.64) / 3 = 0.88.
        QTest::newRow("554 humanities") << QByteArray("554") << 24.0 << 1.0 << QStringLiteral("Гуманитарный")
                                        << row({" 16", " 4.66", " 100", " 100", " 0", " 16", " .88", " .33", " .12"});
        QTest::newRow("554 specialised") << QByteArray("554") << 24.0 << 1.0 << QStringLiteral("Профильный")
                                         << row({" 16", " 4.66", " 100", " 100", " 0", " 16", " .29", " .33", " .12"});
        QTest::newRow("all fives humanities") << QByteArray("5555") << 16.0 << 1.0 << QStringLiteral("Гуманитарный")
                                              << row({" 33", " 5", " 100", " 100", " 0", " 33", " 1", " 0", " 0"});
        // An unknown level makes the learning degree 0. The squared deviations from 3.5 add up to
        // 5, and 5 / 3 is cut to 1.66.
        QTest::newRow("other level") << QByteArray("5432") << 16.0 << 1.0 << QStringLiteral("Средний")
                                     << row({" 33", " 3.5", " 75", " 50", " 0", " 33", " 0", " 1.66", " .36"});
        QTest::newRow("ignored characters") << QByteArray("5a1 4\r9") << 24.0 << 1.0 << base
                                            << row({" 11", " 4.5", " 100", " 100", " 0", " 11", " .5", " .5", " .15"});
    }
    void rows()
    {
        QFETCH(QByteArray, line);
        QFETCH(double, lessons);
        QFETCH(double, factor);
        QFETCH(QString, level);
        QFETCH(QStringList, texts);
        QCOMPARE(rowTexts(line, lessons, factor, classLevelWeights(level)), texts);
    }

    void bands_data()
    {
        QTest::addColumn<double>("average");
        QTest::addColumn<QString>("text");
        const auto add = [](const char *name, double a, const char16_t *text) {
            QTest::newRow(name) << a << QString::fromUtf16(text);
        };
        add("5", 5, u"5(+) отл.");
        add("4.9", 4.9, u"5(+) отл.");
        // An average has two decimals, so 4.89 is the highest value below the 4.9 limit.
        add("4.89", 4.89, u"5(-) отл.");
        add("4.8", 4.8, u"5(-) отл.");
        add("4.79", 4.79, u"5 отл.");
        add("4.6", 4.6, u"5 отл.");
        add("4.59", 4.59, u"4(+) хор.");
        add("4.3", 4.3, u"4(+) хор.");
        add("4.29", 4.29, u"4 хор.");
        add("3.9", 3.9, u"4 хор.");
        add("3.6", 3.6, u"4(-) хор.");
        add("3.59", 3.59, u"3(+) удовл.");
        add("3.3", 3.3, u"3(+) удовл.");
        add("2.9", 2.9, u"3 удовл.");
        add("2.89", 2.89, u"3(-) удовл.");
        add("2.6", 2.6, u"3(-) удовл.");
        add("2.3", 2.3, u"2(+) неуд.");
        // Below the last limit of the table, so the text after the loop is used.
        add("2.29", 2.29, u"2 неуд.");
        add("2", 2, u"2 неуд.");
    }
    void bands()
    {
        QFETCH(double, average);
        QFETCH(QString, text);
        QCOMPARE(gradeText(average), text);
    }

    void gradeLines_data()
    {
        QTest::addColumn<int>("place");
        QTest::addColumn<int>("marks");
        QTest::addColumn<double>("hours");
        QTest::addColumn<double>("absence");
        QTest::addColumn<double>("average");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("notAssessed");
        const auto add = [](const char *name, int i, int m, double h, double b, double a, const char16_t *line,
                            bool na) {
            QTest::newRow(name) << i << m << h << b << a << QString::fromUtf16(line) << na;
        };
        // The number brings one leading space; graded places after the first get a second one.
        add("first pupil", 1, 4, 2, 0, 5, u" 1. 5(+) отл.\r", false);
        add("later pupil", 2, 4, 2, 0, 4.75, u"  2. 5 отл.\r", false);
        add("place 10", 10, 8, 3, 0, 3, u"  10. 3 удовл.\r", false);
        // A row with too few marks has two spaces in first place too, and no point after the
        // number.
        add("short row first", 1, 1, 3, 0, 0, u"  1  ----\r", false);
        add("short row 12", 12, 0, 3, 0, 0, u"  12  ----\r", false);
        // The absence limit is inclusive: 50 stops the grade, while 49 in the next of these rows
        // does not.
        add("absence 50", 6, 20, 2, 50, 5, u"  6. н/а-проп.\r", true);
        add("absence 49", 6, 20, 2, 49, 5, u"  6. 5(+) отл.\r", false);
        // Two marks are also too few for two hours, so this row fixes that absence is tested
        // first.
        add("absence before marks count", 1, 2, 2, 75, 5, u" 1. н/а-проп.\r", true);
        // Marks needed: four up to two hours, six for three and four hours, eight from five to
        // seven.
        add("hours 2, three marks", 4, 3, 2, 0, 2, u"  4. н/а-оценки\r", true);
        add("hours 2, four marks", 4, 4, 2, 0, 2, u"  4. 2 неуд.\r", false);
        add("hours 3, five marks", 3, 5, 3, 0, 4, u"  3. н/а-оценки\r", true);
        add("hours 3, six marks", 3, 6, 3, 0, 4, u"  3. 4 хор.\r", false);
        add("hours 4, five marks", 3, 5, 4, 0, 4, u"  3. н/а-оценки\r", true);
        add("hours 5, seven marks", 3, 7, 5, 0, 4, u"  3. н/а-оценки\r", true);
        add("hours 5, eight marks", 3, 8, 5, 0, 4, u"  3. 4 хор.\r", false);
        add("hours 7, seven marks", 3, 7, 7, 0, 4, u"  3. н/а-оценки\r", true);
        // Above two hours the six-mark rule applies, even though the four-mark rule for hours
        // below three would accept five.
        add("hours 2.5, five marks", 3, 5, 2.5, 0, 4, u"  3. н/а-оценки\r", true);
        add("hours 2.5, six marks", 3, 6, 2.5, 0, 4, u"  3. 4 хор.\r", false);
    }
    void gradeLines()
    {
        QFETCH(int, place);
        QFETCH(int, marks);
        QFETCH(double, hours);
        QFETCH(double, absence);
        QFETCH(double, average);
        QFETCH(QString, line);
        QFETCH(bool, notAssessed);
        const RecommendedGrade grade = recommendedGrade(marks, hours, absence, average);
        QCOMPARE(grid::gradeLine(place, grade), line);
        QCOMPARE(grade.notAssessed(), notAssessed);
    }

    void classRow_data()
    {
        QTest::addColumn<QList<ClassValues>>("rows");
        QTest::addColumn<int>("pupils");
        QTest::addColumn<QStringList>("classTexts");
        // The worked class: seven of nine pupils add their computed values.
        const QList<ClassValues> worked = {
            {33, 5, 100, 100, 0, 33, 0.64, 0, 0},         {33, 4.75, 100, 100, 0, 33, 0.56, 0.25, 0.1},
            {33, 3.75, 100, 75, 0, 33, 0.31, 0.25, 0.13}, {25, 2, 0, 0, 0, 25, 0.07, 0, 0},
            {1, 5, 100, 100, 37, 16, 0.64, 0, 0},         {1, 5, 100, 100, 50, 16, 0.64, 0, 0},
            {33, 2.75, 75, 0, 0, 33, 0.13, 0.25, 0.18}};
        // The ratings add up to 159, and 159 / 9 is cut to 17.66; dividing by the seven pupils
        // with values would give 22.71.
        QTest::newRow("worked class") << worked << 9
                                      << QStringList({QStringLiteral(" 17.66"), QStringLiteral(" 3.13"),
                                                      QStringLiteral(" 63.88"), QStringLiteral(" 52.77"),
                                                      QStringLiteral(" 9.66"), QStringLiteral(" 21"),
                                                      QStringLiteral(" .33"), QStringLiteral(" .08"),
                                                      QStringLiteral(" .04")});
        // Zero sums over three pupils give 0 in the class row, not a dash.
        QTest::newRow("nobody with marks") << QList<ClassValues>() << 3 << QStringList(9, QStringLiteral(" 0"));
        // Cut again: 66.6 times 100 lies just below 6660.
        QTest::newRow("one pupil") << QList<ClassValues>({{16, 4.66, 100, 66.6, 4, 16, 0.54, 0.33, 0.12}}) << 1
                                   << QStringList({QStringLiteral(" 16"), QStringLiteral(" 4.66"),
                                                   QStringLiteral(" 100"), QStringLiteral(" 66.59"),
                                                   QStringLiteral(" 4"), QStringLiteral(" 16"), QStringLiteral(" .54"),
                                                   QStringLiteral(" .33"), QStringLiteral(" .12")});
    }
    void classRow()
    {
        QFETCH(QList<ClassValues>, rows);
        QFETCH(int, pupils);
        QFETCH(QStringList, classTexts);
        ClassSums sums;
        for (const ClassValues &row : rows)
            addToClassSums(sums, row);
        // The columns start with text so that the test sees what is appended and that earlier rows
        // are kept.
        grid::ClassColumns columns;
        columns.names = QStringLiteral("а\rб");
        columns.values.fill(QStringLiteral("x\r"));
        columns.grades = QStringLiteral(" 1. 5(+) отл.\r");
        grid::appendClassRow(columns, classRowValues(sums, pupils));
        // The first CR closes the last name, the second leaves a blank line before the class row.
        QCOMPARE(columns.names, QStringLiteral("а\rб\r\rПо классу:\r"));
        for (int c = 0; c < 9; ++c)
            QCOMPARE(columns.values[c], QStringLiteral("x\r\r") + classTexts[c] + QLatin1Char('\r'));
        // The class row has no grade, so this column must stay as it was.
        QCOMPARE(columns.grades, QStringLiteral(" 1. 5(+) отл.\r"));
    }
};

// The Q_OBJECT class is declared in this .cpp, so its .moc file must be included below; the tests
// need no GUI application.
QTEST_GUILESS_MAIN(TestClassIndicators)
#include "test_class_indicators.moc"
