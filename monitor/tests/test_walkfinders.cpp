/*
 * Cross-checks three ways of reading the same grade book bytes: the walk that visits record after
 * record, the book's search by key, and the gathering of a teacher's marks by year. The first test
 * takes the walk's records as the reference and expects the other two to agree with them. The
 * second fixes by worked cases what the gathering gives where bars, line breaks or a cut make a
 * record's fields ambiguous. Texts are written as strings and turned into bytes just before use.
 */
#include "store/books.h"
#include "store/codepage1251.h"
#include "store/records.h"
#include "store/sheetwalks.h"
#include "tests/support/testfiles.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

using store::SheetRecordView;

namespace {

// Ends the last entry with a CR and closes the record with its final word and bar. A record
// without this tail counts as incomplete. The line end is left out, so each row can place its own.
const QString kTail = u"\rокончание|"_s;

// The records are views into the bytes passed in, so those bytes must outlive the returned list.
QList<SheetRecordView> walk(QByteArrayView book)
{
    QList<SheetRecordView> records;
    store::forEachSheetRecord(book, [&](const SheetRecordView &record) { records.append(record); });
    return records;
}

// Gives one item per entry, in file order: the entries "1\07012" and "1\070233" give "2" and "33".
QList<QByteArray> marksLines(const SheetRecordView &record)
{
    QList<QByteArray> lines;
    for (const store::SheetEntry &entry : record.entries())
        lines.append(entry.marks.toByteArray());
    return lines;
}

// "year=marks" per year run, as the teacher report gathers them.
QStringList gathered(const store::TeacherSheets &sheets)
{
    // Marks are kept per year, not per run. A year that returns after another one is listed twice
    // and shows all its marks each time.
    QStringList texts;
    for (const QString &year : sheets.yearRuns)
        texts.append(year + u'=' + cp1251::decode(sheets.marks.value(year)));
    return texts;
}

} // namespace

// The walk over the grade book against the book's search by key and the
// teacher report's gathering.
class TestWalkFinders final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every whole first record of its key is the sheet the book finds by the
    // key, with the same marks lines; every record of a teacher and subject
    // gives the teacher report its marks, in file order.
    void againstFinders_data()
    {
        QTest::addColumn<QString>("text");
        const auto sheet = [](const QString &year, const QString &teacher, const QString &subject,
                              const QString &entries) {
            return year + u'|' + teacher + u'|' + subject + u'|' + entries + kTail;
        };
        // These sheets differ in one part of the key at a time where it matters: a1 and a1again
        // share the whole key but not the marks, a2 changes only the quarter and a3 only the year.
        // The teacher of b1 has the name in a1 as its beginning.
        const QString a1 = sheet(u"2010-2011"_s, u"Иванов"_s, u"Алгебра"_s, u"1\\0701545\r1\\0702\r1\\07030"_s);
        const QString a1again = sheet(u"2010-2011"_s, u"Иванов"_s, u"Алгебра"_s, u"1\\07012\r1\\070233"_s);
        const QString a2 = sheet(u"2010-2011"_s, u"Иванов"_s, u"Алгебра"_s, u"2\\07014\r2\\070255"_s);
        const QString b1 = sheet(u"2010-2011"_s, u"Иванова"_s, u"Алгебра"_s, u"1\\11015\r1\\110243"_s);
        const QString c1 = sheet(u"2011-2012"_s, u"Иванов"_s, u"Геометрия"_s, u"3\\0501345"_s);
        const QString a3 = sheet(u"2011-2012"_s, u"Иванов"_s, u"Алгебра"_s, u"1\\070154\r1\\07024"_s);
        // Has no closing tail, so the next line end cuts the record off and the walk reports it as
        // not complete.
        const QString cut = u"2010-2011|Иванов|Алгебра|2\\080155\r2\\08024"_s;

        // clang-format off
        QTest::newRow("whole records, keys repeated")
            << a1 + u"\r\n"_s + b1 + u"\r\n"_s + a1again + u"\r\n"_s + c1 + u"\r\n"_s + a3 + u"\r\n"_s + a2
                   + u"\r\n"_s + a1 + u"\r\n"_s;
        QTest::newRow("a damaged record, the last without line end")
            << a1 + u"\r\n"_s + cut + u"\r\n"_s + b1 + u"\r\n"_s + cut + u"\r\n"_s + a3 + u"\r\n"_s + a1again
                   + u"\r\n"_s + a2;
        QTest::newRow("blank lines, a lone CR at the end")
            << u"\r\n"_s + c1 + u"\r\n\r\n"_s + a1 + u"\r\n"_s + c1 + u"\r\n\r\n"_s + b1 + u"\r"_s;
        // clang-format on
    }
    void againstFinders()
    {
        QFETCH(QString, text);
        // The book and the walk read the same bytes, which makes their handles and marks
        // comparable. The local must live as long as both are used.
        const QByteArray bytes = cp(text);
        const store::GradeBook book(bytes);
        const QList<SheetRecordView> records = walk(bytes);
        QSet<std::pair<QByteArray, QByteArray>> names;
        for (const SheetRecordView &record : records) {
            QVERIFY(!record.key.isEmpty());
            names.insert({record.teacher.toByteArray(), record.subject.toByteArray()});
            // The key is rebuilt from the record's own fields, so the search has to find at least
            // this record or an earlier one with the same key.
            const store::SheetKey key{cp1251::decode(record.year), cp1251::decode(record.teacher),
                                      cp1251::decode(record.subject), cp1251::decode(record.quarter),
                                      *store::SchoolClass::fromCode(cp1251::decode(record.classCode))};
            const auto found = book.sheet(key);
            const auto here = book.sheetAt(record);
            QVERIFY(found && here);
            // The search stops at the first record of a key. For a repeat it must therefore return
            // a different, earlier sheet, and the marks of the repeat itself are not compared.
            if (!record.firstOfKey) {
                QVERIFY(!found->marks.isEmpty());
                QVERIFY(found->handle != here->handle);
                continue;
            }
            // For a damaged first record the search may give no marks at all or exactly the walk's
            // marks, but nothing in between.
            if (!record.complete) {
                QVERIFY(found->marks.isEmpty() || found->marks == marksLines(record));
                continue;
            }
            QVERIFY(found->whole);
            QVERIFY(found->handle == here->handle);
            QCOMPARE(found->marks, marksLines(record));
        }

        // The second half builds the expected gathering from the walk alone, for every teacher and
        // subject pair met above, and compares it with the report's own.
        for (const auto &[teacher, subject] : names) {
            store::TeacherSheets expected;
            for (const SheetRecordView &record : records) {
                if (record.teacher != teacher || record.subject != subject)
                    continue;
                const QString year = cp1251::decode(record.year);
                // A run starts only when the year changes from the record before. Sheets of
                // 2010-2011, 2010-2011, 2011-2012 and 2010-2011 make three runs.
                if (expected.yearRuns.isEmpty() || expected.yearRuns.last() != year)
                    expected.yearRuns.append(year);
                // Marks are joined without a separator, and a later run of the same year adds to
                // the same text.
                expected.marks[year] += marksLines(record).join();
            }
            const auto sheets = store::teacherSheets(book, cp1251::decode(teacher), cp1251::decode(subject));
            QCOMPARE(sheets.yearRuns, expected.yearRuns);
            QCOMPARE(sheets.marks, expected.marks);
        }
    }

    // The teacher report takes every "|teacher|subject|" of a record, also
    // where the walk's fields do not spell the names: bars in a name or in
    // the entries, a name across a lone LF; never one across a line end,
    // which ends the record.
    void gatheringOverWalk_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("teacher");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QStringList>("years");
        // A plain record of the teacher А and the subject Б with marks 44. It is found when
        // exactly these names are asked for and must stay out otherwise.
        const QString other = u"2012-2013|А|Б|1\\070144"_s + kTail;

        // clang-format off
        QTest::newRow("a bar in the teacher") << u"2010-2011|А|Б|В|1\\070155"_s + kTail + u"\r\n"_s + other
            << u"А|Б"_s << u"В"_s << QStringList{u"2010-2011=55"_s};
        // Split at the bars, the subject would be Б alone, yet asking for "Б|В" must still find
        // the marks 55.
        QTest::newRow("a bar in the subject") << u"2010-2011|А|Б|В|1\\070155"_s + kTail
            << u"А"_s << u"Б|В"_s << QStringList{u"2010-2011=55"_s};
        QTest::newRow("a name across a line end")
            << u"2010-2011|А\r\n2011-2012|Б|В|1\\070155"_s + kTail << u"А\r\n2011-2012"_s << u"Б"_s
            << QStringList{};
        QTest::newRow("a name across a lone LF") << other + u"\r\n2010-2011|А\nБ|В|1\\070155"_s + kTail
            << u"А\nБ"_s << u"В"_s << QStringList{u"2010-2011=55"_s};
        // The year is read from just before the matched names, so it is the 2010-2011 inside the
        // entries and not the 2011-2012 that opens the record.
        QTest::newRow("the names after a stray bar in the entries")
            << u"2011-2012|Х|Y|2010-2011|А|Б|1\\070155"_s + kTail + u"\r\n"_s + other
            << u"А"_s << u"Б"_s << QStringList{u"2010-2011=55"_s, u"2012-2013=44"_s};
        // The match starts at the bar before А, and the nine characters ahead of it, "10-2011|Х",
        // are taken as the year. No entries follow the match, so the marks are empty. The closing
        // bar is chopped off the subject because the search supplies its own.
        QTest::newRow("the subject spelled by a whole record's entries")
            << u"2010-2011|Х|А|1\\070155"_s + kTail << u"А"_s << u"1\\070155"_s + kTail.chopped(1)
            << QStringList{u"10-2011|Х="_s};
        // A header without entries still gives its year, with empty marks.
        QTest::newRow("the last record cut after its header") << other + u"\r\n2011-2012|А|Б|"_s
            << u"А"_s << u"Б"_s << QStringList{u"2012-2013=44"_s, u"2011-2012="_s};
        // clang-format on
    }
    void gatheringOverWalk()
    {
        QFETCH(QString, book);
        QFETCH(QString, teacher);
        QFETCH(QString, subject);
        QFETCH(QStringList, years);
        const store::GradeBook gradeBook(cp(book));
        QCOMPARE(gathered(store::teacherSheets(gradeBook, teacher, subject)), years);
    }
};

// As no application object is created, the store code under test must run without one.
QTEST_APPLESS_MAIN(TestWalkFinders)
#include "test_walkfinders.moc"
