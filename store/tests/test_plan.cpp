/*
 * Reads plan files into lines that count and problems to list, looks hours up in the result, and
 * rewrites the lines of one year. The key of a line is year, class and subject: the first valid
 * line with a key counts, and a later one is a problem. The tests of rewriting start from the
 * file's raw text rather than from a read plan, since lines that did not count must be handled
 * too, and the rewritten text is read again to see that it gives the lines put in.
 */
#include "store/plan.h"
#include "tests/support/testfiles.h"

#include <QTest>

using store::Plan;
using store::PlanLine;
using store::PlanProblem;

// The lists are columns of the test table, which stores values as QVariant, so their types have to
// be declared as metatypes before addColumn and QFETCH use them. The macro must stand outside any
// namespace.
Q_DECLARE_METATYPE(QList<PlanLine>)
Q_DECLARE_METATYPE(QList<PlanProblem>)

namespace {

// Line numbers start at 1. The text is the line as it stands in the file, without its line end.
PlanProblem malformed(int line, const QString &text, const QString &reason)
{
    return {PlanProblem::Kind::Malformed, line, text, reason};
}

} // namespace

class TestPlan final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What counts of a file and what "Проверьте" lists of it.
    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<PlanLine>>("lines");
        QTest::addColumn<QList<PlanProblem>>("problems");

        const PlanLine algebra{"2011-2012", 7, "Математика", 3};
        const PlanLine history{"2011-2012", 11, "История", 2};
        // clang-format off
        QTest::newRow("two lines") << "2011-2012|07|Математика|3|\r\n2011-2012|11|История|2|\r\n"
                                   << QList{algebra, history} << QList<PlanProblem>{};
        QTest::newRow("the last line without its line end")
            << "2011-2012|07|Математика|3|\r\n2011-2012|11|История|2|" << QList{algebra, history} << QList<PlanProblem>{};
        QTest::newRow("blank lines counted, skipped") << "\r\n2011-2012|07|Математика|3|\r\n\r\n2011-2012|07|Математика|4|\r\n"
            << QList{algebra} << QList{PlanProblem{PlanProblem::Kind::Repeated, 4, "2011-2012|07|Математика|4|", {}}};
        QTest::newRow("another year is another key") << "2011-2012|07|Математика|3|\r\n2012-2013|07|Математика|5|\r\n"
            << QList{algebra, PlanLine{"2012-2013", 7, "Математика", 5}} << QList<PlanProblem>{};
        // A capital letter makes another subject, so both lines count and neither is a repeat.
        QTest::newRow("subjects compare exactly") << "2011-2012|07|Математика|3|\r\n2011-2012|07|математика|5|\r\n"
            << QList{algebra, PlanLine{"2011-2012", 7, "математика", 5}} << QList<PlanProblem>{};
        QTest::newRow("malformed lines, each with its reason")
            << "2011-2012|7|Математика|3|\r\n2011|07|Математика|3|\r\n2011-2012|12|Математика|3|\r\n"
               "2011-2012|07|Математика|8|\r\n2011-2012|07|Математика|0|\r\n2011-2012|07| |3|\r\n"
               "2011-2012|07|Математика|3\r\n2011-2012|07|Математика|3|4|\r\n2011-2012|07|Математика|3|\r\n"
            << QList{algebra}
            << QList{malformed(1, "2011-2012|7|Математика|3|", "класс не от 05 до 11"),
                     malformed(2, "2011|07|Математика|3|", "год не вида 2011-2012"),
                     malformed(3, "2011-2012|12|Математика|3|", "класс не от 05 до 11"),
                     malformed(4, "2011-2012|07|Математика|8|", "часы не от 1 до 7"),
                     malformed(5, "2011-2012|07|Математика|0|", "часы не от 1 до 7"),
                     malformed(6, "2011-2012|07| |3|", "нет предмета"),
                     malformed(7, "2011-2012|07|Математика|3", "не четыре поля через «|» с «|» в конце"),
                     malformed(8, "2011-2012|07|Математика|3|4|", "не четыре поля через «|» с «|» в конце")};
        QTest::newRow("a malformed line does not take the key")
            << "2011-2012|07|Математика|9|\r\n2011-2012|07|Математика|3|\r\n"
            << QList{algebra} << QList{malformed(1, "2011-2012|07|Математика|9|", "часы не от 1 до 7")};
        // clang-format on
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(QList<PlanLine>, lines);
        QFETCH(QList<PlanProblem>, problems);

        const Plan plan = store::readPlan(cp(text));
        QCOMPARE(plan.lines, lines);
        QCOMPARE(plan.problems, problems);
    }

    void lookUp()
    {
        // The years are out of order, and the algebra of 2011-2012 stands twice, so the checks
        // below tell file order from sorted order and the first line from the last.
        const Plan plan = store::readPlan(cp(u"2012-2013|05|Русский язык|5|\r\n2011-2012|07|Математика|3|\r\n"
                                             u"2011-2012|07|Математика|4|\r\n2011-2012|05|Русский язык|6|\r\n"));
        QCOMPARE(plan.hours(u"2011-2012", 7, u"Математика"), 3);
        QCOMPARE(plan.hours(u"2011-2012", 5, u"Русский язык"), 6);
        // No line for a class or a year gives nullopt, not 0 hours.
        QCOMPARE(plan.hours(u"2011-2012", 6, u"Математика"), std::nullopt);
        QCOMPARE(plan.hours(u"2013-2014", 7, u"Математика"), std::nullopt);
        // Years come out sorted and once each, although 2012-2013 is first in the file. The lines
        // of a year keep their file order instead: class 7 before class 5.
        QCOMPARE(plan.years(), (QStringList{"2011-2012", "2012-2013"}));
        QCOMPARE(plan.ofYear(u"2011-2012"),
                 (QList<PlanLine>{{"2011-2012", 7, "Математика", 3}, {"2011-2012", 5, "Русский язык", 6}}));
    }

    // A new plan of one year replaces every line of that year, malformed and
    // repeated ones too, and keeps the others byte for byte.
    void replaceYear()
    {
        // The lines of 2011-2012 are scattered: one has 9 hours and is malformed, one is repeated,
        // and the last lacks its line end. One line, "мусор", belongs to no year.
        const QByteArray text = cp(u"2010-2011|07|Математика|3|\r\n2011-2012|07|Математика|9|\r\n"
                                   u"2011-2012|07|Математика|3|\r\n2012-2013|05|Музыка|1|\r\n"
                                   u"2011-2012|08|Химия|2|\r\nмусор\r\n2011-2012|08|Химия|2|");
        // The text of a year holds its lines as written, good or bad, in file order. The last one
        // gets the CR LF it lacks in the file.
        QCOMPARE(store::planYearText(text, u"2011-2012"),
                 cp(u"2011-2012|07|Математика|9|\r\n2011-2012|07|Математика|3|\r\n2011-2012|08|Химия|2|\r\n"
                    u"2011-2012|08|Химия|2|\r\n"));

        const QList<PlanLine> lines{{"2011-2012", 7, "Математика", 4}, {"2011-2012", 10, "Физика", 7}};
        // New lines go to the end, not to the place of the old ones. The class is written with two
        // digits, 7 as 07, since the reader refuses a single one.
        const auto replaced = store::planWithYear(text, u"2011-2012", lines);
        QVERIFY(replaced);
        QCOMPARE(*replaced,
                 cp(u"2010-2011|07|Математика|3|\r\n2012-2013|05|Музыка|1|\r\nмусор\r\n"
                    u"2011-2012|07|Математика|4|\r\n2011-2012|10|Физика|7|\r\n"));
        const Plan reread = store::readPlan(*replaced);
        QCOMPARE(reread.ofYear(u"2011-2012"), lines);

        // An empty plan of the year removes its lines; an empty file stays empty.
        QCOMPARE(store::planWithYear(cp(u"2010-2011|07|Математика|3|\r\n2011-2012|08|Химия|2|"), u"2010-2011", {}),
                 cp(u"2011-2012|08|Химия|2|\r\n"));
        // The result here is an empty text, which differs from nullopt: that stands for a plan
        // that could not be written.
        QCOMPARE(store::planWithYear({}, u"2011-2012", {}), QByteArray());
    }

    void unwritableSubject()
    {
        // The check mark is not in windows-1251. One such line makes the whole new text nullopt,
        // so no plan comes out with the line dropped or its subject altered.
        const PlanLine line{"2011-2012", 7, QStringLiteral("Математика ✓"), 3};
        QCOMPARE(store::planLineBytes(line), std::nullopt);
        QCOMPARE(store::planWithYear({}, u"2011-2012", {line}), std::nullopt);
    }
};

QTEST_APPLESS_MAIN(TestPlan)
#include "test_plan.moc"
