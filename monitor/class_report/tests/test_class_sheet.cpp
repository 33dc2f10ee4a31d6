/*
 * Checks how grade book and class list texts are read back as marks per entry and names per pupil,
 * for sound files and for cut or malformed ones. The texts are written as QString, turned into
 * file bytes by cp and given to a GradeBook or ClassListBook, which is then asked for one key. The
 * sheet rows pass through sheetLines and the name rows through pupilNames, so the expected results
 * are plain strings. The worked texts, workedKey and kSeventh describe the same year and class and
 * have to be changed together.
 */
#include "monitor/class_report/classreport.h"
#include "store/books.h"
#include "store/codepage1251.h"
#include "tests/support/testfiles.h"

#include <QTest>

using store::SchoolClass;

namespace {

// Year, teacher and subject stand between bars, then come the entries. In "2\0701545" the 2 is the
// quarter, 07 the class, 01 the pupil code and 545 the marks; a CR ends the entry.
const QString kWorkedSheet =
    QStringLiteral("2011-2012|Учитель А|История|2\\0701545\r2\\07024034\r2\\070355\rокончание|\r\n");
// Every name carries the class again before its pupil code: 0702 is class 07, pupil 02. A comma
// ends each name, the last one included.
const QString kWorkedList = QStringLiteral("|2011-2012;0701Орлова Анна,0702Белов Илья,0703Зайцев Олег,|\r\n");

store::SheetKey workedKey()
{
    // ofNumber returns an optional that is dereferenced untested, so the number must be one it
    // accepts.
    return {QStringLiteral("2011-2012"), QStringLiteral("Учитель А"), QStringLiteral("История"), QStringLiteral("2"),
            *store::SchoolClass::ofNumber(7)};
}

// The marks lines of the sheet found with the worked key, or "not found"
// when the book reads no marks for it.
QStringList sheetLines(const QString &file)
{
    const auto sheet = store::GradeBook(cp(file)).sheet(workedKey());
    // A missing record and a record without mark lines both become "not found". A sheet whose one
    // pupil has no marks is different: it gives a list holding one empty string.
    if (!sheet || sheet->marks.isEmpty())
        return {QStringLiteral("not found")};
    QStringList lines;
    for (const QByteArray &line : sheet->marks)
        lines.append(cp1251::decode(line));
    return lines;
}

const SchoolClass kSeventh = *SchoolClass::ofNumber(7);

} // namespace

class TestClassSheet final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void workedSheet()
    {
        // Another teacher's record for the same year, subject, quarter and class stands first.
        // Taking the first record instead of comparing the whole key would give one pupil with the
        // mark 5, not three pupils.
        const store::GradeBook book(
            cp(QStringLiteral("2011-2012|Учитель Б|История|2\\07015\rокончание|\r\n") + kWorkedSheet));
        const auto sheet = book.sheet(workedKey());
        QVERIFY(sheet);
        QCOMPARE(sheet->key, workedKey());
        QCOMPARE(sheet->pupilCount(), 3);
        QVERIFY(sheet->whole);
        QCOMPARE(sheet->marks, QList<QByteArray>({"545", "4034", "55"}));
    }

    void sheets_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("lines");
        const QString head = QStringLiteral("2011-2012|Учитель А|История|");
        const QString tail = QStringLiteral("\rокончание|\r\n");
        // The texts pass through fromLatin1, so they must stay ASCII; Cyrillic text here would
        // come out garbled.
        const auto lines = [](std::initializer_list<const char *> texts) {
            QStringList list;
            for (const char *t : texts)
                list.append(QString::fromLatin1(t));
            return list;
        };
        QTest::newRow("worked") << kWorkedSheet << lines({"545", "4034", "55"});
        // An entry that ends after its pupil code still yields a line, here an empty one. Dropping
        // it would move later marks up to the wrong pupil, as the next row would show with "55".
        QTest::newRow("last entry without marks")
            << head + QStringLiteral("2\\0701545\r2\\07024034\r2\\0703") + tail << lines({"545", "4034", ""});
        QTest::newRow("middle entry without marks")
            << head + QStringLiteral("2\\0701545\r2\\0702\r2\\070355") + tail << lines({"545", "", "55"});
        QTest::newRow("one pupil") << head + QStringLiteral("2\\070155") + tail << lines({"55"});
        QTest::newRow("one pupil without marks") << head + QStringLiteral("2\\0701") + tail << lines({""});
        // A class list ending with a lone comma: the last entry has no pupil
        // code, and its quarter digit is no mark.
        QTest::newRow("entry without pupil code")
            << head + QStringLiteral("2\\0701545\r2\\07024034\r2\\553") + tail << lines({"545", "4034", "553"});
        QTest::newRow("entry without code or marks")
            << head + QStringLiteral("2\\0701545\r2\\") + tail << lines({"545", ""});
        // Both records have the same key and the earlier one wins; the 222 of the second must not
        // be appended or replace it.
        QTest::newRow("first of two sheets")
            << kWorkedSheet + head + QStringLiteral("2\\0701222") + tail << lines({"545", "4034", "55"});
        QTest::newRow("other quarter first")
            << head + QStringLiteral("1\\0701222") + tail + kWorkedSheet << lines({"545", "4034", "55"});
        QTest::newRow("other class only") << head + QStringLiteral("2\\0801545") + tail << lines({"not found"});
        QTest::newRow("empty file") << QString() << lines({"not found"});
        QTest::newRow("cut after the key") << head + QStringLiteral("2\\07") << lines({"not found"});
        // The last marks have no CR after them, so the cut is noticed and nothing is read, not
        // even the complete 545 of the first pupil.
        QTest::newRow("cut in the last marks")
            << head + QStringLiteral("2\\0701545\r2\\070240") << lines({"not found"});
        // One CR more than in the row before is enough: the shortened marks "40" now count as a
        // finished entry.
        QTest::newRow("cut after the last CR")
            << head + QStringLiteral("2\\0701545\r2\\070240\r") << lines({"545", "40"});
        QTest::newRow("no end word, no bar")
            << head + QStringLiteral("2\\0701545\r2\\07024034\r\n") << lines({"545", "4034"});
        QTest::newRow("no line end after the bar")
            << head + QStringLiteral("2\\0701545\r2\\070255\rокончание|") << lines({"545", "55"});
        // With a line end after the bar an empty last entry reads as "" (see "last entry without
        // marks"); without it the expected result is no marks at all.
        QTest::newRow("last entry empty, no line end")
            << head + QStringLiteral("2\\0701545\r2\\0702\rокончание|") << lines({"not found"});
        // A stray bar ends the record early; a stray backslash is one more entry.
        QTest::newRow("stray bar") << head + QStringLiteral("2\\07015|45\r2\\070255") + tail << lines({"5|45"});
        // Three backslashes make three lines. The first runs to its CR as "5\45", the second is
        // "55", and as no further entry is left the third repeats that "55".
        QTest::newRow("stray backslash") << head + QStringLiteral("2\\07015\\45\r2\\070255") + tail
                                         << lines({"5\\45", "55", "55"});
        // Without CRs between entries, later lines repeat the rest.
        QTest::newRow("missing CR between entries")
            << head + QStringLiteral("2\\07015452\\07024034\r2\\070355") + tail << lines({"5454034", "55", "55"});
        // The cut record has no bar of its own, so the next bar is the one after the second
        // record's year. A single entry lies before it, and the three entries of the worked sheet
        // must not be added.
        QTest::newRow("next record follows a cut one")
            << head + QStringLiteral("2\\0701545\r\n") + kWorkedSheet << lines({"545"});
    }
    void sheets()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, lines);
        QCOMPARE(sheetLines(file), lines);
    }

    void keyLengths_data()
    {
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("classCode");
        QTest::addColumn<bool>("found");
        // The quarter takes one character and the class two. The other rows miss one of these
        // widths by a single character.
        QTest::newRow("worked") << QStringLiteral("2") << QStringLiteral("07") << true;
        QTest::newRow("two-character quarter") << QStringLiteral("02") << QStringLiteral("07") << false;
        QTest::newRow("three-character class") << QStringLiteral("2") << QStringLiteral("007") << false;
        QTest::newRow("one-character class") << QStringLiteral("2") << QStringLiteral("7") << false;
    }
    void keyLengths()
    {
        QFETCH(QString, quarter);
        QFETCH(QString, classCode);
        QFETCH(bool, found);
        // The file holds a record for each spelling.
        const QByteArray book = cp(QStringLiteral("2011-2012|Учитель А|История|") + quarter + QLatin1Char('\\')
                                   + classCode + QStringLiteral("01545\rокончание|\r\n"));
        store::SheetKey key = workedKey();
        key.quarter = quarter;
        // A code of another length is no class: no key is made of it.
        key.schoolClass = store::SchoolClass::fromCode(classCode).value_or(store::SchoolClass());
        // The record searched is spelled just like the requested texts, so a miss comes from the
        // length of the quarter or class and not from absent data.
        const auto sheet = store::GradeBook(book).sheet(key);
        QCOMPARE(sheet && !sheet->marks.isEmpty(), found);
    }

    void names_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pupils");
        QTest::addColumn<QString>("names");
        QTest::newRow("worked") << kWorkedList << 3 << QStringLiteral("Орлова Анна\rБелов Илья\rЗайцев Олег");
        QTest::newRow("more names than pupils") << kWorkedList << 2 << QStringLiteral("Орлова Анна\rБелов Илья");
        // The missing rows stay empty, so the class row stays level.
        QTest::newRow("one name fewer") << kWorkedList << 4 << QStringLiteral("Орлова Анна\rБелов Илья\rЗайцев Олег\r");
        // Five rows joined need four CRs: two between the three names and two more for the empty
        // rows.
        QTest::newRow("two names fewer") << kWorkedList << 5
                                         << QStringLiteral("Орлова Анна\rБелов Илья\rЗайцев Олег\r\r");
        QTest::newRow("empty middle name")
            << QStringLiteral("|2011-2012;0701Аня,0702,0703Вера,|") << 3 << QStringLiteral("Аня\r\rВера");
        QTest::newRow("empty first name")
            << QStringLiteral("|2011-2012;0701,0702Боря,|") << 2 << QStringLiteral("\rБоря");
        QTest::newRow("lone comma at the end")
            << QStringLiteral("|2011-2012;0701Аня,0702Боря,,|") << 3 << QStringLiteral("Аня\rБоря\r");
        // The 07 inside "Агент 07" equals the class code but belongs to the name, so class digits
        // must not be removed or searched for within names.
        QTest::newRow("class digits in a name")
            << QStringLiteral("|2011-2012;0701Агент 07,0702Боря,|") << 2 << QStringLiteral("Агент 07\rБоря");
        QTest::newRow("first of two lists")
            << QStringLiteral("|2011-2012;0701Аня,|\r\n|2011-2012;0701Боря,|\r\n") << 1 << QStringLiteral("Аня");
        QTest::newRow("other class first")
            << QStringLiteral("|2011-2012;0801Аня,|\r\n") + kWorkedList << 1 << QStringLiteral("Орлова Анна");
        // Between the last comma and the next record's bar there is just a CR LF. It must not
        // become the third name, nor may Вера of class 8 be drawn in.
        QTest::newRow("no closing bar") << QStringLiteral("|2011-2012;0701Аня,0702Боря,\r\n|2011-2012;0801Вера,|") << 3
                                        << QStringLiteral("Аня\rБоря\r");
        // A name counts once its comma is there, so the half name "Бо" is dropped and its row
        // stays empty.
        QTest::newRow("cut in a name") << QStringLiteral("|2011-2012;0701Аня,0702Бо") << 2 << QStringLiteral("Аня\r");
        QTest::newRow("cut after the key") << QStringLiteral("|2011-2012;07") << 2 << QStringLiteral("\r");
        QTest::newRow("cut in a code") << QStringLiteral("|2011-2012;0701Аня,07") << 1 << QStringLiteral("Аня");
    }
    void names()
    {
        QFETCH(QString, file);
        QFETCH(int, pupils);
        QFETCH(QString, names);
        const auto list = store::ClassListBook(cp(file)).find(u"2011-2012", kSeventh);
        QVERIFY(list);
        const QStringList read = monitor::classreport::pupilNames(*list, pupils);
        // The size is compared as well because the joined text is the same for no rows and for one
        // empty row.
        QCOMPARE(read.size(), pupils);
        QCOMPARE(read.join(u'\r'), names);
    }

    void namesNotFound_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("year");
        QTest::newRow("other class") << QStringLiteral("|2011-2012;0801Аня,|") << QStringLiteral("2011-2012");
        QTest::newRow("other year") << kWorkedList << QStringLiteral("2010-2011");
        // The list does exist under this very key, yet the lookup is expected to refuse "Общий" as
        // a year.
        QTest::newRow("Общий") << QStringLiteral("|Общий;0701Аня,|") << QStringLiteral("Общий");
        QTest::newRow("empty file") << QString() << QStringLiteral("2011-2012");
        // One digit of the class code is missing here. With both digits, "|2011-2012;07", the list
        // is found and merely has no names (see "cut after the key").
        QTest::newRow("key cut") << QStringLiteral("|2011-2012;0") << QStringLiteral("2011-2012");
    }
    void namesNotFound()
    {
        QFETCH(QString, file);
        QFETCH(QString, year);
        QVERIFY(!store::ClassListBook(cp(file)).find(year, kSeventh));
    }
};

// The guiless main starts a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestClassSheet)
#include "test_class_sheet.moc"
