/*
 * Checks how the bytes of a sheet book are cut into records, keys and entries, by turning each
 * record the walk reports into a line of text and comparing the lines with a table. The rows hold
 * the book as text, cp() makes the bytes, walk() collects the views and describe() prints them.
 * The views point into those bytes, so the array must outlive the list. A second walk without key
 * marking must give the same lines less the word "first".
 */
#include "store/codepage1251.h"
#include "store/records.h"
#include "tests/support/testfiles.h"

#include <QTest>

using namespace Qt::StringLiterals;

using store::SheetRecordView;

namespace {

// These 28 characters take one byte apiece, and the positions in the rows rest on that. With 29
// bytes of entries and the 11 of kTail, kWorked is 68 bytes long.
const QString kHead = u"2011-2012|Учитель А|История|"_s;
const QString kTail = u"\rокончание|"_s;
const QString kWorked = kHead + u"2\\0701545\r2\\07024034\r2\\070355"_s + kTail;

QList<SheetRecordView> walk(QByteArrayView book, store::KeyMarking marking = store::KeyMarking::FirstOfKey)
{
    QList<SheetRecordView> records;
    store::forEachSheetRecord(
        book, [&](const SheetRecordView &record) { records.append(record); }, marking);
    return records;
}

// "position key [first] [whole]: code=marks ...", "-" for no key.
QString describe(const SheetRecordView &record)
{
    QString text =
        QString::number(record.position) + u' ' + (record.key.isEmpty() ? u"-"_s : cp1251::decode(record.key));
    if (record.firstOfKey)
        text += u" first"_s;
    if (record.complete)
        text += u" whole"_s;
    text += u':';
    for (const store::SheetEntry &entry : record.entries())
        text += u' ' + cp1251::decode(entry.pupilCode) + u'=' + cp1251::decode(entry.marks);
    return text;
}

} // namespace

class TestSheetWalk final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void walkRecords_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QStringList>("records");
        // The key runs to the two characters after the backslash, 32 bytes here. The same two open
        // the pupil codes, so 0701 starts inside the key.
        const QString key = u"2011-2012|Учитель А|История|2\\07"_s;
        const QString worked = u"0 "_s + key + u" first whole: 0701=545 0702=4034 0703=55"_s;

        // clang-format off
        QTest::newRow("worked record") << kWorked + u"\r\n"_s << QStringList{worked};
        QTest::newRow("no line end at the end") << kWorked << QStringList{worked};
        QTest::newRow("a lone CR at the end") << kWorked + u"\r"_s << QStringList{worked};
        // Blank lines give no records: 68 bytes and three line ends of 2 put the second record at
        // 74, and its 48 and one line end put the third at 124. The third has another quarter, so
        // it is the first of its own key.
        QTest::newRow("repeated key, blank lines")
            << kWorked + u"\r\n\r\n\r\n"_s + kHead + u"2\\0701222"_s + kTail + u"\r\n"_s + kHead
                   + u"1\\0701333"_s + kTail
            << QStringList{worked, u"74 "_s + key + u" whole: 0701=222"_s,
                           u"124 2011-2012|Учитель А|История|1\\07 first whole: 0701=333"_s};
        QTest::newRow("cut in the last marks") << kHead + u"2\\0701545\r2\\070240"_s
            << QStringList{u"0 "_s + key + u" first: 0701=545 0702=40"_s};
        // Being first goes by place in the book and not by wholeness, so the whole record at 50 is
        // not flagged.
        QTest::newRow("no end word: the damaged record is the first")
            << kHead + u"2\\0701545\r2\\07024034\r\n"_s + kWorked
            << QStringList{u"0 "_s + key + u" first: 0701=545 0702=4034"_s,
                           u"50 "_s + key + u" whole: 0701=545 0702=4034 0703=55"_s};
        QTest::newRow("a stray bar ends the entries") << kHead + u"2\\07015|45\r2\\070255"_s + kTail
            << QStringList{u"0 "_s + key + u" first: 0701=5"_s};
        QTest::newRow("a lone LF stays in the record") << kHead + u"2\\07015\n4"_s + kTail + u"\r\n\n"_s
            << QStringList{u"0 "_s + key + u" first: 0701=5\n4"_s, u"50 -:"_s};
        QTest::newRow("entries without code, marks or head")
            << kHead + u"2\\0701\r2\\553\r3\\070344\r2\\"_s + kTail
            << QStringList{u"0 "_s + key + u" first whole: 0701= =553 =3\\070344 ="_s};
        QTest::newRow("a short year is a key of its own") << u"2011|А|Б|1\\050144"_s + kTail
            << QStringList{u"0 2011|А|Б|1\\05 first whole: 0501=44"_s};
        QTest::newRow("two-character quarter") << kHead + u"12\\0701545"_s + kTail
            << QStringList{u"0 2011-2012|Учитель А|История|12\\07 first whole: 0701=545"_s};
        QTest::newRow("cut in the class code: no key") << kHead + u"2\\0"_s + kTail << QStringList{u"0 -: =2\\0"_s};
        QTest::newRow("fewer than three bars") << u"2011-2012|Учитель А\r\n|\r\n"_s
            << QStringList{u"0 -:"_s, u"21 -:"_s};
        QTest::newRow("empty book") << QString() << QStringList{};
        // clang-format on
    }
    void walkRecords()
    {
        QFETCH(QString, book);
        QFETCH(QStringList, records);
        // Exactly the book's bytes, so that a read past them is a fault the
        // sanitizers see.
        const QByteArray text = cp(book);
        const QByteArray bytes(text.constData(), text.size());
        QStringList described;
        QStringList unmarked;
        for (const SheetRecordView &record : walk(bytes)) {
            described.append(describe(record));
            QCOMPARE(record.record.data(), bytes.constData() + record.position);
            QVERIFY(record.key.isEmpty() || record.record.startsWith(record.key));
            // remove() changes the string in place, so it gets a copy and described keeps the word
            // for the comparison below.
            unmarked.append(QString(described.last()).remove(u" first"_s));
        }
        QCOMPARE(described, records);

        // Without marking, the same records and nothing flagged first.
        QStringList walkedUnmarked;
        for (const SheetRecordView &record : walk(bytes, store::KeyMarking::None))
            walkedUnmarked.append(describe(record));
        QCOMPARE(walkedUnmarked, unmarked);
    }
};

QTEST_APPLESS_MAIN(TestSheetWalk)
#include "test_sheetwalk.moc"
