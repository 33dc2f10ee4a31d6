/*
 * Checks that line breaks of different kinds come out in one form: CR LF when no second argument
 * is given, LF when it is passed. Each row gives one typed text and both results. The LF result is
 * then converted again and must give the CR LF one, so a text that passes through a widget comes
 * back with the same breaks.
 */
#include "store/linebreaks.h"

#include <QTest>

class TestLineBreaks final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Names and marks as typed or pasted, in the CR LF of the records and in
    // the LF of the widgets.
    void lineBreaks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("crLf");
        QTest::addColumn<QString>("lf");
        QTest::newRow("LF") << QStringLiteral("a\nb\n") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\nb\n");
        // CR LF counts as one break. Were its two characters converted apart, "a\r\nb" would gain
        // a blank line.
        QTest::newRow("CR LF kept") << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
        QTest::newRow("lone CR") << QStringLiteral("a\rb") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
        // Only the CR next to the LF belongs to the pair. The first one is a break of its own, so
        // three characters give two breaks.
        QTest::newRow("CR before CR LF") << QStringLiteral("a\r\r\nb") << QStringLiteral("a\r\n\r\nb")
                                         << QStringLiteral("a\n\nb");
        // U+2029 and U+2028 are the Unicode paragraph and line separators; each becomes an
        // ordinary break.
        QTest::newRow("separators") << QStringLiteral("a\u2029b\u2028c") << QStringLiteral("a\r\nb\r\nc")
                                    << QStringLiteral("a\nb\nc");
        QTest::newRow("blank lines") << QStringLiteral("\n\n") << QStringLiteral("\r\n\r\n") << QStringLiteral("\n\n");
        QTest::newRow("lines of marks") << QStringLiteral("545\n4034\n55") << QStringLiteral("545\r\n4034\r\n55")
                                        << QStringLiteral("545\n4034\n55");
        // A break at the end is kept and none is added: the row above has no final break and gets
        // none.
        QTest::newRow("final line end") << QStringLiteral("545\n") << QStringLiteral("545\r\n")
                                        << QStringLiteral("545\n");
        QTest::newRow("empty lines first")
            << QStringLiteral("\n\n5") << QStringLiteral("\r\n\r\n5") << QStringLiteral("\n\n5");
        // Three different breaks in one text: CR LF, LF and CR give three equal ones, and the four
        // digits stay on four lines.
        QTest::newRow("mixed") << QStringLiteral("5\r\n4\n3\r2") << QStringLiteral("5\r\n4\r\n3\r\n2")
                               << QStringLiteral("5\n4\n3\n2");
        QTest::newRow("empty") << QString() << QString() << QString();
    }

    void lineBreaks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, crLf);
        QFETCH(QString, lf);
        QCOMPARE(store::normalizeLineBreaks(typed), crLf);
        QCOMPARE(store::normalizeLineBreaks(typed, u"\n"), lf);
        // Into a widget and back.
        QCOMPARE(store::normalizeLineBreaks(lf), crLf);
    }
};

QTEST_APPLESS_MAIN(TestLineBreaks)
#include "test_linebreaks.moc"
