/*
 * Checks what the monitor derives from the grade book and the class lists at start-up: the teacher
 * and subject lists with their preset texts, the start year, the years on offer and whether a
 * chosen class has a list. Each test comes as a pair, where the _data function fills a table of
 * cases and the function of the same name runs once per row. The inputs are small files built in
 * memory in code page 1251, and the functions under test take the bytes and the date as arguments,
 * so no window and no clock are involved.
 */
#include "monitor/startup.h"
#include "store/codepage1251.h"
#include "tests/support/labelledchange.h"

#include <QDate>
#include <QTest>

using namespace monitor;
using namespace Qt::StringLiterals;

namespace {

// One sheet line per (year, teacher, subject).
QByteArray book(const QStringList &sheets)
{
    // Callers pass only the header of a sheet. "2010-2011|A|X" becomes "2010-2011|A|X|1\0501545",
    // a CR, the closing word with its bar and a line end, so every sheet carries the same single
    // entry.
    QString text;
    for (const QString &sheet : sheets)
        text += sheet + QStringLiteral("|1\\0501545\rокончание|\r\n");
    // The names have to be writable in code page 1251, as the result of encode() is dereferenced
    // directly.
    return *cp1251::encode(text);
}

} // namespace

class TestStartup final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lists_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("teachers");
        QTest::addColumn<QString>("teacherText");
        QTest::addColumn<QStringList>("subjects");
        QTest::addColumn<QString>("subjectText");
        // The text is the last name added to the list, not the name on the last sheet: the third
        // sheet is A's again, adds nothing and leaves the teacher text at B.
        QTest::newRow("A, B, A gives A, B with text B")
            << book({QStringLiteral("2010-2011|A|X"), QStringLiteral("2010-2011|B|Y"), QStringLiteral("2010-2011|A|Y")})
            << QStringList({QStringLiteral("A"), QStringLiteral("B")}) << QStringLiteral("B")
            << QStringList({QStringLiteral("X"), QStringLiteral("Y")}) << QStringLiteral("Y");
        // The sheet that counts stands between two of other years, so neither the first nor the
        // last sheet may be taken blindly.
        QTest::newRow("other years add nothing")
            << book({QStringLiteral("2011-2012|C|Z"), QStringLiteral("2010-2011|A|X"), QStringLiteral("2012-2013|D|W")})
            << QStringList({QStringLiteral("A")}) << QStringLiteral("A") << QStringList({QStringLiteral("X")})
            << QStringLiteral("X");
        // Иванов is the beginning of Иванова, which is already listed. Names must be compared
        // whole, or the shorter one would pass for known.
        QTest::newRow("prefix names listed on their own")
            << book({QStringLiteral("2010-2011|Иванова|Физика"), QStringLiteral("2010-2011|Иванов|Физ"),
                     QStringLiteral("2010-2011|Иванова|Физика")})
            << QStringList({QStringLiteral("Иванова"), QStringLiteral("Иванов")}) << QStringLiteral("Иванов")
            << QStringList({QStringLiteral("Физика"), QStringLiteral("Физ")}) << QStringLiteral("Физ");
        // An empty teacher field counts as a name of its own: it is listed, it becomes the text,
        // and the subject behind it is still read.
        QTest::newRow("empty teacher field, subject still after it")
            << book({QStringLiteral("2010-2011|A|X"), QStringLiteral("2010-2011||Химия")})
            << QStringList({QStringLiteral("A"), QString()}) << QString()
            << QStringList({QStringLiteral("X"), QStringLiteral("Химия")}) << QStringLiteral("Химия");
        QTest::newRow("no sheet of the year")
            << book({QStringLiteral("2011-2012|A|X")}) << QStringList() << QString() << QStringList() << QString();
        QTest::newRow("empty file") << QByteArray() << QStringList() << QString() << QStringList() << QString();
        // The cut files are given as raw bytes, because book() would complete them. A teacher
        // without a closing bar is still listed, and the missing subject adds nothing.
        QTest::newRow("cut after the teacher") << QByteArray("2010-2011|A") << QStringList({QStringLiteral("A")})
                                               << QStringLiteral("A") << QStringList() << QString();
        // A subject that runs to the end of the file without its bar is taken as far as it goes.
        QTest::newRow("cut in the subject")
            << QByteArray("2010-2011|A|Hist") << QStringList({QStringLiteral("A")}) << QStringLiteral("A")
            << QStringList({QStringLiteral("Hist")}) << QStringLiteral("Hist");
    }
    void lists()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, teachers);
        QFETCH(QString, teacherText);
        QFETCH(QStringList, subjects);
        QFETCH(QString, subjectText);
        // The year is fixed here, so a sheet in the rows counts only if it is of 2010-2011.
        const StartupLists lists = buildStartupLists(store::GradeBook(file), u"2010-2011");
        QCOMPARE(lists.teachers, teachers);
        QCOMPARE(lists.teacherText, teacherText);
        QCOMPARE(lists.subjects, subjects);
        QCOMPARE(lists.subjectText, subjectText);
    }

    // "Общий": the sheets of every year, in file order, each name once.
    void allYears_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("teachers");
        QTest::addColumn<QString>("teacherText");
        QTest::addColumn<QStringList>("subjects");
        QTest::addColumn<QString>("subjectText");
        // The two texts can come from different sheets. The third sheet's teacher C is already
        // listed, so the teacher text stays A from the second sheet, while its subject W is new
        // and becomes the subject text.
        QTest::newRow("three years") << book(
            {QStringLiteral("2011-2012|C|Z"), QStringLiteral("2010-2011|A|X"), QStringLiteral("2013-2014|C|W")})
                                     << QStringList({QStringLiteral("C"), QStringLiteral("A")}) << QStringLiteral("A")
                                     << QStringList({QStringLiteral("Z"), QStringLiteral("X"), QStringLiteral("W")})
                                     << QStringLiteral("W");
        // The blank lines must not end the reading, and the last line, which holds a year only,
        // adds neither a teacher nor a subject.
        QTest::newRow("empty lines and a cut last line")
            << QByteArray("\r\n") + book({QStringLiteral("2010-2011|A|X")}) + QByteArray("\r\n2011-2012")
            << QStringList({QStringLiteral("A")}) << QStringLiteral("A") << QStringList({QStringLiteral("X")})
            << QStringLiteral("X");
        QTest::newRow("empty file") << QByteArray() << QStringList() << QString() << QStringList() << QString();
    }
    void allYears()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, teachers);
        QFETCH(QString, teacherText);
        QFETCH(QStringList, subjects);
        QFETCH(QString, subjectText);
        const StartupLists lists = buildAllYearsLists(store::GradeBook(file));
        QCOMPARE(lists.teachers, teachers);
        QCOMPARE(lists.teacherText, teacherText);
        QCOMPARE(lists.subjects, subjects);
        QCOMPARE(lists.subjectText, subjectText);
    }

    // The window's start-up: the grade book's latest year and its lists, or
    // the school year of the day when the sheets carry none.
    void startYear_data()
    {
        QTest::addColumn<QByteArray>("gradeBook");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("teachers");
        QTest::addColumn<QString>("teacherText");
        QTest::addColumn<QStringList>("subjects");
        QTest::addColumn<QString>("subjectText");
        // The latest year wins although 2010-2011 stands on the last sheet. The lists then hold
        // only that year's sheets, the first and the third, and the date of 2027 has no effect.
        QTest::newRow("latest year met first")
            << book({u"2012-2013|C|Z"_s, u"2010-2011|A|X"_s, u"2012-2013|D|W"_s, u"2010-2011|B|Y"_s})
            << QDate(2027, 1, 5) << u"2012-2013"_s << QStringList{u"C"_s, u"D"_s} << u"D"_s
            << QStringList{u"Z"_s, u"W"_s} << u"W"_s;
        // The latest year stands in the middle of the file and lies after the given day, so
        // neither the position nor the date may decide.
        QTest::newRow("latest year between others")
            << book({u"2011-2012|C|Z"_s, u"2013-2014|A|X"_s, u"2010-2011|B|Y"_s}) << QDate(2011, 1, 5) << u"2013-2014"_s
            << QStringList{u"A"_s} << u"A"_s << QStringList{u"X"_s} << u"X"_s;
        // With no sheet the date decides: 5 January 2027 falls in the school year that began in
        // autumn 2026.
        QTest::newRow("no sheets, only class lists") << QByteArray() << QDate(2027, 1, 5) << u"2026-2027"_s
                                                     << QStringList() << QString() << QStringList() << QString();
        // 2010-2012 spans two years and so is no school year. The date decides again, with 1
        // September already in the new year 2027-2028, and the sheet's teacher and subject stay
        // out of the lists.
        QTest::newRow("no school year in the sheets")
            << book({u"2010-2012|A|X"_s}) << QDate(2027, 9, 1) << u"2027-2028"_s << QStringList() << QString()
            << QStringList() << QString();
    }
    void startYear()
    {
        QFETCH(QByteArray, gradeBook);
        QFETCH(QDate, today);
        QFETCH(QString, year);
        QFETCH(QStringList, teachers);
        QFETCH(QString, teacherText);
        QFETCH(QStringList, subjects);
        QFETCH(QString, subjectText);
        // Class lists of another year have no say in it.
        const store::ClassListBook classLists(*cp1251::encode(u"|2030-2031;0701Аа,|\r\n"_s));
        // The class lists' 2030-2031 is later than every year in the rows, so it would show up as
        // the start year if class lists were counted.
        const Startup startup = buildStartup(store::GradeBook(gradeBook), &classLists, today);
        QCOMPARE(startup.year, year);
        QCOMPARE(startup.lists.teachers, teachers);
        QCOMPARE(startup.lists.teacherText, teacherText);
        QCOMPARE(startup.lists.subjects, subjects);
        QCOMPARE(startup.lists.subjectText, subjectText);
    }

    // The years the year box adds: the grade book's, then the class lists'
    // after them; class lists not read add none.
    void startupYears_data()
    {
        QTest::addColumn<bool>("listsRead");
        QTest::addColumn<QStringList>("years");
        // 2010-2011 is on two sheets but the grade book gives it once. The class lists then add
        // their own years in file order, without dropping the one the grade book already gave, so
        // it appears a second time.
        QTest::newRow("class lists read")
            << true << QStringList{u"2011-2012"_s, u"2010-2011"_s, u"2015-2016"_s, u"2010-2011"_s};
        QTest::newRow("class lists not read") << false << QStringList{u"2011-2012"_s, u"2010-2011"_s};
    }
    void startupYears()
    {
        QFETCH(bool, listsRead);
        QFETCH(QStringList, years);
        const store::GradeBook gradeBook(book({u"2011-2012|C|Z"_s, u"2010-2011|A|X"_s, u"2010-2011|B|Y"_s}));
        const store::ClassListBook classLists(*cp1251::encode(u"|2015-2016;0701Аа,|\r\n|2010-2011;0501Бб,|\r\n"_s));
        // A null pointer stands for class lists that were not read. The start year is the same
        // either way, since it comes from the grade book.
        const Startup startup = buildStartup(gradeBook, listsRead ? &classLists : nullptr, QDate(2027, 1, 5));
        QCOMPARE(startup.year, u"2011-2012"_s);
        QCOMPARE(startup.years, years);
    }

    void classCheck_data()
    {
        QTest::addColumn<QString>("lists");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("classText");
        QTest::addColumn<bool>("found");
        // One list of class 7 for one year: 07 is the class, 01 and 02 number the pupils. The
        // chosen text "7" has to match the code "07".
        const QString one = QStringLiteral("|2010-2011;0701Орлова Анна,0702Белов Илья,|\r\n");
        QTest::newRow("found") << one << QStringLiteral("2010-2011") << QStringLiteral("7") << true;
        QTest::newRow("other class") << one << QStringLiteral("2010-2011") << QStringLiteral("8") << false;
        // Lists belong to a single year, so the choice of all years finds none, even for a class
        // that has a list.
        QTest::newRow("Общий") << one << QStringLiteral("Общий") << QStringLiteral("7") << false;
        QTest::newRow("nothing selected") << one << QStringLiteral("2010-2011") << QString() << false;
        QTest::newRow("empty file") << QString() << QStringLiteral("2010-2011") << QStringLiteral("7") << false;
    }
    void classCheck()
    {
        QFETCH(QString, lists);
        QFETCH(QString, year);
        QFETCH(QString, classText);
        QFETCH(bool, found);
        const ClassCheck check = checkClassList(store::ClassListBook(*cp1251::encode(lists)), year, classText);
        // The check is also passed through the grid's rendering, so one row covers both the result
        // and what the user sees of it.
        const GridChange change = grid::change(check);
        QCOMPARE(check.found, found);
        if (found) {
            // The pupils come back in file order as bare names, without class code and number. A
            // found class leaves the grid alone: no caption and no message.
            QCOMPARE(check.pupils, QStringList({QStringLiteral("Орлова Анна"), QStringLiteral("Белов Илья")}));
            QVERIFY(change.captions.isEmpty());
            QVERIFY(change.message.isEmpty());
        } else {
            QCOMPARE(change.message, QStringLiteral("Используйте переключатель {Класс}"));
            QCOMPARE(change.captions.size(), 12);
            // An optional holding an empty string means the caption is cleared, while an optional
            // without a value means it is not touched. Label3 must be among the 12 changed
            // captions and Label4 must not.
            QCOMPARE(labelled(change).captionOf(QStringLiteral("Label3")), std::optional<QString>(QString()));
            QVERIFY(!labelled(change).captionOf(QStringLiteral("Label4")));
        }
    }
};

// No application object is created, so the code tested here has to work without one.
QTEST_APPLESS_MAIN(TestStartup)
#include "test_startup.moc"
