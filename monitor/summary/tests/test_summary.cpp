/*
 * Checks the school summary from single figures up to whole schools. Small tests fix the rules for
 * a pupil's standing, rounding, periods and years; then schoolSummary is run on a small school
 * with results counted by hand, on a generated school compared with the class reports, and on
 * books with empty, surplus or missing data. Class lists, grade book and plan go in as bytes or
 * parsed from them, and the results are compared row by row, with the texts of the checks, so a
 * change of order or wording fails here too.
 */
#include "monitor/class_report/classreport.h"
#include "monitor/summary/summary.h"
#include "monitor/summary/summarytables.h"
#include "tests/support/summaryschool.h"
#include "tests/support/testfiles.h"
#include "tools/schoolgen.h"

#include <QTest>

using namespace monitor::summary;

// Qt Test keeps the cells of a data table as QVariant, so a type used in addColumn and QFETCH has
// to be known to the meta-type system. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(GradeCounts)
Q_DECLARE_METATYPE(Standing)

namespace {

// Tallies through GradeCounts::add, so expected values are built by the same call for numbers and
// for н/а.
GradeCounts grades(std::initializer_list<Grade> list)
{
    GradeCounts counts;
    for (Grade g : list)
        counts.add(g);
    return counts;
}

} // namespace

// Qt Test runs the private slots. One whose name ends in _data is not a test itself: it fills the
// table for the slot of the same name, which then runs once per row.
class TestSummary final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A pupil is the first of these that holds.
    void pupilStanding_data()
    {
        QTest::addColumn<GradeCounts>("counts");
        QTest::addColumn<Standing>("expected");

        // clang-format off
        QTest::newRow("nothing counted")           << grades({})                        << Standing::NoRecords;
        // Both Failing and NotAssessed would fit here, so the row fixes which is tested first.
        QTest::newRow("a 2 before a н/а")          << grades({5, kNotAssessed, 2})     << Standing::Failing;
        QTest::newRow("a н/а before the fives")    << grades({5, 5, kNotAssessed})     << Standing::NotAssessed;
        QTest::newRow("only н/а")                  << grades({kNotAssessed})           << Standing::NotAssessed;
        QTest::newRow("all fives")                 << grades({5, 5, 5})                << Standing::Excellent;
        QTest::newRow("fours and fives")           << grades({5, 4, 4})                << Standing::Good;
        // No five is needed for Good: it is enough that nothing is below 4.
        QTest::newRow("only fours")                << grades({4})                      << Standing::Good;
        QTest::newRow("a 3 among fives")           << grades({5, 5, 3})                << Standing::Fair;
        // clang-format on
    }
    void pupilStanding()
    {
        QFETCH(GradeCounts, counts);
        QFETCH(Standing, expected);
        QCOMPARE(standing(counts), expected);
    }

    // The figures rounded half up, the percentages and СОУ to one decimal,
    // the average to two; nothing where they would divide by zero.
    void figures()
    {
        // 2 + 2 + 0 of 7 is 57.14…, so 57.1. The other three pupils are not entered as failing,
        // yet the result is not 100: success is summed from the passing fields, not taken as what
        // failing leaves. With fair at 0, success and quality coincide.
        PupilCounts counts;
        counts.counted = 7;
        counts.excellent = 2;
        counts.good = 2;
        counts.fair = 0;
        QCOMPARE(successPercent(counts), 57.1);
        QCOMPARE(qualityPercent(counts), 57.1);
        QCOMPARE(successPercent(PupilCounts{}), std::nullopt);
        counts.counted = 19;
        counts.excellent = 9;
        counts.good = 0;
        QCOMPARE(qualityPercent(counts), 47.4); // 47,36…

        // Thirteen grades: five 5s, four 4s, one 2 and three н/а. The average leaves н/а out: (25
        // + 16 + 2) / 10 = 4.3. The percentages keep it in the divisor: 9 / 13 = 69.2. The
        // learning degree agrees with weights of 100, 64, 16 and, for н/а, 7: (500 + 256 + 16 +
        // 21) / 13 = 61.0.
        const GradeCounts some = grades({5, 5, 5, 5, 5, 4, 4, 4, 4, 2, kNotAssessed, kNotAssessed, kNotAssessed});
        QCOMPARE(learningDegree(some), 61.0);
        QCOMPARE(averageGrade(some), 4.3);
        QCOMPARE(successPercent(some), 69.2);
        QCOMPARE(qualityPercent(some), 69.2);
        // With н/а alone the average has nothing to divide by, while the learning degree still has
        // one grade to count.
        QCOMPARE(averageGrade(grades({kNotAssessed})), std::nullopt);
        QCOMPARE(learningDegree(grades({kNotAssessed})), 7.0);
        QCOMPARE(learningDegree(GradeCounts{}), std::nullopt);
        QCOMPARE(averageGrade(grades({5, 4, 4})), 4.33);
        QCOMPARE(averageGrade(grades({5, 5, 4})), 4.67);
        QCOMPARE(learningDegree(grades({4, 4, 3})), 54.7); // 54,66…
        // Halves go up.
        QCOMPARE(averageGrade(grades({5, 4, 4, 4, 4, 4, 4, 4})), 4.13);
        // 5 of 16 is exactly 31.25, and the average above is exactly 33 / 8 = 4.125. Both are true
        // halves in binary, so rounding to the even digit would show up as 31.2 and 4.12.
        QCOMPARE(successPercent(grades({5, 5, 5, 5, 5, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2})), 31.3);
    }

    void periods_data()
    {
        QTest::addColumn<int>("classNumber");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("quarter"); // 0: counted by half-years, nothing at this period

        // Class 9 has a sheet at each period under the same number. Classes 10 and 11 have one
        // only at the even periods: period 2 is their sheet 1, period 4 their sheet 2.
        for (int p = 1; p <= 4; ++p) {
            QTest::addRow("9 at %d", p) << 9 << p << p;
            QTest::addRow("10 at %d", p) << 10 << p << (p % 2 == 0 ? p / 2 : 0);
            QTest::addRow("11 at %d", p) << 11 << p << (p % 2 == 0 ? p / 2 : 0);
        }
    }
    void periods()
    {
        QFETCH(int, classNumber);
        QFETCH(int, period);
        QFETCH(int, quarter);
        // An empty result is folded to 0, which is no sheet's number, so the table can hold plain
        // integers.
        QCOMPARE(sheetQuarter(classNumber, period).value_or(0), quarter);
    }

    void periodCaptions()
    {
        // The even periods also name the half-year that ends with them, as classes 10 and 11 are
        // counted then.
        QCOMPARE(periodCaption(1), "1 четверть");
        QCOMPARE(periodCaption(2), "2 четверть (1 полугодие)");
        QCOMPARE(periodCaption(3), "3 четверть");
        QCOMPARE(periodCaption(4), "4 четверть (2 полугодие)");
    }

    // The worked school counted by hand.
    void workedSchool()
    {
        const summaryschool::School school;
        const Summary s = schoolSummary(store::ClassListBook(school.lists), store::GradeBook(school.book), school.plan,
                                        "2011-2012", 2);

        // One row for each class from 5 to 11, whether it has data or not, so a class stands at
        // its number less 5: class 7 at index 2, class 10 at index 5.
        QCOMPARE(s.classes.size(), 7);
        const PupilCounts &seventh = s.classes[2].counts;
        QCOMPARE(s.classes[2].classNumber, 7);
        QCOMPARE(seventh.listed, 5);
        // Each counted pupil falls under one standing: 1 excellent, 1 good, 1 failing and 2 not
        // assessed make 5.
        QCOMPARE(seventh.counted, 5);
        QCOMPARE(seventh.excellent, 1); // Анна
        QCOMPARE(seventh.good, 1);      // Борис, two fours
        // A subset of good: only pupils with a single four belong here, as the one in class 10
        // does below.
        QCOMPARE(seventh.goodOneFour, 0);
        QCOMPARE(seventh.failing, 1); // Глеб
        QCOMPARE(seventh.failingOneTwo, 1);
        QCOMPARE(seventh.notAssessed, 2); // Вера by one mark, Дина by absence
        // Thirteen grades for five pupils in three subjects, not fifteen: two pupils have no entry
        // in История. This is the tally worked through in figures(), so the learning degree is
        // again 61.0.
        QCOMPARE(seventh.grades, grades({5, 5, 5, 5, 4, 4, 5, 4, 2, 4, kNotAssessed, kNotAssessed, kNotAssessed}));
        QCOMPARE(seventh.missed, 12);
        // Success is (1 + 1) / 5: pupils not assessed stay in the divisor, as the failing do.
        QCOMPARE(successPercent(seventh), 40.0);
        QCOMPARE(learningDegree(seventh.grades), 61.0);

        const ClassRow &tenth = s.classes[5];
        QCOMPARE(tenth.classNumber, 10);
        // Period 2 closes the first half-year, so class 10 is counted here from its sheet 1.
        QCOMPARE(tenth.byHalfYears, false);
        QCOMPARE(tenth.counts.listed, 2);
        QCOMPARE(tenth.counts.excellent, 1);
        QCOMPARE(tenth.counts.good, 1);
        QCOMPARE(tenth.counts.goodOneFour, 1);
        QCOMPARE(tenth.counts.grades, grades({5, 4}));

        QCOMPARE(s.classes[3].counts, PupilCounts{}); // class 8: no list
        // The first group takes class 7 without class 10, the second class 10 alone, the third
        // both: 5 + 2 = 7 pupils, 4 of them excellent or good, so 57.1.
        QCOMPARE(s.groups[0], seventh);
        QCOMPARE(s.groups[1], tenth.counts);
        QCOMPARE(s.groups[2].counted, 7);
        QCOMPARE(successPercent(s.groups[2]), 57.1);

        // Ordered by class, then subject. A subject shared by two teachers is one row with both
        // names and the grades of both groups: {5, 4} and {5, 2, 4} for Русский язык. The
        // teachers' table splits them again and orders by teacher first, then class.
        QCOMPARE(s.subjects,
                 (QList<SubjectRow>{{7, "История", {"Учитель Б"}, grades({5, 4, kNotAssessed})},
                                    {7, "Математика", {"Учитель А"}, grades({5, 5, 4, kNotAssessed, kNotAssessed})},
                                    {7, "Русский язык", {"Учитель В", "Учитель Г"}, grades({5, 4, 5, 2, 4})},
                                    {10, "Математика", {"Учитель А"}, grades({5, 4})}}));
        // A teacher's own rows count the pupils of the teacher's group.
        QCOMPARE(s.teachers,
                 (QList<SubjectRow>{{7, "Математика", {"Учитель А"}, grades({5, 5, 4, kNotAssessed, kNotAssessed})},
                                    {10, "Математика", {"Учитель А"}, grades({5, 4})},
                                    {7, "История", {"Учитель Б"}, grades({5, 4, kNotAssessed})},
                                    {7, "Русский язык", {"Учитель В"}, grades({5, 4})},
                                    {7, "Русский язык", {"Учитель Г"}, grades({5, 2, 4})}}));

        // Only classes 7 and 10 have sheets here; class 8 has grades in the book but no list to
        // set them against.
        QCOMPARE(s.sheets.size(), 2);
        const ClassSheet &sheet = s.sheets[0];
        QCOMPARE(sheet.subjects, (QStringList{"История", "Математика", "Русский язык"}));
        // The grades follow the order of sheet.subjects. An empty value means no entry in the
        // subject, н/а an entry that gave no grade. This pupil has both a н/а and a 2, and the 2
        // decides the standing.
        QCOMPARE(sheet.pupils[3], (SheetPupil{"Глеб", {std::nullopt, kNotAssessed, 2}, 0, Standing::Failing}));
        QCOMPARE(sheet.pupils[4], (SheetPupil{"Дина", {std::nullopt, kNotAssessed, 4}, 12, Standing::NotAssessed}));

        using List = ListedPupil::List;
        // A pupil is in one list at most, by standing, with the subjects that put the pupil there:
        // the failing one is named for Русский язык, not for the н/а in Математика. The pupil with
        // two fours is in none.
        QCOMPARE(s.lists,
                 (QList<ListedPupil>{{List::Excellent, 7, "Анна", {}},
                                     {List::NotAssessed, 7, "Вера", {"История"}},
                                     {List::Failing, 7, "Глеб", {"Русский язык"}},
                                     {List::NotAssessed, 7, "Дина", {"Математика"}},
                                     {List::Excellent, 10, "Фёдор", {}},
                                     {List::OneFour, 10, "Юлия", {"Математика"}}}));

        QStringList checks;
        for (const Check &check : s.checks)
            checks.append(check.text);
        // The order is part of the result: the repeated sheet first, then the classes in turn,
        // then the plan's unusable line. Class 10 has 3 entries for 2 listed pupils, and the
        // surplus one is dropped, not the sheet.
        QCOMPARE(checks,
                 (QStringList{"Ведомость записана повторно, учтена первая: 2011-2012|Учитель А|Математика|2\\07",
                              "7 класс, Физика: нет ведомости за период",
                              "7 класс, История: нет часов в учебном плане, оценки по среднему баллу",
                              "8 класс: нет списка класса, ведомости не учтены",
                              "10 класс, Математика, Учитель А: записей 3, в списке 2, лишние не учтены",
                              "plan.txt, строка 5: «2011-2012|07|Химия|9|» — часы не от 1 до 7"}));
    }

    // With the plan's hours, every pupil's grade in a subject of one teacher
    // is the digit of the class report's recommended grade.
    void agreesWithClassReports()
    {
        schoolgen::Options options;
        options.seed = 7;
        options.years = 1;
        options.subjects = 4;
        options.teachers = 6;
        options.maxHours = 1; // every class report passes the hours test
        const schoolgen::School school = schoolgen::generate(options);
        const QString year = school.years.first();
        // Gives 1 to 3 hours: class 7 with subject 0 gets 1 + 7 % 3 = 2. The plan and the class
        // report's selection both take their hours from here; were they to differ, the two sides
        // would grade by different rules and the comparison would mean nothing.
        const auto hoursOf = [](int classNumber, qsizetype subject) { return 1 + int(classNumber + subject) % 3; };
        QByteArray planText;
        for (int c = kFirstClass; c <= kLastClass; ++c) {
            for (qsizetype j = 0; j < school.subjects.size(); ++j)
                planText += *store::planLineBytes({year, c, school.subjects[j], hoursOf(c, j)}) + "\r\n";
        }
        const store::Plan plan = store::readPlan(planText);

        int compared = 0;
        for (int period = 1; period <= 4; ++period) {
            // No check but empty entries may appear. A missing-hours check would mean grades taken
            // from the average instead of the rule that the class report uses.
            const Summary s = schoolSummary(store::ClassListBook(school.classLists), store::GradeBook(school.gradeBook),
                                            plan, year, period);
            // The generated school's pupils who left have empty entries.
            for (const Check &check : s.checks)
                QCOMPARE(check.kind, Check::Kind::EmptyEntries);
            for (const ClassSheet &sheet : s.sheets) {
                for (const SubjectRow &row : s.subjects) {
                    // A class report covers one teacher's sheet, so a subject shared by several
                    // has no single report to compare its column with.
                    if (row.classNumber != sheet.classNumber || row.teachers.size() != 1)
                        continue;
                    const qsizetype column = sheet.subjects.indexOf(row.subject);
                    const int hours = hoursOf(sheet.classNumber, school.subjects.indexOf(row.subject));
                    // Each field goes in as text. Taking the value of sheetQuarter needs a period
                    // at which the class has a sheet; a subject row for class 10 or 11 arises only
                    // at the even periods, so it is there.
                    const monitor::Selection selection{year,
                                                       row.teachers.first(),
                                                       row.subject,
                                                       QString::number(sheet.classNumber),
                                                       QString::number(*sheetQuarter(sheet.classNumber, period)),
                                                       QString::number(hours),
                                                       QStringLiteral("Базовый"),
                                                       QStringLiteral("1")};
                    const auto result = monitor::runClassReport(store::ClassListBook(school.classLists),
                                                                store::GradeBook(school.gradeBook), selection);
                    // The result is either a report or a refusal. A refusal ends the test with its
                    // reason's number, before report is used below.
                    const auto *report = std::get_if<monitor::ClassReport>(&result);
                    if (!report)
                        QFAIL(qPrintable(
                            QStringLiteral("refused: %1").arg(int(std::get<monitor::Refusal>(result).reason))));
                    for (qsizetype k = 0; k < sheet.pupils.size(); ++k) {
                        // Both sides list the pupils in the same order, so one index serves for
                        // both. Should the report be shorter, value() gives a default row and the
                        // comparison goes on without reading past the end.
                        const monitor::ClassPupilRow &pupil = report->pupils.value(k);
                        const bool empty = pupil.tally.marks.marks() + pupil.tally.missed == 0;
                        // Three cases: neither marks nor absences is no entry, a graded pupil
                        // gives the number, and the rest, such as a pupil with absences alone, are
                        // н/а.
                        const std::optional<Grade> expected = empty ? std::nullopt
                            : pupil.grade.graded()                  ? std::optional<Grade>(pupil.grade.number)
                                                                    : kNotAssessed;
                        QCOMPARE(sheet.pupils[k].grades[column], expected);
                        ++compared;
                    }
                }
            }
        }
        // The loops skip many rows and would pass with nothing compared, so the count makes sure
        // that the test did its work.
        QVERIFY(compared > 1000);
    }

    // The years offered: each sheet's year once, in order; a record without
    // its three bars or a year that is not two years in a row offers none.
    void years()
    {
        // The later year comes first in the book and comes twice, so the expected list shows both
        // the sorting and the dropping of repeats.
        const QByteArray book = teacherbook::sheet("2012-2013", "Учитель А", "Физика", "1", "07", {"5"})
            + teacherbook::sheet("2011-2012", "Учитель А", "Физика", "1", "07", {"5"})
            + teacherbook::sheet("2012-2013", "Учитель Б", "Химия", "2", "08", {"4"}) + cp(u"2010-2011|Учитель А\r\n")
            + teacherbook::sheet("2011-2013", "Учитель А", "Физика", "1", "07", {"5"});
        QCOMPARE(sheetYears(store::GradeBook(book)), (QStringList{"2011-2012", "2012-2013"}));
        QCOMPARE(sheetYears(store::GradeBook()), QStringList());
    }

    // Classes 10 and 11 are counted by half-years: at P = 1 and 3 nothing,
    // not even their lists, and their summary sheet says so.
    void halfYearsBetween()
    {
        const summaryschool::School school;
        const Summary s = schoolSummary(store::ClassListBook(school.lists), store::GradeBook(school.book), school.plan,
                                        "2011-2012", 1);
        QCOMPARE(s.classes[5].byHalfYears, true);
        QCOMPARE(s.classes[5].counts, PupilCounts{});
        // Two of the five are failing in this quarter, and the other three have no entry, which is
        // the 3 in noRecords below.
        QCOMPARE(s.classes[2].counts.failing, 2); // the quarter-1 sheet of class 7
        QCOMPARE(s.groups[1], PupilCounts{});
        // Five, not seven: the two pupils of class 10 are left out of the school's total at this
        // period.
        QCOMPARE(s.groups[2].listed, 5);
        QCOMPARE(s.groups[2].noRecords, 3);

        // The last argument picks the class of the sheet. Class 10 gives a single row holding the
        // notice in its second cell, class 7 one row per pupil.
        const monitor::ShownReport sheet = summaryTable(s, Tab::Sheet, {}, 10);
        QCOMPARE(sheet.rows.size(), 1);
        QCOMPARE(sheet.rows[0].value(1).text, "по полугодиям");
        QCOMPARE(summaryTable(s, Tab::Sheet, {}, 7).rows.size(), 5);
    }

    // An empty entry is no entry: the subject does not count for the pupil,
    // and a pupil with no entry at all is without records; each sheet's
    // empty entries are told. A sheet of more entries than the plan's
    // lessons is not counted, as the class report refuses it.
    void entriesNotCounted()
    {
        const QByteArray lists = cp(summaryschool::list("09", {"Анна", "Борис", "Вера"}));
        // Each string holds one pupil's marks, in the order of the class list. The first string of
        // Физика is longer than the lessons that 2 hours a week allow, and that drops the whole
        // sheet, the other pupils' marks included.
        const QByteArray book =
            teacherbook::sheet("2011-2012", "Учитель А", "Математика", "2", "09", {"5555", "", "4444"})
            + teacherbook::sheet("2011-2012", "Учитель Б", "История", "2", "09", {"", "", "5555"})
            + teacherbook::sheet("2011-2012", "Учитель В", "Физика", "2", "09", {"55555555555555555", "4", "33"});
        const store::Plan plan =
            store::readPlan(cp(u"2011-2012|09|Математика|2|\r\n2011-2012|09|История|2|\r\n2011-2012|09|Физика|2|\r\n"));
        const Summary s = schoolSummary(store::ClassListBook(lists), store::GradeBook(book), plan, "2011-2012", 2);

        const PupilCounts &ninth = s.classes[4].counts;
        QCOMPARE(ninth.listed, 3);
        // Pupils without records are listed but not counted: 3 - 1 = 2. Percentages divide by this
        // number, so such a pupil does not lower them.
        QCOMPARE(ninth.counted, 2);
        // This pupil's only grade is the 5 in Математика: the empty entry in История does not
        // stand in the way of Excellent.
        QCOMPARE(ninth.excellent, 1);
        QCOMPARE(ninth.good, 1);
        QCOMPARE(ninth.notAssessed, 0);
        QCOMPARE(ninth.noRecords, 1);
        // The refused sheet leaves no column, and below no subject row and no row for its teacher.
        QCOMPARE(s.sheets.value(0).subjects, (QStringList{"История", "Математика"}));
        QCOMPARE(s.sheets.value(0).pupils.value(1),
                 (SheetPupil{"Борис", {std::nullopt, std::nullopt}, 0, Standing::NoRecords}));
        QCOMPARE(s.subjects,
                 (QList<SubjectRow>{{9, "История", {"Учитель Б"}, grades({5})},
                                    {9, "Математика", {"Учитель А"}, grades({5, 4})}}));
        QCOMPARE(s.teachers.size(), 2);
        using List = ListedPupil::List;
        QCOMPARE(s.lists,
                 (QList<ListedPupil>{{List::Excellent, 9, "Анна", {}}, {List::OneFour, 9, "Вера", {"Математика"}}}));

        QStringList checks;
        for (const Check &check : s.checks)
            checks.append(check.text);
        QCOMPARE(checks,
                 (QStringList{"9 класс, История, Учитель Б: пустых записей 2, не учтены",
                              "9 класс, Математика, Учитель А: пустых записей 1, не учтены",
                              "9 класс, Физика, Учитель В: записей больше, чем уроков при 2 ч в неделю — "
                              "«Увеличьте количество часов!», ведомость не учтена"}));

        // The class report refuses the same sheet.
        const monitor::Selection physics{"2011-2012", "Учитель В", "Физика", u"9"_s, "2", "2", "Базовый", "1"};
        // Same book, class and hours as in the summary above, so both must refuse for the same
        // reason.
        const auto report = monitor::runClassReport(store::ClassListBook(lists), store::GradeBook(book), physics);
        QVERIFY(std::holds_alternative<monitor::Refusal>(report));
        QCOMPARE(std::get<monitor::Refusal>(report).reason, monitor::Refusal::Reason::TooManyEntries);
    }

    // Without a class's hours in the plan, one line for the class.
    void classWithoutPlan()
    {
        const summaryschool::School school;
        const Summary s = schoolSummary(store::ClassListBook(school.lists), store::GradeBook(school.book),
                                        store::Plan{}, "2011-2012", 2);
        QStringList noHours;
        for (const Check &check : s.checks) {
            // The other checks of this school are passed over; only the lines on missing hours
            // matter here.
            if (check.kind == Check::Kind::NoHours)
                noHours.append(check.text);
        }
        // The wording differs from workedSchool, where class 7 lacks hours in one subject only and
        // that subject is named. Class 8 has no line, as its sheets are not counted without a
        // list.
        QCOMPARE(noHours,
                 (QStringList{"7 класс: нет часов в плане: 3 предмета, оценки по среднему баллу",
                              "10 класс: нет часов в плане: 1 предмет, оценки по среднему баллу"}));
    }

    // The period first offered: the latest of the year with a sheet.
    void latestPeriods_data()
    {
        QTest::addColumn<QByteArray>("book");
        QTest::addColumn<int>("period"); // 0: none

        const auto sheet = [](const char *year, const char *quarter, const char *classCode) {
            return teacherbook::sheet(year, "Учитель А", "Физика", quarter, classCode, {"5"});
        };
        // The later quarter comes first in the book, so the result has to be the greatest period,
        // not that of the last sheet.
        QTest::newRow("quarters") << sheet("2011-2012", "3", "07") + sheet("2011-2012", "1", "07") << 3;
        // Sheet 2 of class 11 is the second half-year, so it stands for period 4 and beats class
        // 7: sheetQuarter taken backwards.
        QTest::newRow("a half-year") << sheet("2011-2012", "1", "07") + sheet("2011-2012", "2", "11") << 4;
        QTest::newRow("the first half-year") << sheet("2011-2012", "1", "10") << 2;
        // The other year's sheet is of a later quarter, so it would win if years were mixed.
        QTest::newRow("another year's") << sheet("2011-2012", "1", "07") + sheet("2012-2013", "4", "07") << 1;
        QTest::newRow("none") << sheet("2012-2013", "2", "07") << 0;
    }
    void latestPeriods()
    {
        QFETCH(QByteArray, book);
        QFETCH(int, period);
        QCOMPARE(latestPeriod(store::GradeBook(book), "2011-2012").value_or(0), period);
    }
};

// Runs without an application object, as these tests work on data in memory. A test that needs an
// event loop would need another main macro.
QTEST_APPLESS_MAIN(TestSummary)
#include "test_summary.moc"
