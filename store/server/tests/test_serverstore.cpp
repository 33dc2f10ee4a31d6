// What only the server store does, against a PostgreSQL server the test
// starts: a correction in one transaction, a lost COMMIT settled, writes
// tried again when the server asks, readers that keep the rows they read,
// the school's write lock, a server that cannot be reached, and the grants
// that keep a teacher's login from changing records outside the journal.
// The cases every store meets are in test_serverrecordstore.
#include "store/handleaccess_p.h"
#include "store/plan.h"
#include "store/server/serverstore.h"
#include "store/tests/recordstorecases.h"
#include "tests/support/loopbackports.h"
#include "tests/support/schooldatabase.h"
#include "tests/support/testfiles.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using store::Records;
using store::StoreError;
using namespace recordstorecases;
using namespace store::server;

namespace {

// Both names go further than the login: the psql call in teacherGrants() takes them on its command
// line, and several tests find the stores' connections in pg_stat_activity by kTeacher.
const QString kDatabase = QStringLiteral("school");
const QString kTeacher = QStringLiteral("ivanova");

// What a correction came to.
enum class Outcome { Done, Changed, Refused, JournalRefused };

// The entry a change of `records` wrote between `from` and `to`, showing
// `before` and `after`, its time to the second unknown.
std::optional<QByteArray> journalShowing(Records records, const QString &program, const QString &action,
                                         const QByteArray &before, const std::optional<QByteArray> &after,
                                         const QDateTime &from, const QDateTime &to, const QByteArray &journal,
                                         const std::optional<QString> &notDone = {})
{
    // The time, the first member, stays empty here and is set by the loop for each guess.
    store::JournalEntry entry{{}, program, store::loginName(), action, fileOf(records), before, after};
    // The start is cut back to its whole second so that no second in the span is stepped over.
    // With from at 10:00:05.700 and to at 10:00:06.100 the loop tries :05 and :06; uncut, it would
    // try 05.700, step to 06.700 and miss an entry written at :06.
    for (QDateTime when = from.addMSecs(-from.time().msec()); when <= to; when = when.addSecs(1)) {
        entry.when = when;
        QByteArray text = store::journalText(entry) + "\r\n";
        // The note is built from the same entry as the line before it, so both are guessed with
        // one time.
        if (notDone)
            text += store::journalFailureText(entry, *notDone) + "\r\n";
        // The whole journal is compared, not searched, so one entry too many fails as surely as a
        // missing one. Callers whose journal already holds entries must cut those off first, as
        // planReplacedWhole() does.
        if (text == journal)
            return text;
    }
    return std::nullopt;
}

// The entry change() wrote for `correction`, the whole of its old and new record.
std::optional<QByteArray> journalFor(const store::Correction &correction, const QDateTime &from, const QDateTime &to,
                                     const QByteArray &journal, const std::optional<QString> &notDone = {})
{
    // Left empty for a removal, which tells it apart from a replacement by an empty text.
    std::optional<QByteArray> after;
    if (correction.replacement)
        after = cp(correction.replacement->text);
    // The old text comes from the handle, that is, from the bytes the store read, and not from the
    // test's own data.
    return journalShowing(correction.records, correction.program, correction.action,
                          store::detail::HandleAccess::bytes(correction.old), after, from, to, journal, notDone);
}

} // namespace

// The outcome column goes through Qt's metatype system. The macro specializes a Qt template, so it
// stands at global scope, outside the unnamed namespace that holds Outcome.
Q_DECLARE_METATYPE(Outcome)

class TestServerStore final : public QObject
{
    Q_OBJECT

    std::unique_ptr<SchoolDatabase> m_school;

    // Every store in these tests is opened with the default, the teacher's login, so what they do
    // is also done under that login's grants.
    ServerSettings settings(const QString &user = kTeacher) const { return m_school->settings(user); }
    // The database is shared by all tests, so each test that looks at records or the journal loads
    // first. They count on it to leave just the given texts and an empty journal: load({}) is
    // followed by checks that expect no earlier rows.
    bool load(const SchoolDatabase::Texts &texts) { return m_school->load(texts); }
    QByteArray journal() { return m_school->journal(); }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip or failure here keeps QTest from running the test functions, which is why they
        // use m_school without checking it.
        m_school = std::make_unique<SchoolDatabase>(kDatabase, kTeacher);
        // Asked before ready(), so that a machine where the server cannot be started gives a skip
        // and not a failure.
        if (!m_school->skipReason().isEmpty())
            QSKIP(qPrintable(m_school->skipReason()));
        QVERIFY2(m_school->ready(), qPrintable(m_school->error()));
    }

    // change(): the journal's entry and the update or removal in one
    // transaction, the new row's key the new record's. A change refused
    // leaves the entry with the note that it was not done; one whose entry
    // the journal refuses, nothing.
    void correctionInOneTransaction_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("read");        // the list's class, or the sheet's quarter
        QTest::addColumn<QByteArray>("old");      // the record read
        QTest::addColumn<QString>("replacement"); // null: removed
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("meanwhile"); // run by the admin once the record is read
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QByteArray>("after");

        // A list's key is its text up to the class, here "|2011-2012;08"; the pupils' numbers that
        // follow start with the class again.
        const QByteArray list = cp(u"|2011-2012;0801Ким Ян,|");
        const QString corrected = QStringLiteral("|2011-2012;0801Ким Ян,0802Ли Ан,|");
        // The \r alone belongs to the record; only \r\n ends a line. The key on the next line is
        // the sheet's text up to and including "\\07".
        const QString sheet = QStringLiteral("2011-2012|Учитель А|История|2\\07015\rокончание|");
        const QString sheetKey = QStringLiteral("2011-2012|Учитель А|История|2\\07");
        const QByteArray third = cp(u"2011-2012|Учитель А|История|3\\07013\rокончание|");
        const QByteArray broken = cp(u"|2011-2012;0801Ким\r\nЯн,|");
        // In the replica role ordinary triggers do not fire, so the change in %1 goes through
        // without a journal entry. The test compares the whole journal afterwards, and an entry
        // made by this change would upset that.
        const QString unlogged = QStringLiteral("SET session_replication_role = replica; %1");
        const QString planText = QStringLiteral("2011-2012|07|История|2|\r\n");
        const QByteArray plan = cp(planText);
        const QString newPlan = QStringLiteral("2011-2012|07|История|3|\r\n2011-2012|08|История|2|\r\n");

        // replace() works in place, so it is given a copy of kLists.
        QTest::newRow("a list corrected")
            << Records::ClassLists << kLists << u"8"_s << list << corrected << QStringLiteral("|2011-2012;08")
            << QString() << Outcome::Done << QByteArray(kLists).replace(list, cp(corrected));
        QTest::newRow("a sheet corrected") << Records::GradeBook << kBook << u"2"_s << kSecondSheet << sheet << sheetKey
                                           << QString() << Outcome::Done << kFirstSheet + "\r\n" + cp(sheet) + "\r\n";
        QTest::newRow("a sheet removed with its line end")
            << Records::GradeBook << kBook << u"1"_s << kFirstSheet << QString() << QString() << QString()
            << Outcome::Done << kSecondSheet + "\r\n";
        // The third sheet stands right before the first with no line end between them, so both
        // share a line. Removing the first must leave its \r\n behind, now the end of the third's
        // line; in the row above, the line end goes with the sheet.
        QTest::newRow("a sheet removed from another's line")
            << Records::GradeBook << third + kBook << u"1"_s << kFirstSheet << QString() << QString() << QString()
            << Outcome::Done << third + "\r\n" + kSecondSheet + "\r\n";
        // The old record holds a \r\n of its own and so covers two lines of the text. Its
        // replacement is one line, and the result must be kLists again, byte for byte, with no
        // remnant of the second line.
        QTest::newRow("a record across a line end")
            << Records::ClassLists << kLists.left(kLists.indexOf(list)) + broken + "\r\n"
            << u"8"_s << broken << QString::fromUtf8("|2011-2012;0801Ким Ян,|") << QStringLiteral("|2011-2012;08")
            << QString() << Outcome::Done << kLists;
        // The second sheet is the row with seq 2. The other writer's 'x' has to survive: the
        // correction is dropped, not laid over it.
        QTest::newRow("changed meanwhile") << Records::GradeBook << kBook << u"2"_s << kSecondSheet << sheet << sheetKey
                                           << unlogged.arg(u"UPDATE records SET bytes = 'x' WHERE seq = 2;")
                                           << Outcome::Changed << kFirstSheet + "\r\nx\r\n";
        QTest::newRow("removed meanwhile")
            << Records::GradeBook << kBook << u"2"_s << kSecondSheet << QString() << QString()
            << unlogged.arg(u"DELETE FROM records WHERE seq = 2;") << Outcome::Changed << kFirstSheet + "\r\n";
        // The new text is sound in itself, but its key ends in 09 where the record read has 08,
        // and a correction may not turn one record into another.
        QTest::newRow("another key") << Records::ClassLists << kLists << u"8"_s << list
                                     << QStringLiteral("|2011-2012;0901Ким Ян,|") << QStringLiteral("|2011-2012;09")
                                     << QString() << Outcome::Refused << kLists;
        // The trigger raises an error on the entry's insert, which aborts the transaction, so the
        // record's update cannot be committed without its entry.
        QTest::newRow("the journal refuses")
            << Records::GradeBook << kBook << u"2"_s << kSecondSheet << sheet << sheetKey
            << QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE "
                              "EXCEPTION 'no journal'; END $$; CREATE TRIGGER refuse BEFORE INSERT ON journal "
                              "FOR EACH ROW EXECUTE FUNCTION refuse();")
            << Outcome::JournalRefused << kBook;
        // With no curriculum stored yet the record read is empty, and the correction has to create
        // the row instead of updating one.
        QTest::newRow("the curriculum, the first time") << Records::Plan << QByteArray() << QString() << QByteArray()
                                                        << planText << QString() << QString() << Outcome::Done << plan;
        QTest::newRow("the curriculum replaced") << Records::Plan << plan << QString() << plan << newPlan << QString()
                                                 << QString() << Outcome::Done << cp(newPlan);
        // The update needs no WHERE because the curriculum is a single row. That row carries no
        // line end, so the text read back is a bare "x".
        QTest::newRow("the curriculum changed meanwhile")
            << Records::Plan << plan << QString() << plan << newPlan << QString()
            << unlogged.arg(u"UPDATE records SET bytes = 'x';") << Outcome::Changed << QByteArray("x");
    }

    void correctionInOneTransaction()
    {
        QFETCH(Records, records);
        QFETCH(QByteArray, text);
        QFETCH(QString, read);
        QFETCH(QByteArray, old);
        QFETCH(QString, replacement);
        QFETCH(QString, key);
        QFETCH(QString, meanwhile);
        QFETCH(Outcome, outcome);
        QFETCH(QByteArray, after);

        QVERIFY(load({{records, text}}));
        // A failed QVERIFY or QCOMPARE returns from the function at once, so the cleanup hangs on
        // the scope; a trigger left behind would break the rows after this one. IF EXISTS is for
        // the rows that never made one.
        const auto dropped = qScopeGuard([this] {
            m_school->sql(
                QStringLiteral("DROP TRIGGER IF EXISTS refuse ON journal; DROP FUNCTION IF EXISTS refuse();"));
        });
        const ServerStore server(settings());
        QCOMPARE(server.read(records).bytes, text);
        // The handle has to come from a real read, since change() compares what it holds with what
        // the server has now. Each kind of record is found through its own reader.
        store::RecordHandle handle;
        if (records == Records::ClassLists) {
            const auto list = server.classLists().book.find(u"2011-2012", *store::SchoolClass::fromText(read));
            QVERIFY(list);
            handle = list->handle;
        } else if (records == Records::GradeBook) {
            const auto sheet = server.gradeBook().book.sheet(historyKey(read));
            QVERIFY(sheet);
            handle = sheet->handle;
        } else {
            handle = store::readPlan(server).book.handle;
        }
        // Makes sure the lookup met the intended record, so that a failure further down is the
        // fault of change() and not of the test's data.
        QCOMPARE(store::detail::HandleAccess::bytes(handle), old);
        store::Correction correction{records, handle, std::nullopt, QStringLiteral("gradebook"),
                                     QStringLiteral("Исправлено.")};
        // Null and not merely empty: QString() in a data row means removal.
        if (!replacement.isNull())
            correction.replacement = store::NewRecord{records, key, replacement};
        // The session is opened before the other change is made. The write lock does not hold back
        // the admin's plain SQL, so change() itself has to notice that the record is no longer the
        // one read.
        const store::WriteStart write = server.beginWrite(0);
        QVERIFY(write.session);
        QString output;
        QVERIFY2(meanwhile.isEmpty() || m_school->sql(meanwhile, &output), qPrintable(output));

        // The two times enclose the write, and journalFor() looks for the entry's time between
        // them.
        const QDateTime from = QDateTime::currentDateTime();
        const store::WriteResult result = write.session->change(correction);
        const QDateTime to = QDateTime::currentDateTime();
        // Read through a new store, which has no rows kept from before and so shows what the
        // server really holds.
        QCOMPARE(ServerStore(settings()).read(records).bytes, after);
        QVERIFY(!result.warning);
        QCOMPARE(result.lost, store::WriteResult::Lost::No);
        QCOMPARE(result.journalFailed, outcome == Outcome::JournalRefused);
        switch (outcome) {
        case Outcome::Done:
            QVERIFY2(!result.error, qPrintable(result.error ? result.error->message() : QString()));
            QVERIFY(journalFor(correction, from, to, journal()));
            break;
        case Outcome::Changed:
        case Outcome::Refused:
            QVERIFY(result.error);
            QCOMPARE(result.error->kind,
                     outcome == Outcome::Changed ? StoreError::Kind::Changed : StoreError::Kind::WriteFailed);
            // simplified() turns line breaks and runs of spaces in the message into single spaces,
            // the form in which the note keeps it on one journal line.
            QVERIFY2(journalFor(correction, from, to, journal(), result.error->message().simplified()),
                     journal().constData());
            break;
        case Outcome::JournalRefused:
            QVERIFY(result.error);
            // The entry and the note both go to the journal, so when it refuses inserts nothing at
            // all may be in it.
            QCOMPARE(journal(), QByteArray());
            break;
        }
        // An insert that left the old row in place, or a row with a key or a line end, would fail
        // here. The block raises an error because sql() reports success or failure, which saves
        // reading the count from its output.
        if (records == Records::Plan && outcome == Outcome::Done) {
            // One row, keyed as an import keys it.
            QVERIFY2(m_school->sql(QStringLiteral("DO $$ BEGIN IF (SELECT count(*) FROM records WHERE key IS NULL AND "
                                                  "NOT line_end) <> 1 THEN RAISE EXCEPTION 'rows'; END IF; END $$;"),
                                   &output),
                     qPrintable(output));
        }
    }

    // A correction whose COMMIT never answered is looked for once the
    // server is reached again, as a lost append is: here it was not done.
    void lostCommitSettled()
    {
        QVERIFY(load({{Records::GradeBook, kBook}}));
        QString output;
        // A deferred constraint trigger runs at COMMIT and not at the INSERT. The statements of
        // the correction are therefore answered at once, and the COMMIT alone hangs for five
        // seconds.
        QVERIFY2(m_school->sql(QStringLiteral("CREATE FUNCTION slow() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                              "PERFORM pg_sleep(5); RETURN NULL; END $$; CREATE CONSTRAINT TRIGGER "
                                              "slow AFTER INSERT ON journal DEFERRABLE INITIALLY DEFERRED FOR EACH "
                                              "ROW EXECUTE FUNCTION slow();"),
                               &output),
                 qPrintable(output));
        // The timer below may have dropped the trigger already, hence IF EXISTS. The trigger goes
        // before the function, which cannot be dropped while a trigger uses it.
        const auto dropped = qScopeGuard([this] {
            m_school->sql(QStringLiteral("DROP TRIGGER IF EXISTS slow ON journal; DROP FUNCTION IF EXISTS slow();"));
        });
        const ServerStore server(settings());
        const std::optional<store::Sheet> sheet = server.gradeBook().book.sheet(historyKey(u"1"_s));
        QVERIFY(sheet);
        const store::Correction correction{Records::GradeBook, sheet->handle, std::nullopt, QStringLiteral("gradebook"),
                                           QStringLiteral("Удалено.")};
        const store::WriteStart write = server.beginWrite(0);
        QVERIFY(write.session);
        // The COMMIT waits in the trigger: its backend is ended then.
        QTimer cut;
        // Runs while change() waits for its answer, so it depends on change() keeping the event
        // loop going. The query matches only a backend busy with COMMIT; ending it sooner would be
        // a plain failed statement, not a COMMIT with an unknown end.
        connect(&cut, &QTimer::timeout, this, [&] {
            QString found;
            m_school->sql(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1' "
                                         "AND query = 'COMMIT' AND state = 'active';")
                              .arg(kTeacher),
                          &found);
            // psql prints t for a backend that was ended. The timer stops then, so that later
            // COMMITs are left alone, and the trigger goes, so that the entry written with the
            // note does not hang for five seconds too.
            if (found.contains(u't')) {
                cut.stop();
                m_school->sql(QStringLiteral("DROP TRIGGER slow ON journal;"));
            }
        });
        // Looking every 200 ms gives some 25 chances within the five seconds of the sleep.
        cut.start(200);
        const QDateTime from = QDateTime::currentDateTime();
        const store::WriteResult result = write.session->change(correction);
        const QDateTime to = QDateTime::currentDateTime();
        // The backend died before its transaction was committed, so PostgreSQL rolled it back. The
        // store has to find that out by looking, as the broken connection alone does not tell.
        QCOMPARE(result.lost, store::WriteResult::Lost::NotWritten);
        QVERIFY(result.error);
        QVERIFY2(result.error->message().contains(QStringLiteral("Исправление на сервер не попало.")),
                 qPrintable(result.error->message()));
        QCOMPARE(ServerStore(settings()).read(Records::GradeBook).bytes, kBook);
        // The rolled back transaction took its entry with it, so the entry and note found here
        // were written after the connection was made again.
        QVERIFY2(journalFor(correction, from, to, journal(), result.error->message().simplified()),
                 journal().constData());
    }

    // A write the server refuses with "try again" (serialization failure)
    // is tried again, up to three times; past that it fails, nothing written
    // but the journal's note of a change that was not done.
    void retriesWhatTheServerAsksToRetry_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("refusals");
        for (const char *write : {"append", "correction", "removal"}) {
            // Two refusals leave the third try to succeed; three use up every try.
            QTest::addRow("%s, refused twice", write) << QString::fromLatin1(write) << 2;
            QTest::addRow("%s, refused three times", write) << QString::fromLatin1(write) << 3;
        }
    }

    void retriesWhatTheServerAsksToRetry()
    {
        QFETCH(QString, write);
        QFETCH(int, refusals);
        QVERIFY(load({{Records::GradeBook, kBook}}));
        QString output;
        // The count is a sequence because nextval() is not undone by a rollback: with %1 = 2 the
        // tries draw 1, 2 and 3, and the third passes. SECURITY DEFINER lets the teacher's writes
        // use the sequence without a grant on it. A BEFORE DELETE trigger must return OLD, since
        // NEW is null there and a null would silently skip the delete. The trigger is made after
        // load(), whose inserts would otherwise be counted.
        QVERIFY2(m_school->sql(QStringLiteral("CREATE SEQUENCE refusals;"
                                              "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql SECURITY "
                                              "DEFINER AS $$ BEGIN IF nextval('refusals') <= %1 THEN RAISE "
                                              "EXCEPTION 'try again' USING ERRCODE = '40001'; END IF; IF TG_OP = "
                                              "'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$;"
                                              "CREATE TRIGGER refuse BEFORE INSERT OR UPDATE OR DELETE ON records "
                                              "FOR EACH ROW EXECUTE FUNCTION refuse();")
                                   .arg(refusals),
                               &output),
                 qPrintable(output));
        const auto dropped = qScopeGuard([this] {
            m_school->sql(QStringLiteral("DROP TRIGGER refuse ON records; DROP FUNCTION refuse(); DROP "
                                         "SEQUENCE refusals;"));
        });
        const ServerStore server(settings());
        const store::WriteStart session = server.beginWrite(0);
        QVERIFY(session.session);
        // Read through the session, so the lock is already held when the handle is taken.
        const std::optional<store::Sheet> sheet = session.session->gradeBook().book.sheet(historyKey(u"1"_s));
        QVERIFY(sheet);
        // Built for all three kinds of write, though an append does not use it. The replacement
        // names the old sheet's key, as a changed key would be refused for good and not tried
        // again.
        const store::Correction correction{
            Records::GradeBook, sheet->handle,
            write == u"correction" ? std::optional(store::NewRecord{Records::GradeBook, sheet->key.text(), u"x"_s})
                                   : std::nullopt,
            u"gradebook"_s, u"Исправлено."_s};
        store::WriteResult result;
        QByteArray after;
        const QDateTime from = QDateTime::currentDateTime();
        if (write == u"append") {
            result = session.session->append({Records::GradeBook, QStringLiteral("k"), QStringLiteral("новая")});
            after = kBook + cp(u"новая\r\n");
        } else {
            result = session.session->change(correction);
            // The first sheet is the one changed: a correction leaves "x" in its place, a removal
            // leaves the second sheet alone.
            after = (correction.replacement ? QByteArray("x\r\n") : QByteArray()) + kSecondSheet + "\r\n";
        }
        const QDateTime to = QDateTime::currentDateTime();
        if (refusals < 3) {
            QVERIFY2(!result.error, qPrintable(result.error ? result.error->message() : QString()));
            QCOMPARE(server.read(Records::GradeBook).bytes, after);
        } else {
            QVERIFY(result.error);
            QCOMPARE(result.error->kind, StoreError::Kind::WriteFailed);
            QCOMPARE(server.read(Records::GradeBook).bytes, kBook);
        }
        if (write == u"append") {
            // Appends are not journaled, whether they succeed or fail.
            QCOMPARE(journal(), QByteArray());
            return;
        }
        // No note is expected when the third try succeeded, and the refused tries must not have
        // left entries of their own.
        const std::optional<QString> notDone =
            result.error ? std::optional(result.error->message().simplified()) : std::nullopt;
        QVERIFY2(journalFor(correction, from, to, journal(), notDone), journal().constData());
    }

    // A reader keeps the rows it read and brings them up to date: what
    // another computer appended, corrected or removed since.
    void readerKeepsRows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("after");
        // Corrections and removals are made the regular way, with a journal row first in the same
        // transaction, so the reader can learn of them.
        const QString journaled =
            QStringLiteral("BEGIN; INSERT INTO journal (bytes, writer) VALUES ('j', 'w'); %1 COMMIT;");
        QTest::newRow("nothing") << QString() << QByteArray("a\r\nb\r\nc\r\n");
        QTest::newRow("appended") << QStringLiteral("INSERT INTO records (file, key, bytes, writer) VALUES "
                                                    "('uhet.txt', NULL, 'd', 'w'), ('uhet.txt', NULL, 'e', 'w');")
                                  << QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\n");
        QTest::newRow("corrected") << journaled.arg(QStringLiteral("UPDATE records SET bytes = 'B' WHERE bytes = 'b';"))
                                   << QByteArray("a\r\nB\r\nc\r\n");
        QTest::newRow("removed first") << journaled.arg(QStringLiteral("DELETE FROM records WHERE bytes = 'a';"))
                                       << QByteArray("b\r\nc\r\n");
        // The new last row has no line end, so the text must stop after "d". This also has one
        // reader take in a removal and an addition at once.
        QTest::newRow("removed last, appended")
            << journaled.arg(QStringLiteral("DELETE FROM records WHERE bytes = 'c'; INSERT INTO records (file, "
                                            "bytes, line_end, writer) VALUES ('uhet.txt', 'd', false, 'w');"))
            << QByteArray("a\r\nb\r\nd");
        // The explicit seq needs OVERRIDING SYSTEM VALUE, as the column's values are generated by
        // the server. Seq 0 lies below the rows already read, so a reader asking only for rows
        // past its last seq would miss it, and one adding new rows at the end would misplace it.
        QTest::newRow("between, below a seq read")
            << QStringLiteral("INSERT INTO records (seq, file, bytes, writer) OVERRIDING SYSTEM VALUE "
                              "VALUES (0, 'uhet.txt', '0', 'w');")
            << QByteArray("0\r\na\r\nb\r\nc\r\n");
        QTest::newRow("other file") << QStringLiteral("INSERT INTO records (file, key, bytes, writer) VALUES "
                                                      "('spisok.txt', NULL, 'x', 'w');")
                                    << QByteArray("a\r\nb\r\nc\r\n");
    }

    void readerKeepsRows()
    {
        QFETCH(QString, change);
        QFETCH(QByteArray, after);
        QVERIFY(load({{Records::GradeBook, "a\r\nb\r\nc\r\n"}}));
        const ServerStore reader(settings());
        QCOMPARE(reader.read(Records::GradeBook).bytes, QByteArray("a\r\nb\r\nc\r\n"));
        QString output;
        QVERIFY2(change.isEmpty() || m_school->sql(change, &output), qPrintable(output));
        // The second read starts from the rows the first one brought up to date. An addition taken
        // in twice, say, would show up here as "d" and "e" doubled.
        for (int again = 0; again < 2; ++again)
            QCOMPARE(reader.read(Records::GradeBook).bytes, after);
        // The kept rows must come to the same text as a full read by a store that has none.
        QCOMPARE(ServerStore(settings()).read(Records::GradeBook).bytes, after);
    }

    // Only what changed is asked for: a row changed without a change number
    // stays as it was read, until a new connection reads the rows again.
    void readerAsksOnlyForChanges()
    {
        QVERIFY(load({{Records::GradeBook, "a\r\nb\r\n"}}));
        const ServerStore reader(settings());
        QCOMPARE(reader.read(Records::GradeBook).bytes, QByteArray("a\r\nb\r\n"));
        QString output;
        // With triggers off the update gets no change number, so nothing tells the reader about
        // it.
        QVERIFY2(m_school->sql(QStringLiteral("SET session_replication_role = replica;"
                                              "UPDATE records SET bytes = 'A' WHERE bytes = 'a';"),
                               &output),
                 qPrintable(output));
        // The old "a" is what proves the point: a reader that fetched every row again would show
        // "A".
        QCOMPARE(reader.read(Records::GradeBook).bytes, QByteArray("a\r\nb\r\n"));
        QCOMPARE(ServerStore(settings()).read(Records::GradeBook).bytes, QByteArray("A\r\nb\r\n"));
        // Ends all of the teacher's connections, the reader's among them, so its next read has to
        // connect again.
        QVERIFY2(m_school->sql(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                              "WHERE usename = '%1';")
                                   .arg(kTeacher),
                               &output),
                 qPrintable(output));
        // The lost connection must not surface as an error, and the kept rows must be thrown away
        // with it: only a full read brings the "A".
        QCOMPARE(reader.read(Records::GradeBook).bytes, QByteArray("A\r\nb\r\n"));
    }

    // The curriculum is replaced whole, the first time too, and the journal
    // shows the lines of the year changed.
    void planReplacedWhole()
    {
        QVERIFY(load({}));
        const ServerStore server(settings());
        struct Step
        {
            QString year;
            int hours;
            QByteArray text;   // the plan after it
            QByteArray before; // the year's lines the journal shows
            QByteArray after;
        };
        const QByteArray first = cp(u"2011-2012|07|История|2|");
        const QByteArray second = cp(u"2012-2013|07|История|3|");
        const QByteArray third = cp(u"2011-2012|07|История|4|");
        // A year's new lines go to the end. In the third step the first line, 2011-2012 with 2
        // hours, is taken out and the one with 4 hours follows 2012-2013. The journal shows an
        // empty old text for a year that had no lines yet.
        const Step steps[] = {
            {u"2011-2012"_s, 2, first + "\r\n", {}, first},
            {u"2012-2013"_s, 3, first + "\r\n" + second + "\r\n", {}, second},
            {u"2011-2012"_s, 4, second + "\r\n" + third + "\r\n", first, third},
        };
        for (const Step &step : steps) {
            // The records are loaded once, before the loop, so the journal grows with each step
            // and the new entry is what follows this part.
            const QByteArray journalBefore = journal();
            // The session ends with each turn of the loop and gives its lock back; otherwise the
            // next beginWrite(0), which does not wait, would be told Busy.
            const store::WriteStart write = server.beginWrite(0);
            QVERIFY(write.session);
            const store::BookRead<store::Plan> plan = store::readPlan(*write.session);
            QVERIFY(!plan.error);
            // The correction replaces the whole curriculum, so it is worked out from the plan read
            // under the lock: the other years' lines are carried over from it.
            const std::optional<store::Correction> correction =
                store::planCorrection(plan.book, step.year, {{step.year, 7, u"История"_s, step.hours}});
            QVERIFY(correction);
            const QDateTime from = QDateTime::currentDateTime();
            const store::WriteResult result = write.session->change(*correction);
            const QDateTime to = QDateTime::currentDateTime();
            QVERIFY2(!result.error, qPrintable(result.error ? result.error->message() : QString()));
            QCOMPARE(server.read(Records::Plan).bytes, step.text);
            const QByteArray written = journal();
            QVERIFY(written.startsWith(journalBefore));
            // journalFor() would not do here: it expects the whole old and new record, while this
            // entry shows only the lines of the year.
            QVERIFY2(journalShowing(Records::Plan, correction->program, correction->action, step.before, step.after,
                                    from, to, written.sliced(journalBefore.size())),
                     written.constData());
        }
    }

    // No other writer while a session is open, in this program or another;
    // one that waits is told Busy once its time is up.
    void sessionHoldsTheLock()
    {
        const ServerStore server(settings());
        // Not const, unlike the other sessions, because it is closed by hand below.
        store::WriteStart first = server.beginWrite(0);
        QVERIFY(first.session);
        const store::WriteStart second = server.beginWrite(0);
        QVERIFY(!second.session);
        QCOMPARE(second.error->kind, StoreError::Kind::Busy);
        QElapsedTimer waited;
        waited.start();
        // A second store has a connection of its own, so it stands for another program here. It
        // waits up to 300 ms, and the check below accepts 250 to allow for coarse timing.
        const store::WriteStart patient = ServerStore(settings()).beginWrite(300);
        QVERIFY(!patient.session);
        QCOMPARE(patient.error->kind, StoreError::Kind::Busy);
        QVERIFY(waited.elapsed() >= 250);
        // Closing the session is what frees the lock; the next line would get no session
        // otherwise.
        first.session.reset();
        QVERIFY(server.beginWrite(0).session);
    }

    // A session's connection is kept for the next one, its lock given back;
    // one the server has closed meanwhile is replaced.
    void keptWriterConnection()
    {
        QVERIFY(load({}));
        const ServerStore first(settings());
        const ServerStore second(settings());
        const QString sheet = QStringLiteral("2011-2012|Учитель А|История|%1");
        // The second turn gets its session without waiting only if the first one gave its lock
        // back on closing.
        for (int i = 0; i < 2; ++i) {
            const store::WriteStart write = first.beginWrite(0);
            QVERIFY(write.session);
            QVERIFY(!write.session->append({Records::GradeBook, sheet.arg(i), sheet.arg(i)}).error);
        }
        // The first store still keeps its connection open, so this fails if the lock is tied to
        // the connection and not to the session. The session is a temporary and ends with the
        // statement, leaving the lock free again.
        QVERIFY(second.beginWrite(0).session);
        QString output;
        // The first store is not told that its kept connection is gone; it has to find out when it
        // next uses it.
        QVERIFY2(m_school->sql(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                              "WHERE usename = '%1';")
                                   .arg(kTeacher),
                               &output),
                 qPrintable(output));
        const store::WriteStart write = first.beginWrite(0);
        QVERIFY2(write.session, qPrintable(write.error ? write.error->message() : QString()));
        // An append shows that the replaced connection can really write, not just that a session
        // object was handed out.
        QVERIFY(!write.session->append({Records::GradeBook, sheet.arg(2), sheet.arg(2)}).error);
        QCOMPARE(second.read(Records::GradeBook).bytes,
                 cp(QStringLiteral("%1\r\n%2\r\n%3\r\n").arg(sheet.arg(0), sheet.arg(1), sheet.arg(2))));
    }

    // A server that refuses or never answers is told with its host and port
    // and the reason, within the connect timeout, while the event loop runs.
    void unreachableServer_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("nothing listens") << false;
        QTest::newRow("no answer") << true;
    }

    void unreachableServer()
    {
        QFETCH(bool, silent);
        SilentPort port;
        QVERIFY(port.port() > 0);
        // Closed again: nothing listens there any more.
        const int closedPort = SilentPort().port();
        const ServerStore server(
            ServerSettings{PgCluster::host(), silent ? port.port() : closedPort, kDatabase, kTeacher});
        // The ticks count how often the event loop came round while unreachable() was waiting; a
        // call that blocked the thread would leave them near zero.
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start(100);
        QElapsedTimer waited;
        waited.start();
        const std::optional<StoreError> error = server.unreachable();
        const qint64 elapsed = waited.elapsed();
        QVERIFY(error);
        QCOMPARE(error->kind, StoreError::Kind::Unreachable);
        const QString where = QStringLiteral("127.0.0.1:%1").arg(silent ? port.port() : closedPort);
        QVERIFY2(error->message().contains(where) && !error->detail.isEmpty(), qPrintable(error->message()));
        // The upper limit holds for both cases: a port where nothing listens may fail at once, a
        // silent one only when the connect timeout runs out.
        QVERIFY2(elapsed < 7000, qPrintable(QString::number(elapsed)));
        if (silent) {
            // The lower limit shows that the store really waited for an answer. In 4500 ms a 100
            // ms timer can fire about 45 times, so 30 ticks leave room for a slow machine.
            QVERIFY2(elapsed >= 4500, qPrintable(QString::number(elapsed)));
            QVERIFY2(ticks >= 30, qPrintable(QString::number(ticks)));
            return;
        }
        // Only the port where nothing listens gets this far. Reading and opening a session must
        // report the same kind of error as unreachable().
        QCOMPARE(server.read(Records::GradeBook).error->kind, StoreError::Kind::Unreachable);
        QCOMPARE(server.beginWrite(0).error->kind, StoreError::Kind::Unreachable);
    }

    // A teacher's login neither drops a table nor changes a record but in
    // the transaction of its journal entry.
    void teacherGrants_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("drop") << "DROP TABLE records;" << false;
        // TRUNCATE fires no row triggers, so a guard that works row by row would not stop it; the
        // login must lack the right itself.
        QTest::newRow("truncate") << "TRUNCATE records;" << false;
        QTest::newRow("update alone") << "UPDATE records SET bytes = 'x';" << false;
        QTest::newRow("delete alone") << "DELETE FROM records;" << false;
        QTest::newRow("journal rewritten") << "UPDATE journal SET bytes = 'x';" << false;
        // The same UPDATE that is refused alone passes here, because the journal's insert comes
        // before it in the transaction.
        QTest::newRow("update under the journal")
            << "BEGIN; INSERT INTO journal (bytes, writer) VALUES ('e', 't'); UPDATE records SET bytes = 'x'; COMMIT;"
            << true;
    }

    void teacherGrants()
    {
        QFETCH(QString, statement);
        QFETCH(bool, allowed);
        QVERIFY(load({{Records::GradeBook, kBook}}));
        QString output;
        // The statement goes through psql under the teacher's login and not through the store, so
        // it is the database's own rules that are tried. ON_ERROR_STOP makes psql report a failed
        // statement in its exit code, and -X keeps a user's psqlrc from changing the run.
        const bool done = m_school->cluster().run(QStringLiteral("psql"),
                                                  {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                                   QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-U"), kTeacher,
                                                   QStringLiteral("-d"), kDatabase, QStringLiteral("-c"), statement},
                                                  &output);
        QVERIFY2(done == allowed, qPrintable(output));
        // The UPDATE has no WHERE, so both sheets become "x". A refused statement must leave the
        // book untouched, not merely report an error.
        QCOMPARE(ServerStore(settings()).read(Records::GradeBook).bytes, allowed ? QByteArray("x\r\nx\r\n") : kBook);
    }
};

// Sets up a QCoreApplication without a GUI, which gives the timers in these tests the event loop
// they need.
QTEST_GUILESS_MAIN(TestServerStore)
#include "test_serverstore.moc"
