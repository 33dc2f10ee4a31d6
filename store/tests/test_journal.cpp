/*
 * Compares the text of a journal entry byte for byte, and checks how the login name is found in
 * the environment. Each table row fills one JournalEntry, from which both the full text and the
 * failure text are made; what the failure text should be is built from the first line of the row's
 * expected text. The login test changes variables of the whole process, so it saves them first and
 * puts them back last.
 */
#include "store/journal.h"
#include "tests/support/testfiles.h"

#include <QTest>

using store::JournalEntry;

class TestJournal final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // An entry as it reads in a text editor: windows-1251 lines, CR LF, a
    // sheet's entries one per line, a removal said in words.
    void entryText_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("expected");

        // A lone CR parts the lines inside a record, and the closing bar has no line end. In the
        // expected text each CR becomes CR LF, and one more CR LF follows the bar. The two sheets
        // differ in one digit, 4034 against 4035.
        const QByteArray worked = cp(u"2011-2012|Учитель А|История|2\\0701545\r2\\07024034\r2\\070355\rокончание|");
        const QByteArray corrected = cp(u"2011-2012|Учитель А|История|2\\0701545\r2\\07024035\r2\\070355\rокончание|");
        const QString heading = QStringLiteral("---- 2012-03-05 14:02:09, gradebook, пользователь %1\r\n"
                                               "Исправлена ведомость\r\nБыло в uhet.txt:\r\n"
                                               "2011-2012|Учитель А|История|2\\0701545\r\n2\\07024034\r\n2\\070355\r\n"
                                               "окончание|\r\n");
        QTest::newRow("a sheet corrected") << "ivanova"
                                           << "uhet.txt" << worked << false << corrected
                                           << heading.arg(QStringLiteral("ivanova"))
                + QStringLiteral("Стало в uhet.txt:\r\n2011-2012|Учитель А|История|2\\0701545\r\n2\\07024035\r\n"
                                 "2\\070355\r\nокончание|\r\n");
        QTest::newRow("a sheet removed") << "ivanova"
                                         << "uhet.txt" << worked << true << QByteArray()
                                         << heading.arg(QStringLiteral("ivanova"))
                + QStringLiteral("Стало в uhet.txt: запись удалена.\r\n");
        // Neither character exists in windows-1251, so each is written as its code point in angle
        // brackets. The emoji takes two UTF-16 units but gives one mark, <U+1F600>, not one for
        // each half.
        QTest::newRow("a login the code page lacks")
            << QStringLiteral("müller\U0001F600") << "uhet.txt" << worked << true << QByteArray()
            << heading.arg(QStringLiteral("m<U+00FC>ller<U+1F600>"))
                + QStringLiteral("Стало в uhet.txt: запись удалена.\r\n");
    }

    void entryText()
    {
        QFETCH(QString, user);
        QFETCH(QString, file);
        QFETCH(QByteArray, before);
        QFETCH(bool, removed);
        QFETCH(QByteArray, after);
        QFETCH(QString, expected);

        JournalEntry entry;
        entry.when = QDateTime(QDate(2012, 3, 5), QTime(14, 2, 9));
        entry.program = QStringLiteral("gradebook");
        entry.user = user;
        entry.action = QStringLiteral("Исправлена ведомость");
        entry.file = file;
        entry.before = before;
        // Left unset for a removal, which is how those rows get "запись удалена" in place of the
        // new text.
        if (!removed)
            entry.after = after;
        QCOMPARE(store::journalText(entry), cp(expected));
        // The + 1 keeps the LF, so the heading is the whole first line with date, program and
        // login. The failure text repeats that line and then gives the action and the reason, with
        // nothing of the record before or after.
        const QString heading = expected.left(expected.indexOf(QLatin1Char('\n')) + 1);
        QCOMPARE(store::journalFailureText(entry, QStringLiteral("диск полон")),
                 cp(heading + QStringLiteral("Не выполнено: Исправлена ведомость Причина: диск полон\r\n")));
    }

    void loginNameFromTheEnvironment()
    {
        // All three get the same value, so the result does not depend on which of them is looked
        // at first.
        const char *const names[] = {"USER", "LOGNAME", "USERNAME"};
        QByteArray saved[3];
        for (int i = 0; i < 3; ++i) {
            saved[i] = qgetenv(names[i]);
            qputenv(names[i], "petrova");
        }
        QCOMPARE(store::loginName(), QStringLiteral("petrova"));
        for (const char *name : names)
            qunsetenv(name);
        // With none of the three set there must still be some name; which one depends on the
        // machine, so only emptiness is ruled out.
        QVERIFY(!store::loginName().isEmpty());
        for (int i = 0; i < 3; ++i) {
            // qgetenv returns an empty array for an unset variable and for an empty one, so both
            // are left unset here.
            if (!saved[i].isEmpty())
                qputenv(names[i], saved[i]);
        }
    }
};

QTEST_APPLESS_MAIN(TestJournal)
#include "test_journal.moc"
