/*
 * Runs the class report on in-memory class lists and grade books and checks what its outcome does
 * to the grid's labels. Each report test passes a selection, mostly changed by "field=text" edits,
 * to runClassReport; labelled then turns the outcome into captions, visibility and fonts keyed by
 * label name. A run that gets past the quarter test first writes the class layout and then its own
 * captions, so afterLayout splits off that common start and the tests compare the rest in order.
 * The layout's own content is pinned by classLayout, the refusals by failures and hoursTest, and
 * the numbers by workedClass and workedRows. The last tests feed sheets and lists that disagree or
 * are damaged.
 */
#include "monitor/class_report/classreport.h"
#include "tests/support/classbook.h"
#include "tests/support/labelledchange.h"
#include "tests/support/testfiles.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

using namespace monitor;
using namespace classbook;

namespace {

// The captions a change sets after the class layout, as "label=caption".
QStringList afterLayout(const LabelledChange &change)
{
    // The expected start is produced by setClassLayout itself, so this helper proves that the
    // layout comes first, not that its captions are right; classLayout compares those with literal
    // texts.
    GridChange layoutChange;
    grid::setClassLayout(layoutChange);
    const LabelledChange layout = labelled(layoutChange);
    // mid returns fewer items when the change is shorter than the layout, so a change without the
    // layout also ends here. The marker text equals no expected list and makes the comparison fail
    // visibly.
    if (change.captions.mid(0, layout.captions.size()) != layout.captions)
        return {QStringLiteral("no class layout")};
    QStringList captions;
    for (qsizetype i = layout.captions.size(); i < change.captions.size(); ++i)
        captions.append(change.captions[i].first + QLatin1Char('=') + change.captions[i].second);
    return captions;
}

// The caption the change leaves on a label, "<untouched>" when it sets none.
QString caption(const LabelledChange &change, const QString &label)
{
    // An empty caption and no caption are different outcomes: the first clears the label, the
    // second leaves the old text standing. The marker keeps them apart.
    return change.captionOf(label).value_or(QStringLiteral("<untouched>"));
}

QStringList cleared(const QStringList &labels)
{
    QStringList captions;
    for (const QString &label : labels)
        captions.append(label + QLatin1Char('='));
    return captions;
}

// The order is that of the grid's columns, not of the label numbers: Label10 is the body of the
// ninth value column and therefore comes last. The expected columns in workedClass are matched to
// it by index.
const QStringList kValueLabels = {QStringLiteral("Label15"), QStringLiteral("Label16"), QStringLiteral("Label17"),
                                  QStringLiteral("Label18"), QStringLiteral("Label19"), QStringLiteral("Label20"),
                                  QStringLiteral("Label21"), QStringLiteral("Label22"), QStringLiteral("Label10")};

QStringList noData()
{
    // One text and ten cleared labels make eleven captions, as many as a finished report writes. A
    // count alone therefore can't tell the two apart.
    return QStringList{QStringLiteral("Label2=Нет данных!")}
    + cleared(kValueLabels + QStringList{QStringLiteral("Label11")});
}

// Rows of a column text, each ended by a CR.
QString lines(const std::vector<QStringView> &rows)
{
    QString text;
    for (QStringView row : rows) {
        // An empty row adds just its CR, which gives the blank line between the last pupil and the
        // class row.
        text += row;
        text += QLatin1Char('\r');
    }
    return text;
}

} // namespace

// The class report in the grid: what every outcome shows and clears.
class TestClassGrid final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The "--" quarter is refused before the layout is touched, so the grid keeps what it showed
    // and the message is the sole effect. Setting the layout earlier would empty the names column
    // here.
    void quarterDashes()
    {
        const LabelledChange change = labelled(runClassReport(
            store::ClassListBook(classLists()), store::GradeBook(gradeBook()), edited({QStringLiteral("quarter=--")})));
        QVERIFY(change.captions.isEmpty());
        QVERIFY(change.visibility.isEmpty());
        QVERIFY(change.fonts.isEmpty());
        QVERIFY(!change.frame6Pos);
        QVERIFY(!change.clearClassSelection);
        QVERIFY(!change.clearQuarter);
        QVERIFY(!change.verdicts);
        QCOMPARE(change.message, QStringLiteral("Введите четверть (полугодие)"));
    }

    void classLayout()
    {
        // Any run past the "--" test sets the layout first, even one that fails.
        const LabelledChange change =
            labelled(runClassReport(store::ClassListBook(), store::GradeBook(), edited({QStringLiteral("level=")})));
        const QList<std::pair<QString, QString>> captions = {
            {QStringLiteral("Label5"), QStringLiteral("Рейтинг учебных достижений")},
            {QStringLiteral("Label6"), QStringLiteral("Процент успев.")},
            {QStringLiteral("Label7"), QStringLiteral("Процент качества знаний")},
            {QStringLiteral("Label2"), QString()},
            {QStringLiteral("Label3"), QStringLiteral("      Список     учащихся")},
            {QStringLiteral("Label4"), QStringLiteral("Рейтинг (%)")},
            {QStringLiteral("Label8"), QStringLiteral("Процент пропусков занятий")},
            {QStringLiteral("Label9"), QStringLiteral("Процент активности")},
        };
        // Just the front of the list is compared, because the failure caused by the empty level
        // adds its own captions behind the layout.
        QCOMPARE(change.captions.mid(0, captions.size()), captions);
        QList<std::pair<QString, bool>> visibility;
        // The order is that of kWideCells: the bodies of three columns, their headers, then body
        // and header of the grade column. The comparison is of ordered lists, so reordering that
        // array breaks this test.
        for (const char16_t *name :
             {u"Label21", u"Label22", u"Label10", u"Label12", u"Label13", u"Label14", u"Label11", u"Label23"})
            visibility.append({QString::fromUtf16(name), true});
        visibility.append({QStringLiteral("VerdictPanel"), false});
        QCOMPARE(change.visibility, visibility);
        // The layout changes one font, and of that only the size; nullopt leaves the family as it
        // is.
        QCOMPARE(change.fonts, QList<LabelFont>({LabelFont{QStringLiteral("Label7"), std::nullopt, 8}}));
        QCOMPARE(change.frame6Pos, std::optional<QPoint>(QPoint(8, 184)));
        QVERIFY(change.message.isEmpty());
    }

    // The selection checks in their order, each with what it shows and clears.
    void failures_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("clearClass");
        QTest::addColumn<bool>("clearQuarter");
        const QStringList halfYears = QStringList{QStringLiteral("Label2=10-11 класс результаты по двум полугодиям!")}
            + cleared(kValueLabels + QStringList{QStringLiteral("Label11")});
        // Label2 is absent on purpose: the names column keeps the empty text the layout gave it,
        // and no second caption is written for it.
        const QStringList hours = cleared(kValueLabels + QStringList{QStringLiteral("Label11")});
        // A quarter out of range writes Label2 alone; the value and grade columns are not cleared.
        const QStringList quarter = {QStringLiteral("Label2=")};
        // The values are streamed in the order of the addColumn calls above, so a new column needs
        // its place in both.
        const auto row = [](const char *name, const QStringList &edits, const QStringList &captions, bool clearClass,
                            bool clearQuarter) {
            QTest::newRow(name) << edits << captions << clearClass << clearQuarter;
        };
        const auto e = [](const char16_t *edit) { return QString::fromUtf16(edit); };

        // The captions equal those for hours out of range, but no selection is cleared and the
        // message differs, which is why failures looks at the edits as well.
        row("no class", {e(u"class=")}, cleared(kValueLabels + QStringList{QStringLiteral("Label11")}), false, false);
        row("no quarter", {e(u"quarter=")}, noData(), false, false);
        row("no hours", {e(u"hours=")}, noData(), false, false);
        row("no level", {e(u"level=")}, noData(), false, false);
        row("no category", {e(u"category=")}, noData(), false, false);
        // Class 10 with quarter 3 would give the half-year text, but the empty level is found
        // first.
        row("empty before out of range", {e(u"class=10"), e(u"quarter=3"), e(u"level=")}, noData(), false, false);
        // Texts that cannot be read as numbers stop before any range test.
        row("class letters", {e(u"class=7а")}, noData(), false, false);
        row("hours with a dot", {e(u"hours=2.0")}, noData(), false, false);
        row("hours with a space", {e(u"hours= 2")}, noData(), false, false);
        row("quarter with a sign", {e(u"quarter=+1")}, noData(), false, false);
        row("category letters", {e(u"category=один")}, noData(), false, false);
        row("unreadable before half-years", {e(u"class=10"), e(u"quarter=3"), e(u"hours=x")}, noData(), false, false);

        row("class 10 quarter 3", {e(u"class=10"), e(u"quarter=3")}, halfYears, true, true);
        // Both the half-year rule and the hours range are broken here, and the half-year outcome
        // wins.
        row("class 11 quarter 4 hours 8", {e(u"class=11"), e(u"quarter=4"), e(u"hours=8")}, halfYears, true, true);
        row("hours 8", {e(u"hours=8")}, hours, true, true);
        row("hours 0", {e(u"hours=0")}, hours, true, true);
        // The comma is accepted as decimal sign, so 0,5 is read as a number and fails the range
        // test. "2.0" above is not readable and ends as no data.
        row("hours 0,5", {e(u"hours=0,5")}, hours, true, true);
        // Hours are tested before the quarter: all value columns are cleared and both selections
        // are reset, where quarter 5 alone resets just the quarter.
        row("hours 8 quarter 5", {e(u"hours=8"), e(u"quarter=5")}, hours, true, true);
        row("quarter 5", {e(u"quarter=5")}, quarter, false, true);
        row("quarter 0", {e(u"quarter=0")}, quarter, false, true);
        // The quarter is tested before the class, so class 4 is not reported yet and the class
        // selection stays.
        row("quarter 5 class 4", {e(u"quarter=5"), e(u"class=4")}, quarter, false, true);
        // Classes 4 and 12 get the same text as missing data but also reset the class selection;
        // the lookup failures below leave it alone.
        row("class 4", {e(u"class=4")}, noData(), true, false);
        row("class 12", {e(u"class=12")}, noData(), true, false);

        // These two texts are readable and reach the later lookups, which have no factor for
        // category 1,2 and no planned lessons for quarter 1,5. They end as no data and clear no
        // selection.
        row("category without factor", {e(u"category=1,2")}, noData(), false, false);
        row("quarter without planned lessons", {e(u"quarter=1,5")}, noData(), false, false);
        row("no sheet for the teacher", {e(u"teacher=Учитель Б")}, noData(), false, false);
        row("no sheet for the quarter", {e(u"quarter=3")}, noData(), false, false);
        row("no sheet for the class", {e(u"class=9")}, noData(), false, false);
        row("sheet but no class list", {e(u"class=6")}, noData(), false, false);
        row("sheet but no class list of that year", {e(u"year=Общий")}, noData(), false, false);
        // The class is looked up by its number and not by its spelling, so "07" and "7" lead to
        // the same sheet and list.
        row("class text 07 finds class 7", {e(u"class=07"), e(u"category=1,10")}, {e(u"ok")}, false, false);
        // Class 10 is refused for quarter 3 above but runs with 2, since its results come in two
        // half-years.
        row("class 10 half-year 2", {e(u"class=10"), e(u"quarter=2")}, {e(u"ok")}, false, false);
    }
    void failures()
    {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, captions);
        QFETCH(bool, clearClass);
        QFETCH(bool, clearQuarter);
        const LabelledChange change =
            labelled(runClassReport(store::ClassListBook(classLists()), store::GradeBook(gradeBook()), edited(edits)));
        QStringList shown = afterLayout(change);
        // A report that runs writes its eleven columns, Label2 first.
        if (shown.size() == 11 && shown.first().startsWith(u"Label2=") && shown.first().endsWith(u"По классу:\r"))
            shown = {QStringLiteral("ok")};
        QCOMPARE(shown, captions);
        QCOMPARE(change.clearClassSelection, clearClass);
        QCOMPARE(change.clearQuarter, clearQuarter);
        // The list must hold the exact edit "class=", so edits such as "class=10" do not match.
        const bool noClass = edits.contains(QStringLiteral("class="));
        // This is also true for the row without a class, whose expected captions are the same. The
        // comparison below therefore has to ask for noClass first.
        const bool hoursOutOfRange = captions == cleared(kValueLabels + QStringList{QStringLiteral("Label11")});
        QCOMPARE(change.message,
                 noClass ? QStringLiteral("Выберите класс: щёлкните его номер в списке «Класс».")
                     : hoursOutOfRange ? QStringLiteral("Кол-во часов в неделю: целое число от 1 до 7.")
                                       : QString());
    }

    void workedClass()
    {
        const LabelledChange change = labelled(
            runClassReport(store::ClassListBook(classLists()), store::GradeBook(gradeBook()), workedSelection()));
        QVERIFY(change.message.isEmpty());
        // Nine names, a blank line and the class label make eleven lines, matching the eleven rows
        // of every value column. One CR too few would put the label beside the wrong row.
        QCOMPARE(caption(change, QStringLiteral("Label2")),
                 kNames.join(QLatin1Char('\r')) + QStringLiteral("\r\rПо классу:\r"));
        // The class value divides by all nine pupils and drops further digits: the ratings add up
        // to 159, and 159 / 9 = 17.666… is shown as 17.66. A dash can hide a value that still
        // counts: the four success values shown give 375 / 9 = 41.66, but 63.88 is expected.
        // Numbers have a leading space and no zero before the point.
        const std::vector<std::vector<QStringView>> columns = {
            {u" 33", u" 33", u" 33", u" 25", u" 1", u" 1", u"-", u"-", u" 33", u"", u" 17.66"},
            {u" 5", u" 4.75", u" 3.75", u"-", u"-", u"-", u"-", u"-", u" 2.75", u"", u" 3.13"},
            {u" 100", u" 100", u" 100", u"-", u"-", u"-", u"-", u"-", u" 75", u"", u" 63.88"},
            {u" 100", u" 100", u" 75", u"-", u"-", u"-", u"-", u"-", u" 0", u"", u" 52.77"},
            {u" 0", u" 0", u" 0", u" 0", u" 37", u" 50", u"-", u"-", u" 0", u"", u" 9.66"},
            {u" 33", u" 33", u" 33", u" 25", u" 16", u" 16", u"-", u"-", u" 33", u"", u" 21"},
            {u" .64", u" .56", u" .31", u" .07", u" .64", u" .64", u"-", u"-", u" .13", u"", u" .33"},
            {u" 0", u" .25", u" .25", u" 0", u" 0", u" 0", u"-", u"-", u" .25", u"", u" .08"},
            {u" 0", u" .1", u" .13", u" 0", u" 0", u" 0", u"-", u"-", u" .18", u"", u" .04"},
        };
        for (int c = 0; c < 9; ++c)
            QCOMPARE(caption(change, kValueLabels[c]), lines(columns[c]));
        // Pupils 4 to 6 are not assessed but keep their line with a reason: pupil 5 with 37
        // percent absence fails on marks, pupil 6 with 50 on absence. Pupils 7 and 8 have nothing
        // to show. The extra CR is the blank line of the class row, which has no grade.
        QCOMPARE(caption(change, QStringLiteral("Label11")),
                 lines({u" 1. 5(+) отл.", u"  2. 5 отл.", u"  3. 4(-) хор.", u"  4. н/а-оценки", u"  5. н/а-оценки",
                        u"  6. н/а-проп.", u"  7  ----", u"  8  ----", u"  9. 3(-) удовл."})
                     + QLatin1Char('\r'));
        // Written once, after the layout, in column order.
        QCOMPARE(afterLayout(change).size(), 11);
        // The subtraction cannot go below zero: a failed QCOMPARE leaves the test function, so at
        // least eleven captions exist here.
        QStringList order;
        for (qsizetype i = change.captions.size() - 11; i < change.captions.size(); ++i)
            order.append(change.captions[i].first);
        QCOMPARE(order, QStringList{QStringLiteral("Label2")} + kValueLabels + QStringList{QStringLiteral("Label11")});
    }

    void workedRows()
    {
        // Three pupils with fewer than six marks at three hours: not assessed,
        // yet their computed averages count in the class row.
        const LabelledChange change =
            labelled(runClassReport(store::ClassListBook(classLists()), store::GradeBook(gradeBook()),
                                    edited({QStringLiteral("quarter=2"), QStringLiteral("hours=3")})));
        // This quarter's sheet has three pupils while the class list has more names. The sheet
        // decides the number of rows and the surplus names are dropped.
        QCOMPARE(caption(change, QStringLiteral("Label2")),
                 kNames.mid(0, 3).join(QLatin1Char('\r')) + QStringLiteral("\r\rПо классу:\r"));
        QCOMPARE(caption(change, QStringLiteral("Label15")), lines({u" 16", u" 12", u" 11", u"", u" 13"}));
        QCOMPARE(caption(change, QStringLiteral("Label16")), lines({u"-", u"-", u"-", u"", u" 4.44"}));
        QCOMPARE(caption(change, QStringLiteral("Label18")), lines({u"-", u"-", u"-", u"", u" 88.86"}));
        // The class value is 4 / 3 = 1.33: pupils with zero absence count in the divisor.
        QCOMPARE(caption(change, QStringLiteral("Label19")), lines({u" 0", u" 4", u" 0", u"", u" 1.33"}));
        QCOMPARE(caption(change, QStringLiteral("Label21")), lines({u" .54", u" .29", u" .64", u"", u" .49"}));
        QCOMPARE(caption(change, QStringLiteral("Label10")), lines({u" .12", u" .15", u" 0", u"", u" .09"}));
        QCOMPARE(caption(change, QStringLiteral("Label11")),
                 lines({u" 1. н/а-оценки", u"  2. н/а-оценки", u"  3. н/а-оценки"}) + QLatin1Char('\r'));
    }

    void hoursTest_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<bool>("stops");
        // Ten entries cannot fit into eight lessons, so the weekly hours chosen must be too low
        // and the whole report stops, not just this pupil's row.
        QTest::newRow("sixth pupil has ten entries for eight lessons")
            << QStringList{QStringLiteral("hours=1")} << true;
        QTest::newRow("eight entries for eight lessons") << QStringList{QStringLiteral("hours=2")} << false;
        // Quarter 4, one hour: seven lessons; the second pupil's ten entries
        // hold one mark only and are not tested.
        QTest::newRow("third pupil, six fives and two zeros")
            << QStringList{QStringLiteral("quarter=4"), QStringLiteral("hours=1")} << true;
        // The same quarter with one hour stops the report, because six fives and two zeros are
        // eight entries for seven lessons; zeros count as entries too. With two hours it passes.
        QTest::newRow("quarter 4, two hours")
            << QStringList{QStringLiteral("quarter=4"), QStringLiteral("hours=2")} << false;
    }
    void hoursTest()
    {
        QFETCH(QStringList, edits);
        QFETCH(bool, stops);
        const LabelledChange change =
            labelled(runClassReport(store::ClassListBook(classLists()), store::GradeBook(gradeBook()), edited(edits)));
        // For selections that pass, it is enough that the report reached its class row; the
        // numbers are checked in other tests.
        if (!stops) {
            QVERIFY(change.message.isEmpty());
            QVERIFY(caption(change, QStringLiteral("Label2")).endsWith(u"По классу:\r"));
            return;
        }
        // Here Label2 is written after the value labels, unlike in noData, where it comes first.
        // afterLayout keeps the order, so the lists can't be swapped.
        const QStringList failure = cleared(kValueLabels)
            + QStringList{QStringLiteral("Label2=Увеличьте количество часов!"), QStringLiteral("Label11=")};
        QCOMPARE(afterLayout(change), failure);
        QCOMPARE(change.message, QStringLiteral("Используйте переключатель {Кол-во часов}"));
        // Both selections stay, so the user can raise the hours and run again. Hours outside 1 to
        // 7 reset them.
        QVERIFY(!change.clearClassSelection);
        QVERIFY(!change.clearQuarter);
    }

    // Sheets and class lists that do not line up one to one.
    void sheetShapes_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QString>("sheetText");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("ratings");
        const QStringList two = {QStringLiteral("Аня"), QStringLiteral("Боря")};
        // Despite the name these are six fives, six fours and six threes. The rating follows the
        // number of marks here: six of them give 50 for each of the three pupils.
        const QStringList sixFives = {QStringLiteral("555555"), QStringLiteral("444444"), QStringLiteral("333333")};
        // The third pupil has no name but keeps an empty line, so after "Боря" come that line and
        // the blank one. "По классу:" is thus the fifth line, level with the fifth rating row.
        QTest::newRow("fewer names than pupils")
            << classList(QStringLiteral("2011-2012;07"), two) << sixFives << QString()
            << QStringLiteral("Аня\rБоря\r\r\rПо классу:\r") << lines({u" 50", u" 50", u" 50", u"", u" 50"});
        QTest::newRow("one name for three pupils")
            << classList(QStringLiteral("2011-2012;07"), {QStringLiteral("Аня")}) << sixFives << QString()
            << QStringLiteral("Аня\r\r\r\rПо классу:\r") << lines({u" 50", u" 50", u" 50", u"", u" 50"});
        QTest::newRow("more names than pupils")
            << classList(QStringLiteral("2011-2012;07"), kNames) << sixFives.mid(0, 2) << QString()
            << QStringLiteral("Орлова Анна\rБелов Илья\r\rПо классу:\r") << lines({u" 50", u" 50", u"", u" 50"});
        // The pupil without marks shows a dash but counts as zero in the class value: (50 + 0) / 2
        // = 25.
        QTest::newRow("last entry without marks")
            << classList(QStringLiteral("2011-2012;07"), two) << QStringList{QStringLiteral("555555"), QString()}
            << QString() << QStringLiteral("Аня\rБоря\r\rПо классу:\r") << lines({u" 50", u"-", u"", u" 25"});
        QTest::newRow("empty middle name")
            << QStringLiteral("|2011-2012;0701Аня,0702,0703Вера,|\r\n") << sixFives << QString()
            << QStringLiteral("Аня\r\rВера\r\rПо классу:\r") << lines({u" 50", u" 50", u" 50", u"", u" 50"});
        // A list ending with a lone comma: the sheet's last entry has no pupil
        // code, and its quarter digit "2" is no mark (four threes: R 33, not 41).
        QTest::newRow("entry without pupil code")
            << QStringLiteral("|2011-2012;0701Аня,0702Боря,,|\r\n") << QStringList()
            << QStringLiteral("2011-2012|Учитель А|История|2\\0701555555\r2\\0702444444\r2\\3333\rокончание|\r\n")
            << QStringLiteral("Аня\rБоря\r\r\rПо классу:\r") << lines({u" 50", u" 50", u" 33", u"", u" 44.33"});
    }
    void sheetShapes()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, marks);
        QFETCH(QString, sheetText);
        QFETCH(QString, names);
        QFETCH(QString, ratings);
        // An empty sheetText means the sheet is built from the marks; otherwise the text is used
        // as it stands. Both spell quarter 2 and class 07, which the selection has to match.
        const QString book = sheetText.isEmpty() ? sheet(QStringLiteral("2"), QStringLiteral("07"), marks) : sheetText;
        const LabelledChange change = labelled(runClassReport(
            store::ClassListBook(cp(list)), store::GradeBook(cp(book)), edited({QStringLiteral("quarter=2")})));
        QVERIFY(change.message.isEmpty());
        QCOMPARE(caption(change, QStringLiteral("Label2")), names);
        QCOMPARE(caption(change, QStringLiteral("Label15")), ratings);
    }

    void malformedFiles_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("names");
        const QString list = classList(QStringLiteral("2011-2012;07"), {QStringLiteral("Аня"), QStringLiteral("Боря")});
        const QString head = QStringLiteral("2011-2012|Учитель А|История|");
        const QString noDataText = QStringLiteral("Нет данных!");
        QTest::newRow("empty files") << QString() << QString() << noDataText;
        QTest::newRow("sheet cut after its key") << list << head + QStringLiteral("1\\07") << noDataText;
        // The last marks lack their CR, so the sheet is rejected as a whole, although the first
        // pupil's entry is complete.
        QTest::newRow("sheet cut in the last marks")
            << list << head + QStringLiteral("1\\070155555\r1\\070255") << noDataText;
        QTest::newRow("no end word") << list << head + QStringLiteral("1\\070155555\r1\\070255555\r\n")
                                     << QStringLiteral("Аня\rБоря\r\rПо классу:\r");
        const QString oneSheet = sheet(QStringLiteral("1"), QStringLiteral("07"), {QStringLiteral("5555")});
        // The list is found by its complete key and has no names, so the report runs with an empty
        // name row. A list that is missing altogether gives no data instead (see "sheet but no
        // class list").
        QTest::newRow("class list cut after its key")
            << QStringLiteral("|2011-2012;07") << oneSheet << QStringLiteral("\r\rПо классу:\r");
        // The name has no comma after it and is therefore not taken, which leaves the same empty
        // row as above.
        QTest::newRow("class list without bars or commas")
            << QStringLiteral("|2011-2012;0701Аня") << oneSheet << QStringLiteral("\r\rПо классу:\r");
    }
    void malformedFiles()
    {
        QFETCH(QString, list);
        QFETCH(QString, book);
        QFETCH(QString, names);
        const LabelledChange change =
            labelled(runClassReport(store::ClassListBook(cp(list)), store::GradeBook(cp(book)), workedSelection()));
        // Label2 alone tells the outcomes apart, as it holds either the no-data text or the names
        // with the class label.
        QCOMPARE(caption(change, QStringLiteral("Label2")), names);
    }

    // Files cut at every length, or with record marks strewn in: never a read
    // outside the text (the sanitizer build checks), always a whole outcome.
    void damagedFilesNeverBreak()
    {
        const QByteArray lists = classLists();
        const QByteArray book = gradeBook();
        const Selection selection = workedSelection();
        // The upper bound is inclusive, so the undamaged book is run as well. The code page uses
        // one byte per character, so every cut falls between two characters.
        for (qsizetype cut = 0; cut <= book.size(); ++cut) {
            const LabelledChange change =
                labelled(runClassReport(store::ClassListBook(lists), store::GradeBook(book.first(cut)), selection));
            // The layout already gives Label2 a caption, so this holds for refusals and finished
            // reports alike. It shows that the run came through, not which result it had.
            QVERIFY(change.captionOf(QStringLiteral("Label2")).has_value());
        }
        for (qsizetype cut = 0; cut <= lists.size(); ++cut) {
            const LabelledChange change =
                labelled(runClassReport(store::ClassListBook(lists.first(cut)), store::GradeBook(book), selection));
            QVERIFY(change.captionOf(QStringLiteral("Label2")).has_value());
        }
        // The fixed seed gives the same damage in every run, so a failing round can be repeated.
        // Adding or removing a draw changes all the damage after it.
        QRandomGenerator random(20112012);
        // These are the characters that separate records, entries, lines and names, and digits
        // found in the keys. The array has no closing zero, so sizeof is exactly the number of
        // choices.
        const char marks[] = {'|', '\\', '\r', '\n', ',', '1', '0', '7'};
        for (int round = 0; round < 2000; ++round) {
            // Writing to the copies detaches them from the shared data, so every round starts
            // again from the undamaged files and damage does not pile up.
            QByteArray damagedBook = book;
            QByteArray damagedLists = lists;
            for (int k = 0; k < 3; ++k) {
                // bounded stays below its argument, so the index is inside the file as long as the
                // file is not empty. The same place may be hit twice, so a round changes at most
                // three bytes per file.
                damagedBook[random.bounded(int(damagedBook.size()))] = marks[random.bounded(int(sizeof marks))];
                damagedLists[random.bounded(int(damagedLists.size()))] = marks[random.bounded(int(sizeof marks))];
            }
            const LabelledChange change =
                labelled(runClassReport(store::ClassListBook(damagedLists), store::GradeBook(damagedBook), selection));
            QVERIFY(change.captionOf(QStringLiteral("Label2")).has_value());
        }
    }
};

// Labels appear here just as names in strings and no widget is created, so the main without a GUI
// is enough.
QTEST_GUILESS_MAIN(TestClassGrid)
#include "test_class_grid.moc"
