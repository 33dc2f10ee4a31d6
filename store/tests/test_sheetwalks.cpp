/*
 * Checks what is gathered from whole grade books: one teacher's marks by year, and the names and
 * years that stand in the sheets. Small books are put together as text by sheet(), turned into
 * bytes by cp() and handed to a GradeBook, which the functions under test read. The marks and the
 * name lists are compared with tables. The combined pass over names and years has no table of
 * results: it must agree with the separate passes on the same book.
 */
#include "store/books.h"
#include "store/codepage1251.h"
#include "store/sheetwalks.h"
#include "tests/support/testfiles.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Unlike a bare record end, this one carries its CR LF, so sheets can be joined with a plain plus
// and the next one starts on a new line.
const QString kTail = u"\rокончание|\r\n"_s;

QString sheet(const QString &year, const QString &teacher, const QString &subject, const QString &entries)
{
    return year + u'|' + teacher + u'|' + subject + u'|' + entries + kTail;
}

// A book of a teacher's sheets in three years, one of them coming back, with
// another teacher's sheet in between.
QByteArray teacherBook()
{
    // Иванов is the beginning of Иванова, so the third sheet shows that the name is matched up to
    // its bar: its mark 2 must turn up in no run. The fourth sheet brings 2010-2011 back in
    // another quarter, after 2011-2012 has ended the first run.
    return cp(sheet(u"2010-2011"_s, u"Иванов"_s, u"Алгебра"_s, u"1\\070155\r1\\07024"_s)
              + sheet(u"2011-2012"_s, u"Иванов"_s, u"Алгебра"_s, u"1\\05013"_s)
              + sheet(u"2010-2011"_s, u"Иванова"_s, u"Алгебра"_s, u"1\\05012"_s)
              + sheet(u"2010-2011"_s, u"Иванов"_s, u"Алгебра"_s, u"2\\07013"_s)
              + sheet(u"2012-2013"_s, u"Иванов"_s, u"Алгебра"_s, u"1\\06015"_s));
}

// "year=marks" per run.
QStringList runTexts(const store::TeacherSheets &sheets)
{
    QStringList texts;
    // The marks are kept once per year while a year can have several runs, so a year that comes
    // back prints the same full text both times.
    for (const QString &year : sheets.yearRuns)
        texts.append(year + u'=' + cp1251::decode(sheets.marks.value(year)));
    return texts;
}

} // namespace

// The data functions pair with the tests by name, and each row builds its own GradeBook, so no
// state passes from one row to the next.
class TestSheetWalks final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The years asked for pick the runs; a year that cannot stand in a
    // record finds none.
    void teacherSheets_data()
    {
        QTest::addColumn<bool>("everyYear");
        QTest::addColumn<QStringList>("years");
        QTest::addColumn<QStringList>("runs");

        // clang-format off
        QTest::newRow("every year, a year coming back") << true << QStringList{}
            << QStringList{u"2010-2011=5543"_s, u"2011-2012=3"_s, u"2010-2011=5543"_s, u"2012-2013=5"_s};
        // With 2011-2012 not asked for, nothing stands between the two sheets of 2010-2011 and
        // they make one run. The runs follow the book and not the order of the years asked.
        QTest::newRow("the years asked: one left out parts no run") << false
            << QStringList{u"2012-2013"_s, u"2010-2011"_s} << QStringList{u"2010-2011=5543"_s, u"2012-2013=5"_s};
        QTest::newRow("a year not in the book") << false << QStringList{u"2013-2014"_s} << QStringList{};
        // The first is a real year cut by a character and the second a real year with one added,
        // so a match on the beginning alone would show up here.
        QTest::newRow("years of other lengths, one windows-1251 cannot hold") << false
            << QStringList{u"2010-201"_s, u"2010-20110"_s, u"2010-201✓"_s, u""_s} << QStringList{};
        QTest::newRow("no year asked") << false << QStringList{} << QStringList{};
        // clang-format on
    }
    void teacherSheets()
    {
        QFETCH(bool, everyYear);
        QFETCH(QStringList, years);
        QFETCH(QStringList, runs);
        const store::GradeBook book(teacherBook());
        // No list at all asks for every year, while an empty list asks for none; the two must not
        // be folded into one.
        const std::optional<QStringList> asked = everyYear ? std::nullopt : std::optional(years);
        const store::TeacherSheets sheets = store::teacherSheets(book, u"Иванов", u"Алгебра", asked);
        QCOMPARE(runTexts(sheets), runs);
        // Compares the years that have marks with the distinct years of the runs, so marks stored
        // for a year without a run would fail: the first row has four runs but three years.
        QCOMPARE(sheets.marks.size(), QSet<QString>(sheets.yearRuns.cbegin(), sheets.yearRuns.cend()).size());
    }

    // Each name once, in the order first met; a teacher field cut before its
    // bar gives no subject.
    void sheetNames_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("teachers");
        QTest::addColumn<QStringList>("subjects");
        // The book ends inside the teacher field, so Г counts as a teacher and adds no subject.
        // Teacher Б and subject Химия stand twice, to show that repeats are dropped.
        const QString book = sheet(u"2011-2012"_s, u"В"_s, u"Химия"_s, u"1\\050155"_s)
            + sheet(u"2010-2011"_s, u"Б"_s, u"Физика"_s, u"1\\050155"_s)
            + sheet(u"2010-2011"_s, u"А"_s, u"Химия"_s, u"1\\050155"_s)
            + sheet(u"2010-2011"_s, u"Б"_s, u"Алгебра"_s, u"1\\050155"_s) + u"2010-2011|Г"_s;

        // clang-format off
        QTest::newRow("one year") << book << u"2010-2011"_s << QStringList{u"Б"_s, u"А"_s, u"Г"_s}
            << QStringList{u"Физика"_s, u"Химия"_s, u"Алгебра"_s};
        QTest::newRow("every year") << book << QString() << QStringList{u"В"_s, u"Б"_s, u"А"_s, u"Г"_s}
            << QStringList{u"Химия"_s, u"Физика"_s, u"Алгебра"_s};
        QTest::newRow("every year: a lone LF starts a line")
            << u"2010-2011|А|Химия|1\\0501\n2011-2012|Б|Физика|1\\050155"_s + kTail << QString()
            << QStringList{u"А"_s, u"Б"_s} << QStringList{u"Химия"_s, u"Физика"_s};
        QTest::newRow("a year windows-1251 cannot hold") << book << u"2010-201✓"_s << QStringList{}
            << QStringList{};
        // clang-format on
    }
    void sheetNames()
    {
        QFETCH(QString, book);
        QFETCH(QString, year);
        QFETCH(QStringList, teachers);
        QFETCH(QStringList, subjects);
        const store::GradeBook gradeBook(cp(book));
        // An empty year in a row stands for the search through all years, which is a function of
        // its own.
        const store::SheetNames names =
            year.isEmpty() ? store::sheetNamesOfAllYears(gradeBook) : store::sheetNames(gradeBook, year);
        QCOMPARE(names.teachers, teachers);
        QCOMPARE(names.subjects, subjects);
    }

    // The start-up's pass over the dashes finds what the walk and the years'
    // own pass find, on books cut or broken where the pass ends a field.
    void namesAndYearsInOnePass_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("year");
        const QString whole = sheet(u"2011-2012"_s, u"В"_s, u"Химия"_s, u"1\\050155"_s)
            + sheet(u"2010-2011"_s, u"Б"_s, u"Физика"_s, u"1\\050155"_s)
            + sheet(u"2010-2011"_s, u"А"_s, u"Химия"_s, u"1\\050155"_s);
        // clang-format off
        QTest::newRow("whole sheets") << whole << u"2010-2011"_s;
        QTest::newRow("empty book") << QString() << u"2010-2011"_s;
        QTest::newRow("CR LF in the teacher and in the subject")
            << u"2010-2011|А\r\n2010-2011|Б|Хи\r\n|мия|"_s << u"2010-2011"_s;
        QTest::newRow("lone CR and LF inside the fields")
            << u"2010-2011|А\nБ|Хи\rмия\r|"_s + kTail << u"2010-2011"_s;
        QTest::newRow("LF after a line end starts the next record")
            << u"1\r\n\n2010-2011|А\r\n\n2010-2011|Б|\r\n"_s << u"2010-2011"_s;
        QTest::newRow("cut after the key") << whole + u"2010-2011|"_s << u"2010-2011"_s;
        QTest::newRow("cut in the subject before a lone CR") << u"2010-2011|А|Хим\r"_s << u"2010-2011"_s;
        QTest::newRow("cut after the teacher's bar, a lone CR last") << u"2010-2011|А|\r"_s << u"2010-2011"_s;
        QTest::newRow("the key inside a record, years after bars and before ;")
            << u"2011-2012|2010-2011|Химия|2012-2013;\r\n|2013-2014;0701Аа,|"_s << u"2010-2011"_s;
        // The year with its bar is found at 0 and again at 5, the two sharing the middle "20-0|".
        // A search that jumps past the first find would miss the second.
        QTest::newRow("keys overlapping, a year with a bar")
            << u"20-0|20-0|20-0|А|Б\r\n"_s << u"20-0|20-0"_s;
        // Общий has no dash to be found by, so a pass led by dashes alone would miss its sheet.
        QTest::newRow("a year without a dash") << whole + u"Общий|Г|Химия|"_s << u"Общий"_s;
        // This text does occur in the book, but across the end of one sheet and the start of the
        // next.
        QTest::newRow("a year with a line end") << whole << u"окончание|\r\n2010-2011"_s;
        QTest::newRow("a year windows-1251 cannot hold") << whole << u"2010-201✓"_s;
        // clang-format on
    }
    void namesAndYearsInOnePass()
    {
        QFETCH(QString, book);
        QFETCH(QString, year);
        const store::GradeBook gradeBook(cp(book));
        const store::SheetNamesAndYears found = store::sheetNamesAndYears(gradeBook, year);
        const store::SheetNames walked = store::sheetNames(gradeBook, year);
        // The order counts as well as the names, since the lists are compared item by item.
        QCOMPARE(found.names.teachers, walked.teachers);
        QCOMPARE(found.names.subjects, walked.subjects);
        QCOMPARE(found.years, gradeBook.years());
    }
};

QTEST_APPLESS_MAIN(TestSheetWalks)
#include "test_sheetwalks.moc"
