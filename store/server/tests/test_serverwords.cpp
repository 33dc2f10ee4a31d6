// What a teacher reads when the server fails: libpq's and the server's
// common words said in Russian, their own text kept for the box's
// details; words not known shown as they came; a folder's messages as
// ever. Against a server the test starts, the words libpq really gives.
#include "store/server/serverstore.h"
#include "tests/support/loopbackports.h"
#include "tests/support/schooldatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;
using store::Records;
using store::StoreError;
using namespace store::server;

namespace {

const QString kWhere = u"10.0.0.5:5432"_s;

} // namespace

// Lets the enum be the type of a test data column and be fetched again by QFETCH. It has to stand
// at global scope, before the class that uses it.
Q_DECLARE_METATYPE(StoreError::Kind)

class TestServerWords final : public QObject
{
    Q_OBJECT

    std::unique_ptr<SchoolDatabase> m_school;

private Q_SLOTS:
    // The skip is not decided here: a QSKIP in initTestCase would skip the whole class, while
    // reasonSaid and busyAndTheFolder need no server. The tests that do need one check
    // skipReason() themselves.
    void initTestCase() { m_school = std::make_unique<SchoolDatabase>(); }

    // The reason as libpq words it, and what the message says instead.
    void reasonSaid_data()
    {
        QTest::addColumn<StoreError::Kind>("kind");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("said"); // null: the detail as it came
        const QString refused = u"connection to server at \"10.0.0.5\", port 5432 failed: Connection refused\n\tIs the "
                                u"server running on that host and accepting TCP/IP connections?"_s;
        const QString closed = u"server closed the connection unexpectedly\n\tThis probably means the server "
                               u"terminated abnormally\n\tbefore or while processing the request."_s;
        // libpq reports a failure for each address it tries, one after the other. With two of them
        // joined, the English of the second must be gone from the message too.
        QTest::newRow("refused") << StoreError::Kind::Unreachable
                                 << refused
                + u"\nconnection to server at \"10.0.0.6\", port 5432 failed: Connection "
                  u"refused\n\tIs the server running on that host and accepting TCP/IP "
                  u"connections?"_s
                                 << u"Сервер не принимает соединений: он не запущен или ждёт их на другом порту."_s;
        QTest::newRow("lost during a request")
            << StoreError::Kind::Unreachable << closed << u"Связь с сервером прервалась во время запроса."_s;
        QTest::newRow("no answer during a request")
            << StoreError::Kind::Unreachable << u"could not receive data from server: Connection timed out"_s
            << u"Сервер не отвечает: связь с ним прервалась."_s;
        QTest::newRow("no password") << StoreError::Kind::Unreachable
                                     << u"connection to server at \"10.0.0.5\", port 5432 failed: fe_sendauth: no "
                                        u"password supplied"_s
                                     << u"Сервер просит пароль, а он не введён."_s;
        QTest::newRow("wrong password")
            << StoreError::Kind::Unreachable
            << u"connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  password authentication failed for "
               u"user \"ivanova\""_s
            << u"Неверный пароль: сервер его не принял."_s;
        // The server words its part in its own language, while libpq's prefix on the client stays
        // English. Both password rows must end in the same sentence.
        QTest::newRow("wrong password, a Russian server")
            << StoreError::Kind::Unreachable
            << u"connection to server at \"10.0.0.5\", port 5432 failed: ВАЖНО:  пользователь \"ivanova\" не прошёл "
               u"проверку подлинности (по паролю)"_s
            << u"Неверный пароль: сервер его не принял."_s;
        // The host name is carried over from libpq's quotes into the sentence. It contains neither
        // "server" nor "port", so the check for leftover English in reasonSaid() still holds.
        QTest::newRow("name not resolved")
            << StoreError::Kind::Unreachable
            << u"could not translate host name \"srv.school\" to address: Name or service not known"_s
            << u"Имя сервера «srv.school» не найдено в сети."_s;
        // What the store adds to a lost answer stays, after the reason.
        QTest::newRow("a lost Запись") << StoreError::Kind::Unreachable
                                       << closed + u"\nЗаписано ли, станет известно, когда сервер ответит."_s
                                       << u"Связь с сервером прервалась во время запроса.\nЗаписано ли, станет "
                                          u"известно, когда сервер ответит."_s;
        // A reason is put into Russian for a failed write as well, not only for Unreachable.
        QTest::newRow("a write the server ended")
            << StoreError::Kind::WriteFailed << u"ERROR:  canceling statement due to statement timeout"_s
            << u"Сервер не успел выполнить запрос, и он отменён."_s;
        // Already Russian, so nothing is replaced: the text stays in the message and details() is
        // empty.
        QTest::newRow("the store's own words")
            << StoreError::Kind::Unreachable << u"Сервер не ответил за 15 с."_s << QString();
        QTest::newRow("words not known") << StoreError::Kind::ReadFailed
                                         << u"ERROR:  relation \"records\" does not exist"_s << QString();
    }

    void reasonSaid()
    {
        QFETCH(StoreError::Kind, kind);
        QFETCH(QString, detail);
        QFETCH(QString, said);
        // The last value marks an error of a server; the folder error in busyAndTheFolder() leaves
        // it out and keeps its detail as it is.
        const StoreError error{kind, kWhere, detail, true};
        const QString told = error.message();
        QVERIFY2(told.contains(kWhere), qPrintable(told));
        // isNull() and not isEmpty(): only a row given QString() means that the detail is shown
        // unchanged. Details are then empty, as the message already holds all the text.
        if (said.isNull()) {
            QVERIFY2(told.contains(detail), qPrintable(told));
            QCOMPARE(error.details(), QString());
            return;
        }
        // The sentence must fill whole lines: a line break before it, and a line break or the end
        // of the message after it. For the lost Запись the expected text is itself two lines,
        // matched as one piece, which also fixes their order.
        QVERIFY2(told.contains(u'\n' + said + u'\n') || told.endsWith(u'\n' + said), qPrintable(told));
        QVERIFY2(!told.contains(u"server"_s) && !told.contains(u"port"_s), qPrintable(told));
        // section() gives what stands before the first "\nЗаписано", or the whole detail where
        // that is absent. For the lost Запись that is the text of `closed` alone: the store's own
        // line is in the message and is not repeated in the details.
        QCOMPARE(error.details(), detail.section(u"\nЗаписано"_s, 0, 0));
    }

    // Busy on a server is another computer's Запись; a folder's messages
    // have no details and name the file as ever.
    void busyAndTheFolder()
    {
        QCOMPARE(StoreError(StoreError::Kind::Busy, kWhere, {}, true).message(),
                 u"Сервер школы 10.0.0.5:5432 занят: на нём идёт Запись с другого компьютера.\nПовторите через "
                 u"несколько секунд."_s);
        // The detail has "connection refused" in it on purpose: in a folder's error even words
        // that resemble libpq's are left as they came.
        const StoreError folder{StoreError::Kind::ReadFailed, u"/basa/copi/uhet.txt"_s,
                                u"Permission denied: connection refused"_s};
        QCOMPARE(folder.message(),
                 u"Не удалось прочитать файл\n/basa/copi/uhet.txt\nPermission denied: connection "
                 u"refused"_s);
        QCOMPARE(folder.details(), QString());
    }

    // The words libpq gives a real server's failures are known.
    void realFailures_data()
    {
        QTest::addColumn<QString>("host");
        // The real port is put in by realFailures(), after its skip and ready checks, so the rows
        // can be built without a running server.
        QTest::addColumn<int>("port"); // 0: the server's
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("said");
        QTest::newRow("refused") << PgCluster::host() << closedPort() << u"school"_s << u"ivanova"_s
                                 << u"Сервер не принимает соединений"_s;
        // PostgreSQL checks the login before it looks for the database, so this row needs a user
        // the server accepts; otherwise the failure would be about the login.
        QTest::newRow("no such database")
            << PgCluster::host() << 0 << u"nosuch"_s << u"ivanova"_s << u"На сервере нет базы данных «nosuch»."_s;
        QTest::newRow("no such login") << PgCluster::host() << 0 << u"school"_s << u"nobody_here"_s
                                       << u"На сервере нет пользователя «nobody_here»."_s;
        // The .invalid domain is reserved and does not resolve, so the row does not depend on the
        // network it runs in.
        QTest::newRow("name not resolved") << u"no-such-server.invalid"_s << 0 << u"school"_s << u"ivanova"_s
                                           << u"Имя сервера «no-such-server.invalid» не найдено в сети."_s;
    }

    void realFailures()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, said);
        if (!m_school->skipReason().isEmpty())
            QSKIP(qPrintable(m_school->skipReason()));
        QVERIFY2(m_school->ready(), qPrintable(m_school->error()));
        const ServerStore server(ServerSettings{host, port ? port : m_school->cluster().port(), database, user});
        const std::optional<StoreError> error = server.unreachable();
        QVERIFY(error);
        // On a mismatch the details are printed too, so that the wording libpq really gave can be
        // read from the test's output.
        QVERIFY2(error->message().contains(said), qPrintable(error->message() + u'\n' + error->details()));
        // Details are filled when the text was replaced by known words, and empty when it was
        // shown as it came (see reasonSaid()). This tells the two apart.
        QVERIFY(!error->details().isEmpty());
    }

    // A request the server ends: the connection lost during it is said so.
    void lostDuringARequest()
    {
        if (!m_school->skipReason().isEmpty())
            QSKIP(qPrintable(m_school->skipReason()));
        QVERIFY(m_school->load({}));
        const ServerStore server(m_school->settings());
        // The session is opened before the backend is ended: the query below finds backends by the
        // teacher's login, and there must be one for it to end.
        const store::WriteStart write = server.beginWrite(0);
        QVERIFY(write.session);
        QString output;
        QVERIFY2(m_school->sql(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'"_s.arg(
                                   m_school->teacher()),
                               &output),
                 qPrintable(output));
        // Asked through the session, whose connection was just ended, so the loss comes to light
        // in this request.
        const store::ReadResult read = write.session->read(Records::GradeBook);
        QVERIFY(read.error);
        // A lost connection is told as Unreachable, though the request that met it was a read.
        QCOMPARE(read.error->kind, StoreError::Kind::Unreachable);
        // Not the sentence of the "lost during a request" row: there libpq saw only a closed
        // connection, while here the server's own reason arrived before the close.
        QVERIFY2(read.error->message().contains(u"Сервер прервал соединение"_s), qPrintable(read.error->message()));
        QVERIFY2(read.error->details().contains(u"terminating connection"_s), qPrintable(read.error->details()));
    }
};

QTEST_GUILESS_MAIN(TestServerWords)
#include "test_serverwords.moc"
