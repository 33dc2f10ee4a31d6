/*
 * Checks the record functions on texts built in memory: class codes, lookups of class lists and
 * sheets by key, the names in a list, and how a character is described in messages. Lookups search
 * encoded bytes and give a byte position, or -1 when nothing matches. The name cases chain two
 * steps, findClassListBody() cutting out a record's body and classListNames() splitting it.
 */
#include "store/codepage1251.h"
#include "store/records.h"
#include "tests/support/testfiles.h"

#include <QTest>

namespace {

// After "|year;" each pupil is the class code, a two-digit number, the name and a comma:
// "0702Белов Илья," is number 02 of class 07. A bar closes the record.
const QString kWorkedRecord = QStringLiteral("|2011-2012;0701Орлова Анна,0702Белов Илья,0703Зайцев Олег,|");

} // namespace

class TestRecords final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void classCodes_data()
    {
        QTest::addColumn<QString>("classText");
        QTest::addColumn<QString>("code");
        QTest::newRow("one digit") << QStringLiteral("5") << QStringLiteral("05");
        QTest::newRow("two digits") << QStringLiteral("10") << QStringLiteral("10");
        QTest::newRow("empty") << QString() << QString();
    }
    void classCodes()
    {
        QFETCH(QString, classText);
        QFETCH(QString, code);
        QCOMPARE(store::classCode(classText), code);
    }

    void workedClassList()
    {
        const QByteArray file = QByteArray("\r\n") + cp(kWorkedRecord) + "\r\n";
        // 11 characters up to the semicolon, entries of 16, 15 and 16, and the closing bar make
        // 59; CR LF makes 61.
        QCOMPARE(cp(kWorkedRecord).size() + 2, 61);
        QCOMPARE(store::classKey(u"2011-2012", u"07"), QStringLiteral("|2011-2012;07"));
        // The file opens with an empty line, so the record's bar is at 2, after CR LF.
        QCOMPARE(store::findClassKey(file, u"2011-2012", u"07"), 2);
        const auto body = store::findClassListBody(file, u"2011-2012", u"07");
        QVERIFY(body);
        // The body is the record without its two bars; it still starts with the year.
        QCOMPARE(cp1251::decode(*body), kWorkedRecord.mid(1, kWorkedRecord.size() - 2));
        QCOMPARE(
            store::classListNames(*body),
            QStringList({QStringLiteral("Орлова Анна"), QStringLiteral("Белов Илья"), QStringLiteral("Зайцев Олег")}));
    }

    void classKeyLookups_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("found");
        const QString two = QStringLiteral("|2010-2011;0701a,|\r\n|2010-2011;0701b,|\r\n");
        QTest::newRow("first of two") << two << QStringLiteral("2010-2011") << QStringLiteral("07") << 0;
        QTest::newRow("other class") << two << QStringLiteral("2010-2011") << QStringLiteral("08") << -1;
        QTest::newRow("year of eight") << two << QStringLiteral("2010-201") << QStringLiteral("07") << -1;
        QTest::newRow("Общий") << two << QStringLiteral("Общий") << QStringLiteral("07") << -1;
        // A plain search for "|2010-2011;" would hit at 0, so an empty code must be turned down
        // and not searched for.
        QTest::newRow("no class") << two << QStringLiteral("2010-2011") << QString() << -1;
        QTest::newRow("empty file") << QString() << QStringLiteral("2010-2011") << QStringLiteral("07") << -1;
        // The subscript zero has no byte in code page 1251; such a year cannot be in the file, so
        // the answer is -1.
        QTest::newRow("unrepresentable year") << two << QStringLiteral("2010\u20802011") << QStringLiteral("07") << -1;
        // The file has 12 bytes and the key 13, so the match must not run past the end.
        QTest::newRow("key cut at the end")
            << QStringLiteral("|2010-2011;0") << QStringLiteral("2010-2011") << QStringLiteral("07") << -1;
    }
    void classKeyLookups()
    {
        QFETCH(QString, file);
        QFETCH(QString, year);
        QFETCH(QString, code);
        QFETCH(int, found);
        QCOMPARE(store::findClassKey(cp(file), year, code), qsizetype(found));
    }

    void names_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QStringList>("names");
        // Each comma ends one entry, so three commas give three names, and a blank one keeps its
        // place; dropping it would move later pupils up a number.
        QTest::newRow("blank line between") << QStringLiteral("|2010-2011;0501а,0502,0503б,|")
                                            << QStringList({QStringLiteral("а"), QString(), QStringLiteral("б")});
        QTest::newRow("lone comma at the end") << QStringLiteral("|2010-2011;0501а,0502б,,|")
                                               << QStringList({QStringLiteral("а"), QStringLiteral("б"), QString()});
        // The last "05" has no comma after it and is dropped, but the body is found even without a
        // closing bar.
        QTest::newRow("cut short") << QStringLiteral("|2010-2011;0501а,05") << QStringList({QStringLiteral("а")});
        QTest::newRow("no names") << QStringLiteral("|2010-2011;05") << QStringList();
    }
    void names()
    {
        QFETCH(QString, record);
        QFETCH(QStringList, names);
        const QByteArray file = cp(record);
        const auto body = store::findClassListBody(file, u"2010-2011", u"05");
        QVERIFY(body);
        QCOMPARE(store::classListNames(*body), names);
    }

    void sheetKey()
    {
        const store::SheetKey key{QStringLiteral("2011-2012"), QStringLiteral("Учитель А"), QStringLiteral("История"),
                                  QStringLiteral("2"), *store::SchoolClass::ofNumber(7)};
        QCOMPARE(key.text(), QStringLiteral("2011-2012|Учитель А|История|2\\07"));
        QCOMPARE(key.text().size(), 32);
        // The header runs through the third bar, 9+1+9+1+7+1 characters; the 4 left of the 32 are
        // the quarter, the backslash and the class code.
        QCOMPARE(key.headerLength(), 28);
        const QString record =
            QStringLiteral("2011-2012|Учитель А|История|2\\0701545\r2\\07024034\r2\\070355\rокончание|\r\n");
        // Header 28, pupils' parts 10, 11 and 9 with their CRs, "окончание" 9, the bar and CR LF:
        // 70.
        QCOMPARE(cp(record).size(), 70);
        QCOMPARE(store::findKey(cp(record), key.text()), 0);
        // Letter case counts: the key in small letters is a different key.
        QCOMPARE(store::findKey(cp(record), key.text().toLower()), -1);
    }

    void describeCharacter_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("described");
        QTest::newRow("bar") << QStringLiteral("|") << QStringLiteral("«|»");
        QTest::newRow("letter") << QStringLiteral("\u00DF") << QStringLiteral("«\u00DF»");
        QTest::newRow("carriage return") << QStringLiteral("\r") << QStringLiteral("с кодом U+000D");
        // Between quotes a space could not be made out, so it is given by its code, like the other
        // characters that do not show.
        QTest::newRow("space") << QStringLiteral(" ") << QStringLiteral("с кодом U+0020");
        QTest::newRow("zero-width space") << QStringLiteral("\u200B") << QStringLiteral("с кодом U+200B");
        QTest::newRow("surrogate pair") << QStringLiteral("\U0001D400") << QStringLiteral("«\U0001D400» (U+1D400)");
        QTest::newRow("emoji") << QStringLiteral("\U0001F600") << QStringLiteral("«\U0001F600» (U+1F600)");
        // Half a pair is no character that can be displayed, so only its code is given; the whole
        // pair above gets both.
        QTest::newRow("lone half of a pair") << QString(QChar(0xD835)) << QStringLiteral("с кодом U+D835");
    }

    void describeCharacter()
    {
        QFETCH(QString, character);
        QFETCH(QString, described);
        QCOMPARE(store::describeCharacter(character), described);
    }
};

QTEST_APPLESS_MAIN(TestRecords)
#include "test_records.moc"
