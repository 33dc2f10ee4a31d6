/*
 * Checks the cp1251 functions in both directions: bytes to text against Qt's own windows-1251
 * decoder, then text back to bytes. The round trip over the 256 byte values rests on decoding
 * giving one character per byte. The remaining tests take text that has no bytes, where encoding
 * yields an empty optional and the search functions tell where the first such character stands and
 * which one it is.
 */
#include "store/codepage1251.h"

#include <QStringDecoder>
#include <QTest>

class TestCodepage1251 final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tableMatchesIcuForEveryByte()
    {
        QStringDecoder icu("windows-1251");
        if (!icu.isValid())
            QSKIP("this Qt has no ICU decoder for windows-1251");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            // One byte at a time is enough, since in a single-byte code page no byte depends on
            // those before it.
            const QString expected = icu.decode(QByteArrayView(&byte, 1));
            QCOMPARE(expected.size(), 1);
            QCOMPARE(cp1251::decodeByte(byte), expected.at(0));
        }
    }

    void everyByteRoundTrips()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = cp1251::decode(all);
        QCOMPARE(text.size(), 256);
        // windows-1251 assigns no character to 0x98; it decodes to the control character of the
        // same number, so that encode can give the byte back.
        QCOMPARE(text.at(0x98), QChar(0x0098));
        QCOMPARE(cp1251::encode(text), std::optional<QByteArray>(all));
    }

    void endWordBytes()
    {
        QCOMPARE(cp1251::encode(u"окончание"), std::optional<QByteArray>(QByteArray::fromHex("EEEAEEEDF7E0EDE8E5")));
    }

    void unrepresentableIsRefused()
    {
        QCOMPARE(cp1251::firstUnrepresentable(u"Иванов"), -1);
        // The index counts from zero: И is 0, в is 1, а is 2, so ß is 3.
        QCOMPARE(cp1251::firstUnrepresentable(u"Ива\u00DFов"), 3); // ß has no byte
        QVERIFY(!cp1251::encode(u"日本").has_value());
        QVERIFY(!cp1251::encodeChar(QChar(0xFFFD)).has_value());
    }

    // The character a warning names: never half of a surrogate pair.
    void firstUnrepresentableCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("character");
        const QString high(QChar(0xD835));
        const QString low(QChar(0xDC00));
        QTest::newRow("all in the code page") << QStringLiteral("Иванов Ёж \u20AC") << QString();
        QTest::newRow("one code unit") << QStringLiteral("Ива\u00DFов") << QStringLiteral("\u00DF");
        QTest::newRow("surrogate pair") << QStringLiteral("Аб\U0001D400в") << QStringLiteral("\U0001D400");
        QTest::newRow("pair after another") << QStringLiteral("\U0001F600\U0001D400") << QStringLiteral("\U0001F600");
        QTest::newRow("lone high half") << QStringLiteral("Аб") + high + QStringLiteral("в") << high;
        QTest::newRow("high half at the end") << QStringLiteral("Аб") + high << high;
        // Low before high makes no pair, so the first unit is reported alone.
        QTest::newRow("lone low half") << low + high << low;
    }

    void firstUnrepresentableCharacter()
    {
        QFETCH(QString, text);
        QFETCH(QString, character);
        QCOMPARE(cp1251::firstUnrepresentableCharacter(text).toString(), character);
    }
};

QTEST_APPLESS_MAIN(TestCodepage1251)
#include "test_codepage1251.moc"
