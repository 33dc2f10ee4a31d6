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
        QCOMPARE(cp1251::firstUnrepresentable(u"Ива\u00DFов"), 3); // ß has no byte
        QVERIFY(!cp1251::encode(u"日本").has_value());
        QVERIFY(!cp1251::encodeChar(QChar(0xFFFD)).has_value());
    }
};

QTEST_APPLESS_MAIN(TestCodepage1251)
#include "test_codepage1251.moc"
