/*
 * Runs the teacher report on grade books made for the test and checks the grid change that comes
 * out. Books are put together from the teacherbook helpers and passed with a selection to
 * runTeacherReport(), and the result is turned into label names by labelled(). The cases cover
 * selections that stop without a report, the full set of captions and layout, the verdict text,
 * and the time a very long book takes.
 */
#include "monitor/teacher_report/teacherreport.h"
#include "tests/support/labelledchange.h"
#include "tests/support/teacherbook.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace monitor;
using namespace teacherbook;

namespace {

QStringList captionTexts(const LabelledChange &change)
{
    QStringList texts;
    for (const auto &[label, caption] : change.captions)
        texts.append(label + u'=' + caption);
    return texts;
}

// The captions emptied before any value is known. A stop for a single mark ends here; noData and
// the full report go on from them.
QStringList stepTwoAndFive()
{
    return {u"Label15="_s, u"Label19="_s, u"Label20="_s, u"Label2="_s};
}

} // namespace

Q_DECLARE_METATYPE(monitor::Selection)

// The teacher report in the grid: its captions, fonts, layout and verdicts.
class TestTeacherGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stops_data();
    void stops();
    void teacherLayout();
    void verdictPanel_data();
    void verdictPanel();
    void generalReportIsLinear();
};

void TestTeacherGrid::stops_data()
{
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<Selection>("selection");
    QTest::addColumn<QStringList>("captions");

    const QByteArray book =
        history(u"2010-2011"_s, {u"5432"_s}) + history(u"2011-2012"_s, {u"5"_s}) + history(u"2012-2013"_s, {u"44"_s});
    const QStringList noData = stepTwoAndFive()
        + QStringList{u"Label15="_s, u"Label16="_s, u"Label17="_s, u"Label18="_s, u"Label19="_s,          u"Label20="_s,
                      u"Label21="_s, u"Label22="_s, u"Label10="_s, u"Label3="_s,  u"Label2=Нет данных!"_s};

    // select() is given four texts here, so the category, the fifth the report looks at, is
    // cleared by hand.
    Selection empty = select(QString(), QString(), QString(), QString());
    empty.category.clear();
    QTest::newRow("all five texts empty") << book << empty << QStringList{u"Label15="_s, u"Label19="_s, u"Label20="_s};
    // One filled text of the five is enough to get past the silent stop and reach the no-data
    // captions.
    Selection levelOnly = empty;
    levelOnly.level = u"Базовый"_s;
    QTest::newRow("only the level") << book << levelOnly << noData;
    Selection categoryOnly = empty;
    categoryOnly.category = u"1"_s;
    QTest::newRow("only the coefficient") << book << categoryOnly << noData;
    QTest::newRow("no sheet in the year") << book << select(u"2013-2014"_s) << noData;
    // A sheet exists, but 0 and 1 are not counted as marks, so the outcome is the same as without
    // a sheet.
    QTest::newRow("only 0 and 1") << history(u"2010-2011"_s, {u"0"_s, u"11"_s}) << select(u"2010-2011"_s) << noData;
    QTest::newRow("general without sheets") << book << select(u"Общий"_s, u"Сидоров"_s) << noData;
    // The dispersion divides by the mark count less one, so a year with one mark has no
    // statistics.
    QTest::newRow("one mark, one year") << book << select(u"2011-2012"_s) << stepTwoAndFive();
    // 2010-2011 alone would give values; the single mark of 2011-2012 stops the whole report, and
    // no values of the first year are shown.
    QTest::newRow("one mark in the second of three years: nothing shown")
        << book << select(u"Общий"_s) << stepTwoAndFive();
}

void TestTeacherGrid::stops()
{
    QFETCH(QByteArray, book);
    QFETCH(Selection, selection);
    QFETCH(QStringList, captions);
    const LabelledChange change = labelled(runTeacherReport(store::GradeBook(book), selection));
    QCOMPARE(captionTexts(change), captions);
    QCOMPARE(change.verdicts, std::optional<QString>(QString()));
    QVERIFY(change.visibility.isEmpty());
    QVERIFY(change.fonts.isEmpty());
    QVERIFY(!change.frame6Pos);
    QVERIFY(change.message.isEmpty());
}

void TestTeacherGrid::teacherLayout()
{
    // The marks of the two texts count together as 5, 4, 3, 2. The second year has a sheet but no
    // mark, so it keeps its line in the columns with nothing on it.
    const QByteArray book = history(u"2010-2011"_s, {u"54"_s, u"32"_s}) + history(u"2011-2012"_s, {u"0"_s});
    const LabelledChange change = labelled(runTeacherReport(store::GradeBook(book), select(u"Общий"_s)));

    // Worked for 5, 4, 3, 2 at the base level: average 14/4 = 3.5; success 3/4 = 75; quality 2/4 =
    // 50; degree 1.23/4 = .3075, cut to .3; dispersion 5/3, cut to 1.66; variation √1.66/3.5 =
    // .368, cut to .36.
    const QStringList captions = stepTwoAndFive()
        + QStringList{u"Label2=2010-2011\r2011-2012\r"_s,
                      u"Label15= 3.5\r\r"_s,
                      u"Label16= 75\r\r"_s,
                      u"Label17= 50\r\r"_s,
                      u"Label18= .3\r\r"_s,
                      u"Label19= 1.66\r\r"_s,
                      u"Label20= .36\r\r"_s,
                      u"Label3=     Учитель:     Петров"_s,
                      u"Label4=Рейтинг учебных достижений"_s,
                      u"Label5=Процент успев."_s,
                      u"Label6=Процент качества знаний."_s,
                      u"Label7=Степень обученности."_s,
                      u"Label8=Дисперсия стабильности успеваемости."_s,
                      u"Label9=Коэффициент вариации."_s};
    QCOMPARE(captionTexts(change), captions);
    const QList<LabelFont> fonts = {{u"Label4"_s, std::nullopt, 8},
                                    {u"Label6"_s, u"Ms Sans Serif"_s, 10},
                                    {u"Label7"_s, std::nullopt, 8},
                                    {u"Label8"_s, std::nullopt, 8},
                                    {u"Label9"_s, std::nullopt, 8}};
    QCOMPARE(change.fonts, fonts);
    const QList<std::pair<QString, bool>> visibility = {
        {u"Label21"_s, false}, {u"Label22"_s, false}, {u"Label10"_s, false},
        {u"Label12"_s, false}, {u"Label13"_s, false}, {u"Label14"_s, false},
        {u"Label11"_s, false}, {u"Label23"_s, false}, {u"VerdictPanel"_s, true}};
    QCOMPARE(change.visibility, visibility);
    QCOMPARE(change.frame6Pos, std::optional<QPoint>(QPoint(200, 185)));
    // The year without marks has its name and no verdict under it; no line break follows the last
    // year.
    QCOMPARE(change.verdicts,
             std::optional<QString>(u"2010-2011\n"_s + kCritical + u"\n"_s + kBaseFair + u"\n\n2011-2012"_s));
    QVERIFY(!change.clearClassSelection);
    QVERIFY(!change.clearQuarter);
    QVERIFY(change.message.isEmpty());

    // One year picked from the list: one line per column, each ended by CR.
    const LabelledChange single = labelled(
        runTeacherReport(store::GradeBook(book), select(u"2010-2011"_s, u"Петров"_s, u"История"_s, u"Профильный"_s)));
    QCOMPARE(single.captionOf(u"Label2"_s), std::optional<QString>(u"2010-2011\r"_s));
    // The teacher's weights for this level are 1, .64, .36 and .16: 2.16/4 = .54. The class
    // report's table would give .14.
    QCOMPARE(single.captionOf(u"Label18"_s), std::optional<QString>(u" .54\r"_s));
    QCOMPARE(single.captionOf(u"Label3"_s), std::optional<QString>(u"     Учитель:     Петров"_s));
}

void TestTeacherGrid::verdictPanel_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("text");
    // 2010-2011: 5432 (C .36, D .3); 2011-2012: none; 2012-2013: 5555 (C 0, D .64).
    QTest::newRow("base") << u"Базовый"_s
                          << u"2010-2011\n"_s + kCritical + u'\n' + kBaseFair + u"\n\n2011-2012\n\n2012-2013\n"_s
            + kBiased + u'\n' + kBaseHighest;
    // Another level weighs every mark as 0, and the line on the degree is left out; the verdicts
    // on the variation stay.
    QTest::newRow("no mastery verdicts at another level")
        << u"Иной"_s << u"2010-2011\n"_s + kCritical + u"\n\n2011-2012\n\n2012-2013\n"_s + kBiased;
}

void TestTeacherGrid::verdictPanel()
{
    QFETCH(QString, level);
    QFETCH(QString, text);
    const QByteArray book = history(u"2010-2011"_s, {u"5432"_s}) + history(u"2012-2013"_s, {u"5555"_s});
    // The year text is three years run together without a separator; the report gives each a
    // paragraph of its own.
    const LabelledChange change = labelled(runTeacherReport(
        store::GradeBook(book), select(u"2010-20112011-20122012-2013"_s, u"Петров"_s, u"История"_s, level)));
    QCOMPARE(change.verdicts, std::optional<QString>(text));
}

void TestTeacherGrid::generalReportIsLinear()
{
    // Sheets of two years in turn: every sheet starts a year piece. Rescanning
    // the book per piece would take hours here.
    constexpr int kSheets = 40000;
    QByteArray book;
    const QByteArray other =
        sheet(u"2010-2011"_s, u"Сидоров"_s, u"Физика"_s, u"2"_s, u"08"_s, QStringList(25, u"5432054320"_s));
    const QByteArray even = history(u"2010-2011"_s, QStringList(25, u"5432054320"_s));
    const QByteArray odd = history(u"2011-2012"_s, QStringList(25, u"4444333322"_s));
    book.reserve(kSheets * (other.size() + even.size()));
    for (int i = 0; i < kSheets; ++i)
        book += other + (i % 2 == 0 ? even : odd);

    // Started once the book is built; what is timed is making the GradeBook, the report and its
    // labels.
    QElapsedTimer timer;
    timer.start();
    const LabelledChange change = labelled(runTeacherReport(store::GradeBook(book), select(u"Общий"_s)));
    const qint64 elapsed = timer.elapsed();
    // The years alternate, so neighbouring sheets never join into one piece: 40000 sheets give
    // 40000 lines.
    QCOMPARE(change.captionOf(u"Label2"_s)->count(u'\r'), kSheets);
    QVERIFY2(elapsed < 20000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
}

QTEST_APPLESS_MAIN(TestTeacherGrid)
#include "test_teacher_grid.moc"
