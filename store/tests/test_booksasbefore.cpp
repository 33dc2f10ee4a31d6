// The books read what the old finders read: every class list and every sheet
// of a generated school, damaged records, and the records the builders make
// against the ones the old builders made.
#include "store/books.h"
#include "store/handleaccess_p.h"
#include "tests/support/bookoracle.h"
#include "tests/support/oldfinders.h"
#include "tests/support/testfiles.h"
#include "tools/schoolgen.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using store::SchoolClass;
using store::detail::HandleAccess;

namespace {

const QString kHead = u"2011-2012|Учитель А|История|"_s;
const QString kEnd = u"\rокончание|"_s;
const QString kWorked = kHead + u"2\\0701545\r2\\07024034\r2\\070355"_s + kEnd;

const QString kWorkedList = u"|2011-2012;0701Орлова Анна,0702Белов Илья,0703Зайцев Олег,|"_s;

store::SheetKey keyOf(const QStringList &fields)
{
    return {fields.value(0), fields.value(1), fields.value(2), fields.value(3),
            SchoolClass::fromCode(fields.value(4)).value_or(SchoolClass())};
}

QStringList decoded(const QList<QByteArray> &lines)
{
    QStringList texts;
    for (const QByteArray &line : lines)
        texts.append(cp1251::decode(line));
    return texts;
}

QList<store::SheetRecordView> walk(const store::GradeBook &book)
{
    QList<store::SheetRecordView> records;
    book.forEachRecord([&](const store::SheetRecordView &record) { records.append(record); });
    return records;
}

} // namespace

class TestBooksAsBefore final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every key the walk meets reads as the class report and gradebook read
    // it; every record as the summary read it; every list as the class
    // report and roster read it. The records rebuilt from what was read are
    // the records, by the new builders and the old.
    void generatedSchool_data()
    {
        QTest::addColumn<bool>("alternateYears");
        QTest::newRow("years one after another") << false;
        QTest::newRow("two years typed in turn") << true;
    }

    void generatedSchool()
    {
        QFETCH(bool, alternateYears);
        schoolgen::Options options;
        options.seed = alternateYears ? 31 : 30;
        options.targetBytes = 600 * 1000;
        options.alternateYears = alternateYears;
        const schoolgen::School school = schoolgen::generate(options);
        const QByteArray &text = school.gradeBook;
        const store::GradeBook book(text);
        const store::ClassListBook lists(school.classLists);

        QSet<QString> keys;
        for (const store::SheetRecordView &record : walk(book)) {
            const QString atRecord = bookoracle::recordDifference(text, book, record);
            QVERIFY2(atRecord.isEmpty(), qPrintable(atRecord));
            QVERIFY(!record.key.isEmpty() && record.firstOfKey);
            const store::SheetKey key = *bookoracle::keyOf(record);
            keys.insert(key.text());
            QCOMPARE(book.sheet(key)->pupilCount(), school.sheets.value(keys.size() - 1).pupils);
            const QString atKey = bookoracle::keyDifference(text, book, key);
            QVERIFY2(atKey.isEmpty(), qPrintable(atKey));

            const std::optional<store::Sheet> sheet = book.sheet(key);
            const std::optional<store::Sheet> met = book.sheetAt(record);
            QVERIFY(sheet->whole && met->whole);
            QCOMPARE(met->marks, sheet->marks);
            QVERIFY(met->handle == sheet->handle);
            const QString typed = bookoracle::typedMarksDifference(text, *sheet, school.classLists, lists);
            QVERIFY2(typed.isEmpty(), qPrintable(typed));

            const auto list = lists.find(key.year, key.schoolClass);
            const QStringList marks = store::typedMarks(*sheet, *list).value();
            const store::NewRecord rebuilt = store::sheetRecord(key, *list, marks);
            QCOMPARE(cp(rebuilt.text), HandleAccess::bytes(sheet->handle));
            QCOMPARE(rebuilt.key, key.text());
            const auto body = oldfinders::findClassListBody(school.classLists, key.year, key.schoolClass.code());
            const oldfinders::SheetBuild before =
                oldfinders::buildSheetRecord(bookoracle::oldKey(key), *body, marks.join(u"\r\n"_s));
            QCOMPARE(before.record, rebuilt.text);
        }
        QCOMPARE(keys.size(), school.sheets.size());

        QStringList rebuiltLists; // as classListRecord builds them, where they differ
        for (const QString &year : school.years) {
            QList<store::ClassList> ofYear;
            for (int number = SchoolClass::kFirst; number <= SchoolClass::kLast; ++number) {
                const SchoolClass schoolClass = *SchoolClass::ofNumber(number);
                const QString difference = bookoracle::listDifference(school.classLists, lists, year, schoolClass);
                QVERIFY2(difference.isEmpty(), qPrintable(difference));
                const std::optional<store::ClassList> list = lists.find(year, schoolClass);
                QVERIFY(list && list->whole);
                ofYear.append(*list);
                const auto body = oldfinders::findClassListBody(school.classLists, year, schoolClass.code());
                QCOMPARE(bookoracle::namesCaption(*list), oldfinders::pupilNamesText(*body));
                const store::NewRecord rebuilt = store::classListRecord(year, schoolClass, list->names);
                QCOMPARE(rebuilt.key, oldfinders::classKey(year, schoolClass.code()));
                const QString before =
                    oldfinders::buildRosterRecord(year, schoolClass.code(), list->names.join(u"\r\n"_s));
                QCOMPARE(cp(before), HandleAccess::bytes(list->handle));
                if (rebuilt.text != before)
                    rebuiltLists.append(rebuilt.text.left(20));
            }
            QCOMPARE(lists.ofYear(year), ofYear);
        }
        QVERIFY2(rebuiltLists.isEmpty(), qPrintable(rebuiltLists.join(u", "_s)));
        // Neither finds what the school has not.
        const QString unknown = bookoracle::keyDifference(
            text, book,
            {school.years.first(), u"Нет такого"_s, school.subjects.first(), u"1"_s, *SchoolClass::ofNumber(7)});
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown));
        QVERIFY(!book.sheet(
            {school.years.first(), u"Нет такого"_s, school.subjects.first(), u"1"_s, *SchoolClass::ofNumber(7)}));
        const QString noYear =
            bookoracle::listDifference(school.classLists, lists, u"2040-2041", *SchoolClass::ofNumber(7));
        QVERIFY2(noYear.isEmpty(), qPrintable(noYear));
        QVERIFY(lists.ofYear(u"2040-2041").isEmpty());
    }

    // Damaged sheets read as before, by key and record by record; where the
    // walk's first record of a key is not where the key first stands, or the
    // record alone ends before the book does, the two reads part.
    void damagedSheets_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QStringList>("key");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("marks"); // by key
        QTest::addColumn<bool>("whole");
        // The walk's first record of the key reads as the key does.
        QTest::addColumn<bool>("recordAsKey");

        const QStringList key = {u"2011-2012"_s, u"Учитель А"_s, u"История"_s, u"2"_s, u"07"_s};
        const QString other = kHead + u"1\\0701333"_s + kEnd;
        const QStringList worked = {u"545"_s, u"4034"_s, u"55"_s};
        // clang-format off
        QTest::newRow("worked record") << kWorked + u"\r\n"_s << key << true << worked << true << true;
        QTest::newRow("not recorded") << other + u"\r\n"_s << key << false << QStringList() << false << true;
        // Cut before the line end of its last entry: no marks, unless the
        // book reads on into the next record.
        QTest::newRow("a cut record, the last line")
            << kHead + u"2\\0701545\r2\\07024"_s << key << true << QStringList() << false << true;
        // Read by key, the record runs to the next bar, in the next record;
        // read as the walk met it, it ends at its line end.
        QTest::newRow("a cut record, a record after it")
            << kHead + u"2\\0701545\r2\\07024\r\n"_s + other + u"\r\n"_s << key << true
            << QStringList{u"545"_s, u"4"_s} << false << false;
        QTest::newRow("a cut record, CR LF lost")
            << kHead + u"2\\0701545\r2\\07024"_s + other + u"\r\n"_s << key << true
            << QStringList{u"545"_s, u"4"_s + kHead + u"1\\0701333"_s} << false << true;
        QTest::newRow("a missing end word")
            << kHead + u"2\\0701545\r2\\07024034\r|\r\n"_s << key << true << QStringList{u"545"_s, u"4034"_s}
            << false << true;
        // No CR left after the first entry: every further line is the rest.
        QTest::newRow("a lone LF in the record")
            << kHead + u"2\\0701545\n2\\07024034\rокончание|\r\n"_s << key << true
            << QStringList{u"545\n4034"_s, u"545\n4034"_s} << false << true;
        QTest::newRow("a lone LF after the closing bar")
            << kWorked + u"\n"_s + other + u"\r\n"_s << key << true << worked << true << true;
        // The key's characters in a damaged line before the record: the
        // key reads from there, the walk's first record of the key is the
        // record itself.
        QTest::newRow("a key inside damaged text")
            << u"мусор "_s + kHead + u"2\\07\r\n"_s + kWorked + u"\r\n"_s << key << true
            << QStringList{kHead + u"545"_s} << false << false;
        QTest::newRow("an empty last entry")
            << kHead + u"2\\07015\r2\\07024\r2\\"_s + kEnd + u"\r\n"_s << key << true
            << QStringList{u"5"_s, u"4"_s, QString()} << true << true;
        // Its line end ends an empty last entry: without one no marks.
        QTest::newRow("an empty last entry, no line end")
            << kHead + u"2\\07015\r2\\07024\r2\\"_s + kEnd << key << true << QStringList() << true << true;
        QTest::newRow("the key twice, the first damaged")
            << kHead + u"2\\0701545|\r\n"_s + kWorked + u"\r\n"_s << key << true << QStringList{u"545|"_s}
            << false << true;
        // A key of another shape reads no marks; a one-character class code
        // is no class, so no key can name it.
        QTest::newRow("a two-character quarter, a one-character class")
            << kHead + u"12\\7015\r12\\7024"_s + kEnd + u"\r\n"_s
            << QStringList{u"2011-2012"_s, u"Учитель А"_s, u"История"_s, u"12"_s, u"7"_s} << false << QStringList()
            << true << true;
        // clang-format on
    }

    void damagedSheets()
    {
        QFETCH(QString, book);
        QFETCH(QStringList, key);
        QFETCH(bool, found);
        QFETCH(QStringList, marks);
        QFETCH(bool, whole);
        QFETCH(bool, recordAsKey);

        const QByteArray text = cp(book);
        const store::GradeBook grades(text);
        const store::SheetKey sheetKey = keyOf(key);
        const QString difference = bookoracle::keyDifference(text, grades, sheetKey);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        std::optional<store::SheetRecordView> first;
        for (const store::SheetRecordView &record : walk(grades)) {
            const QString atRecord = bookoracle::recordDifference(text, grades, record);
            QVERIFY2(atRecord.isEmpty(), qPrintable(atRecord));
            if (!first && record.firstOfKey && cp1251::decode(record.key) == sheetKey.text())
                first = record;
        }

        const std::optional<store::Sheet> sheet = grades.sheet(sheetKey);
        QCOMPARE(sheet.has_value(), found);
        if (!found)
            return;
        QCOMPARE(decoded(sheet->marks), marks);
        QCOMPARE(sheet->pupilCount(), marks.size());
        QCOMPARE(sheet->whole, whole);
        if (!first)
            return;
        const std::optional<store::Sheet> met = grades.sheetAt(*first);
        QCOMPARE(met->marks == sheet->marks && met->whole == sheet->whole && met->handle == sheet->handle, recordAsKey);
    }

    // Damaged lists read as the class report and roster read them. The
    // grade-sheet window's names caption took the text after the list up to
    // the next bar; from the names it ends where they do.
    void damagedLists_data()
    {
        QTest::addColumn<QString>("lists");
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("schoolClass");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("oldCaption"); // null: the names' own

        const QString year = u"2011-2012"_s;
        const QStringList worked = {u"Орлова Анна"_s, u"Белов Илья"_s, u"Зайцев Олег"_s};
        // clang-format off
        QTest::newRow("worked list") << kWorkedList + u"\r\n"_s << year << 7 << true << worked << true << QString();
        QTest::newRow("first of two lists")
            << kWorkedList + u"\r\n|2011-2012;0701Другая,|\r\n"_s << year << 7 << true << worked << true << QString();
        QTest::newRow("another class only") << kWorkedList + u"\r\n"_s << year << 8 << false << QStringList() << false
                                            << QString();
        QTest::newRow("a year of eight characters")
            << u"|2011-201;0701а,|\r\n"_s << u"2011-201"_s << 7 << false << QStringList() << false << QString();
        QTest::newRow("a list without closing bar, another after it")
            << u"|2011-2012;0701а,0702б,\r\n|2011-2012;0801в,|\r\n"_s << year << 7 << true
            << QStringList{u"а"_s, u"б"_s} << false << QString();
        // The old caption read on over the line end.
        QTest::newRow("a list without closing bar, a note after it")
            << u"|2011-2012;0701а,0702б,\r\nприписка"_s << year << 7 << true << QStringList{u"а"_s, u"б"_s} << false
            << u"а\rб\rиписка"_s;
        QTest::newRow("a list cut after its key") << u"|2011-2012;07"_s << year << 7 << true << QStringList() << false
                                                  << QString();
        QTest::newRow("a line break inside")
            << u"|2011-2012;0701а,\r\n0702б,|\r\n"_s << year << 7 << true << QStringList{u"а"_s} << false
            << u"а\r02б\r"_s;
        QTest::newRow("a key inside damaged text")
            << u"мусор|2011-2012;0701а,|\r\n|2011-2012;0701б,|\r\n"_s << year << 7 << true << QStringList{u"а"_s}
            << true << QString();
        // A blank line typed at the end of an older list: an empty name,
        // which the old caption gave no line.
        QTest::newRow("an empty last entry")
            << u"|2011-2012;0701а,0702б,,|\r\n"_s << year << 7 << true << QStringList{u"а"_s, u"б"_s, QString()}
            << true << u"а\rб\r"_s;
        QTest::newRow("an empty entry between names")
            << u"|2011-2012;0701а,0702,0703в,|\r\n"_s << year << 7 << true
            << QStringList{u"а"_s, QString(), u"в"_s} << true << QString();
        // clang-format on
    }

    void damagedLists()
    {
        QFETCH(QString, lists);
        QFETCH(QString, year);
        QFETCH(int, schoolClass);
        QFETCH(bool, found);
        QFETCH(QStringList, names);
        QFETCH(bool, whole);
        QFETCH(QString, oldCaption);

        const QByteArray text = cp(lists);
        const store::ClassListBook book(text);
        const SchoolClass which = *SchoolClass::ofNumber(schoolClass);
        const QString difference = bookoracle::listDifference(text, book, year, which);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        const std::optional<store::ClassList> list = book.find(year, which);
        QCOMPARE(list.has_value(), found);
        if (!found)
            return;
        QCOMPARE(list->names, names);
        QCOMPARE(list->whole, whole);
        const auto body = oldfinders::findClassListBody(text, year, which.code());
        QCOMPARE(oldfinders::pupilNamesText(*body), oldCaption.isNull() ? bookoracle::namesCaption(*list) : oldCaption);
    }

    // The records of roster's worked examples, by the new builder and the old.
    void classListRecordAsBefore_data()
    {
        QTest::addColumn<int>("schoolClass");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("record");

        QStringList ninetyNine;
        QString ninetyNineRecord = u"|2011-2012;"_s;
        for (int n = 1; n <= 99; ++n) {
            ninetyNine.append(u"%1"_s.arg(n, 2, 10, QChar(u'0')));
            ninetyNineRecord += u"07%1%1,"_s.arg(n, 2, 10, QChar(u'0'));
        }
        // clang-format off
        QTest::newRow("worked example") << 7 << QStringList{u"Орлова Анна"_s, u"Белов Илья"_s, u"Зайцев Олег"_s}
                                        << kWorkedList;
        QTest::newRow("class 5") << 5 << QStringList{u"Аа"_s, u"Бб"_s} << u"|2011-2012;0501Аа,0502Бб,|"_s;
        QTest::newRow("class 11") << 11 << QStringList{u"Аа"_s, u"Бб"_s} << u"|2011-2012;1101Аа,1102Бб,|"_s;
        QTest::newRow("two characters are a list") << 7 << QStringList{u"Аа"_s} << u"|2011-2012;0701Аа,|"_s;
        QTest::newRow("one-letter names") << 7 << QStringList{u"А"_s, u"Б"_s, u"В"_s}
                                          << u"|2011-2012;0701А,0702Б,0703В,|"_s;
        QTest::newRow("blank line between names") << 7 << QStringList{u"Аа"_s, QString(), u"Бб"_s}
                                                  << u"|2011-2012;0701Аа,0702,0703Бб,|"_s;
        QTest::newRow("a line of spaces is a name") << 7 << QStringList{u"Аа"_s, u"   "_s}
                                                    << u"|2011-2012;0701Аа,0702   ,|"_s;
        QTest::newRow("99 names") << 7 << ninetyNine << ninetyNineRecord + u'|';
        // clang-format on
    }

    void classListRecordAsBefore()
    {
        QFETCH(int, schoolClass);
        QFETCH(QStringList, names);
        QFETCH(QString, record);

        const SchoolClass which = *SchoolClass::ofNumber(schoolClass);
        const store::NewRecord built = store::classListRecord(u"2011-2012", which, names);
        QCOMPARE(built.records, store::Records::ClassLists);
        QCOMPARE(built.key, u"|2011-2012;"_s + which.code());
        QCOMPARE(oldfinders::buildRosterRecord(u"2011-2012", which.code(), names.join(u"\r\n"_s)), record);
        QCOMPARE(cp(built.text), cp(record));
        // Read back, the names are the ones written.
        QCOMPARE(store::ClassListBook(cp(built.text)).find(u"2011-2012", which)->names, names);
    }

    // The sheets of gradebook's worked examples, by the new builder and the
    // old, from the list as read.
    void sheetRecordAsBefore_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("key");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QString>("record");

        const QStringList key = {u"2011-2012"_s, u"Учитель А"_s, u"История"_s, u"2"_s, u"07"_s};
        // clang-format off
        QTest::newRow("worked example") << kWorkedList << key << QStringList{u"545"_s, u"4034"_s, u"55"_s} << kWorked;
        QTest::newRow("fewer lines than pupils") << kWorkedList << key << QStringList{u"545"_s, u"4034"_s}
                                                 << kHead + u"2\\0701545\r2\\07024034\r2\\0703"_s + kEnd;
        QTest::newRow("empty line") << kWorkedList << key << QStringList{u"545"_s, QString(), u"55"_s}
                                    << kHead + u"2\\0701545\r2\\0702\r2\\070355"_s + kEnd;
        QTest::newRow("no marks") << kWorkedList << key << QStringList()
                                  << kHead + u"2\\0701\r2\\0702\r2\\0703"_s + kEnd;
        QTest::newRow("lone comma at the end") << u"|2011-2012;0701а,0702б,,|"_s << key
                                               << QStringList{u"5"_s, u"4"_s, u"3"_s}
                                               << kHead + u"2\\07015\r2\\07024\r2\\3"_s + kEnd;
        QTest::newRow("lone comma, its line untyped") << u"|2011-2012;0701а,0702б,,|"_s << key
                                                      << QStringList{u"5"_s, u"4"_s}
                                                      << kHead + u"2\\07015\r2\\07024\r2\\"_s + kEnd;
        QTest::newRow("one pupil of class 5")
            << u"|2010-2011;0501Ким,|"_s << QStringList{u"2010-2011"_s, u"Т"_s, u"П"_s, u"1"_s, u"05"_s}
            << QStringList{u"5432"_s} << u"2010-2011|Т|П|1\\05015432\rокончание|"_s;
        QTest::newRow("half-year of class 10")
            << u"|2011-2012;1001Юрьев,1002Яковлев,|"_s << QStringList{u"2011-2012"_s, QString(), QString(), u"2"_s, u"10"_s}
            << QStringList{u"55"_s, u"44"_s} << u"2011-2012|||2\\100155\r2\\100244\rокончание|"_s;
        QTest::newRow("name holding ;07 keeps the codes") << u"|2011-2012;0701а;07x,0702б,|"_s << key
                                                          << QStringList{u"5"_s, u"4"_s}
                                                          << kHead + u"2\\07015\r2\\07024"_s + kEnd;
        // clang-format on
    }

    void sheetRecordAsBefore()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, key);
        QFETCH(QStringList, marks);
        QFETCH(QString, record);

        const store::SheetKey sheetKey = keyOf(key);
        const QByteArray lists = cp(list);
        const auto read = store::ClassListBook(lists).find(sheetKey.year, sheetKey.schoolClass);
        QVERIFY(read);
        const store::NewRecord built = store::sheetRecord(sheetKey, *read, marks);
        QCOMPARE(built.records, store::Records::GradeBook);
        QCOMPARE(built.text, record);
        QCOMPARE(built.key, sheetKey.text());
        QCOMPARE(store::sheetEntryCount(*read), list.count(u','));
        const auto body = oldfinders::findClassListBody(lists, sheetKey.year, sheetKey.schoolClass.code());
        const oldfinders::SheetBuild before =
            oldfinders::buildSheetRecord(bookoracle::oldKey(sheetKey), *body, marks.join(u"\r\n"_s));
        QCOMPARE(cp(before.record), cp(built.text));
    }
};

QTEST_GUILESS_MAIN(TestBooksAsBefore)
#include "test_booksasbefore.moc"
