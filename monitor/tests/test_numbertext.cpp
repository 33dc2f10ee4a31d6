/*
 * Checks three kinds of number helper against fixed values: writing a double as text, cutting a
 * value without rounding, and reading a typed number. Qt Test runs shown() and reading() once for
 * each row that the matching _data slot adds, so a new case is a new row.
 */
#include "monitor/numbertext.h"

#include <QTest>

using namespace monitor;

class TestNumberText final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shown_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << 4.66 << QStringLiteral(" 4.66");
        // The expected text starts with a space and has no zero before the point.
        QTest::newRow("below one") << 0.36 << QStringLiteral(" .36");
        QTest::newRow("whole") << 100.0 << QStringLiteral(" 100");
        QTest::newRow("zero") << 0.0 << QStringLiteral(" 0");
        QTest::newRow("one decimal") << 66.6 << QStringLiteral(" 66.6");
        // 159 / 9 is 17.666..., which cut2 brings to 17.66; rounding would give 17.67.
        QTest::newRow("cut class value") << cut2(159.0 / 9) << QStringLiteral(" 17.66");
        QTest::newRow("fifteen digits") << 1.0 / 3 << QStringLiteral(" .333333333333333");
    }
    void shown()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numberText(value), text);
    }

    void cutsNeverRound()
    {
        QCOMPARE(cut2(14.0 / 3), 4.66);
        // 3*0.64+0.36 over 4 lies just below 0.57 in doubles.
        QCOMPARE(cut2((3 * 0.64 + 0.36) / 4), 0.56);
        QCOMPARE(cutInt(115.7), 115.0);
    }

    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << QStringLiteral("3") << true << 3.0;
        // The comma is the decimal separator here, so "1,05" reads as 1.05 while "1.05" is
        // refused.
        QTest::newRow("comma") << QStringLiteral("1,05") << true << 1.05;
        QTest::newRow("two digits") << QStringLiteral("10") << true << 10.0;
        QTest::newRow("dot") << QStringLiteral("1.05") << false << 0.0;
        QTest::newRow("space") << QStringLiteral(" 3") << false << 0.0;
        QTest::newRow("sign") << QStringLiteral("-3") << false << 0.0;
        QTest::newRow("letters") << QStringLiteral("три") << false << 0.0;
        QTest::newRow("nan") << QStringLiteral("nan") << false << 0.0;
        QTest::newRow("exponent") << QStringLiteral("1e3") << false << 0.0;
        QTest::newRow("two commas") << QStringLiteral("1,0,5") << false << 0.0;
        QTest::newRow("bare comma") << QStringLiteral(",5") << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("--") << QStringLiteral("--") << false << 0.0;
    }
    void reading()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(double, value);
        const auto read = readNumber(text);
        // A failed QCOMPARE leaves the slot, so the optional is not dereferenced below when it is
        // unexpectedly empty.
        QCOMPARE(read.has_value(), readable);
        if (readable)
            QCOMPARE(*read, value);
    }
};

QTEST_APPLESS_MAIN(TestNumberText)
#include "test_numbertext.moc"
