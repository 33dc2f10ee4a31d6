/*
 * Drives runClassReport with small edits to a selection over shared book fixtures and compares the
 * outcome. The refusal rows follow the order of the checks, and some break two rules at once to
 * pin which one wins. The remaining slots call classReport directly with no pupils, and confirm
 * that selections lying just inside the limits give a report with the expected number of rows.
 */
#include "monitor/class_report/classreport.h"
#include "tests/support/classbook.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace monitor;
using namespace classbook;
using Reason = Refusal::Reason;

// Lets a Refusal be a column type of the data table, as addColumn and QFETCH need a registered
// metatype.
Q_DECLARE_METATYPE(monitor::Refusal)

namespace {

// Builds an expected refusal. Fields left at 0 are part of the expectation, since the whole value
// is compared.
Refusal with(Reason reason, double classNumber = 0, double hours = 0, qsizetype pupil = 0)
{
    Refusal refusal(reason);
    refusal.classNumber = classNumber;
    refusal.hours = hours;
    refusal.pupil = pupil;
    return refusal;
}

} // namespace

// Why the class report stops, as a value: each test of the selection and of
// the files in its order, with what the reason carries.
class TestClassRefusals final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refusals_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<Refusal>("refusal");
        // Taking a Refusal lets rows pass a bare Reason, which converts with its other fields at
        // their defaults.
        const auto row = [](const char *name, const QStringList &edits, const Refusal &refusal) {
            QTest::newRow(name) << edits << refusal;
        };
        // clang-format off
        row("quarter --",                 {u"quarter=--"_s},                              Reason::QuarterNeeded);
        // Two faults at once: the "--" quarter is reported although the class is empty too.
        row("quarter -- before all else", {u"quarter=--"_s, u"class="_s},                Reason::QuarterNeeded);
        row("no class",                   {u"class="_s},                                  Reason::NoClassPicked);
        row("no class, no hours",         {u"class="_s, u"hours="_s},                    Reason::NoClassPicked);
        row("no level",                   {u"level="_s},                                  Reason::IncompleteSelection);
        // The letter keeps the class from reading as a number, so it counts as an incomplete
        // selection rather than a class out of range.
        row("class letters",              {u"class=7а"_s},                                Reason::IncompleteSelection);
        row("hours with a dot",           {u"hours=2.0"_s},                               Reason::IncompleteSelection);
        row("class 10 quarter 3",         {u"class=10"_s, u"quarter=3"_s},               with(Reason::HalfYearClass, 10));
        // Hours of 8 are out of range as well, but the half-year rule is tested first.
        row("class 11 quarter 4 hours 8", {u"class=11"_s, u"quarter=4"_s, u"hours=8"_s}, with(Reason::HalfYearClass, 11));
        row("hours 8",                    {u"hours=8"_s},                                 with(Reason::HoursOutOfRange, 0, 8));
        row("hours 0,5",                  {u"hours=0,5"_s},                               with(Reason::HoursOutOfRange, 0, 0.5));
        row("quarter 5",                  {u"quarter=5"_s},                               Reason::QuarterOutOfRange);
        // The quarter's range is tested before the class's, so class 4 goes unreported here.
        row("quarter 5 class 4",          {u"quarter=5"_s, u"class=4"_s},                Reason::QuarterOutOfRange);
        row("class 4",                    {u"class=4"_s},                                 with(Reason::ClassOutOfRange, 4));
        row("class 12",                   {u"class=12"_s},                                with(Reason::ClassOutOfRange, 12));
        // The category reads as a number but has no factor, which shares its reason with a quarter
        // without planned lessons.
        row("category without factor",    {u"category=1,2"_s},                            Reason::NoPlannedLessons);
        // 1.5 lies between 1 and 4 and so passes the range test; it is refused because no lessons
        // are planned for it.
        row("quarter without lessons",    {u"quarter=1,5"_s},                             Reason::NoPlannedLessons);
        row("no sheet for the teacher",   {u"teacher=Учитель Б"_s},                       Reason::NoSheet);
        row("no sheet for the class",     {u"class=9"_s},                                 Reason::NoSheet);
        row("sheet but no class list",    {u"class=6"_s},                                 Reason::NoClassList);
        row("no list of that year",       {u"year=Общий"_s},                              Reason::NoClassList);
        // The last number is the pupil's place counted from 1, so the sixth pupil sits at index 5
        // of the marks lines. The loop stops at the first pupil with too many entries.
        row("sixth pupil, ten entries",   {u"hours=1"_s},                                 with(Reason::TooManyEntries, 7, 1, 6));
        row("third pupil in quarter 4",   {u"quarter=4"_s, u"hours=1"_s},                with(Reason::TooManyEntries, 7, 1, 3));
        // clang-format on
    }
    void refusals()
    {
        QFETCH(QStringList, edits);
        QFETCH(Refusal, refusal);
        const ClassReportResult result =
            runClassReport(store::ClassListBook(classLists()), store::GradeBook(gradeBook()), edited(edits));
        // Must hold before std::get below, which throws when the result is a report.
        QVERIFY(std::holds_alternative<Refusal>(result));
        const Refusal &got = std::get<Refusal>(result);
        // Compared on its own first, so that a wrong reason shows up as two plain numbers; the
        // next line covers the carried fields.
        QCOMPARE(int(got.reason), int(refusal.reason));
        QCOMPARE(got, refusal);
    }

    void sheetWithoutEntries()
    {
        // Called directly because runClassReport answers a sheet without marks lines with NoSheet
        // and never gets as far as EmptySheet.
        const ClassReportResult result = classreport::classReport({});
        QVERIFY(std::holds_alternative<Refusal>(result));
        QCOMPARE(std::get<Refusal>(result), Refusal(Reason::EmptySheet));
    }

    void reportsThatRun_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<qsizetype>("pupils");
        QTest::newRow("worked quarter") << QStringList() << qsizetype(9);
        // One leading zero still names the class, so "07" finds its sheet.
        QTest::newRow("class text 07") << QStringList{u"class=07"_s, u"category=1,10"_s} << qsizetype(9);
        // Quarter 2 is the highest a half-year class may have, since the check refuses only values
        // above 2.
        QTest::newRow("class 10, half-year 2") << QStringList{u"class=10"_s, u"quarter=2"_s} << qsizetype(1);
        // The boundary of TooManyEntries: as many entries as planned lessons is still accepted.
        QTest::newRow("eight entries, eight lessons") << QStringList{u"hours=2"_s} << qsizetype(9);
    }
    void reportsThatRun()
    {
        QFETCH(QStringList, edits);
        QFETCH(qsizetype, pupils);
        const ClassReportResult result =
            runClassReport(store::ClassListBook(classLists()), store::GradeBook(gradeBook()), edited(edits));
        QVERIFY(std::holds_alternative<ClassReport>(result));
        QCOMPARE(std::get<ClassReport>(result).pupils.size(), pupils);
    }
};

// The tests need no window system, so the main function is the one without a GUI application.
QTEST_GUILESS_MAIN(TestClassRefusals)
#include "test_class_refusals.moc"
