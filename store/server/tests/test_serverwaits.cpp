// Requests to a server that stops answering, with a deadline of 2 s: a
// read past it is cancelled and told, or, when not even the cancel is
// answered, its connection given up; a Запись past it is settled as a lost
// answer is; the wait told is the whole wait.
#include "store/server/serverstore.h"
#include "tests/support/schooldatabase.h"
#include "tests/support/testfiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using store::Records;
using store::StoreError;
using store::WriteResult;
using namespace store::server;

namespace {

constexpr int kDeadlineMs = 2000;

// What is stopped while the request waits.
enum class Stall {
    Locked,  // the admin holds a lock on the records: the server is slow
    Backend, // the connection's backend is SIGSTOPped
    Server,  // so is the postmaster, which takes new connections
};

} // namespace

Q_DECLARE_METATYPE(Stall)
Q_DECLARE_METATYPE(StoreError::Kind)
Q_DECLARE_METATYPE(WriteResult::Lost)

class TestServerWaits final : public QObject
{
    Q_OBJECT

    std::unique_ptr<SchoolDatabase> m_school;
    std::unique_ptr<PgConnection> m_admin; // holds the lock of Stall::Locked
    QList<pid_t> m_stopped;

    std::shared_ptr<ServerAccess> access() const
    {
        auto access = std::make_shared<ServerAccess>(ServerAccess{connectionParams(m_school->settings()), {}, {}});
        access->params.requestTimeoutMs = kDeadlineMs;
        return access;
    }

    // The teacher's one connection to the server: its backend's pid.
    pid_t backend() const
    {
        QString output;
        m_school->sql(u"SELECT pid FROM pg_stat_activity WHERE usename = '%1'"_s.arg(m_school->teacher()), &output);
        const QStringList pids = output.split(u'\n', Qt::SkipEmptyParts);
        return pids.size() == 1 ? pid_t(pids.first().toInt()) : 0;
    }

    // Stops the backend, and the postmaster with it for Stall::Server.
    bool stall(Stall stall, pid_t backendPid, const char *lockMode)
    {
        if (stall == Stall::Locked) {
            m_admin = m_school->adminConnection();
            return m_admin->exec("BEGIN").ok()
                && m_admin
                       ->exec(u"LOCK TABLE records IN %1 MODE"_s.arg(QLatin1StringView(lockMode)).toUtf8().constData())
                       .ok();
        }
        QList<pid_t> targets{backendPid};
        if (stall == Stall::Server) {
            QFile stat(u"/proc/%1/stat"_s.arg(backendPid));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            // "pid (comm) state ppid ...".
            const QByteArray fields = stat.readAll().split(')').last().trimmed();
            targets.append(pid_t(fields.split(' ').value(1).toInt()));
        }
        for (const pid_t target : targets) {
            if (target <= 1 || ::kill(target, SIGSTOP) != 0)
                return false;
            m_stopped.append(target);
        }
        return true;
    }

    void resume()
    {
        for (const pid_t pid : std::exchange(m_stopped, {}))
            ::kill(pid, SIGCONT);
        if (m_admin)
            m_admin->exec("ROLLBACK");
        m_admin.reset();
    }

    qint64 count(const QString &sql) const
    {
        QString output;
        m_school->sql(sql, &output);
        return output.trimmed().toLongLong();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_school = std::make_unique<SchoolDatabase>();
        if (!m_school->skipReason().isEmpty())
            QSKIP(qPrintable(m_school->skipReason()));
        QVERIFY2(m_school->ready(), qPrintable(m_school->error()));
    }

    void cleanup() { resume(); }

    // A read past its deadline: cancelled and told on a slow server, the
    // connection kept; on a frozen backend read again on a new connection;
    // on a frozen server told once the new connection is not answered either.
    void readPastItsDeadline_data()
    {
        QTest::addColumn<Stall>("stall");
        QTest::addColumn<StoreError::Kind>("kind"); // ReadFailed with Unreachable: read
        QTest::addColumn<QString>("told");
        QTest::addColumn<qint64>("withinMs");
        QTest::newRow("slow server") << Stall::Locked << StoreError::Kind::ReadFailed
                                     << u"Сервер не ответил за 2 с. Запрос отменён."_s << qint64(kDeadlineMs + 1000);
        QTest::newRow("frozen backend") << Stall::Backend << StoreError::Kind::Unreachable << QString()
                                        << qint64(kDeadlineMs + 2000);
        QTest::newRow("frozen server") << Stall::Server << StoreError::Kind::Unreachable
                                       << u"Сервер не ответил за 8 с."_s << qint64(kDeadlineMs + 7000);
    }

    void readPastItsDeadline()
    {
        QFETCH(Stall, stall);
        QFETCH(StoreError::Kind, kind);
        QFETCH(QString, told);
        QFETCH(qint64, withinMs);
        QVERIFY(m_school->load({{Records::GradeBook, "a\r\n"}}));
        const ServerStore reader(access());
        QCOMPARE(reader.read(Records::GradeBook).bytes, QByteArray("a\r\n"));
        const pid_t pid = backend();
        QVERIFY(pid > 0);
        QVERIFY(this->stall(stall, pid, "ACCESS EXCLUSIVE"));
        QElapsedTimer waited;
        waited.start();
        const store::ReadResult read = reader.read(Records::GradeBook);
        const qint64 elapsed = waited.elapsed();
        QVERIFY2(elapsed >= kDeadlineMs && elapsed < withinMs, qPrintable(QString::number(elapsed)));
        if (told.isEmpty()) {
            QVERIFY2(!read.error, qPrintable(read.error->message()));
            QCOMPARE(read.bytes, QByteArray("a\r\n"));
        } else {
            QVERIFY(read.error);
            QCOMPARE(read.error->kind, kind);
            QVERIFY2(read.error->message().contains(told), qPrintable(read.error->message()));
        }
        if (stall == Stall::Locked) {
            QVERIFY2(read.error->details().contains(u"canceling statement due to user request"_s),
                     qPrintable(read.error->details()));
            QCOMPARE(backend(), pid);
        }
        resume();
        QCOMPARE(reader.read(Records::GradeBook).bytes, QByteArray("a\r\n"));
    }

    // A Запись past its deadline: the connection given up and the row
    // looked for as for a lost answer. A frozen backend still holds the
    // lock, so what it did is not known, and it writes the row once it
    // runs again; the server's statement_timeout ends an INSERT that waits
    // on a lock, and the row is found not written.
    void recordPastItsDeadline_data()
    {
        QTest::addColumn<Stall>("stall");
        QTest::addColumn<WriteResult::Lost>("lost");
        QTest::addColumn<QString>("told");
        QTest::addColumn<qint64>("rows"); // once it runs again
        QTest::newRow("frozen backend") << Stall::Backend << WriteResult::Lost::Unknown
                                        << u"Записано ли, станет известно, когда сервер ответит."_s << qint64(1);
        QTest::newRow("slow server") << Stall::Locked << WriteResult::Lost::NotWritten
                                     << u"Запись на сервер не попала."_s << qint64(0);
    }

    void recordPastItsDeadline()
    {
        QFETCH(Stall, stall);
        QFETCH(WriteResult::Lost, lost);
        QFETCH(QString, told);
        QFETCH(qint64, rows);
        QVERIFY(m_school->load({}));
        const ServerStore server(access());
        const store::WriteStart write = server.beginWrite(0);
        QVERIFY(write.session);
        const pid_t pid = backend();
        QVERIFY(pid > 0);
        QVERIFY(this->stall(stall, pid, "SHARE"));
        QElapsedTimer waited;
        waited.start();
        const WriteResult result = write.session->append({Records::GradeBook, u"k"_s, u"лист"_s});
        const qint64 elapsed = waited.elapsed();
        // The lost answer is settled within 15 s of the request.
        QVERIFY2(elapsed >= kDeadlineMs && elapsed < 15000, qPrintable(QString::number(elapsed)));
        QCOMPARE(result.lost, lost);
        QVERIFY(result.error);
        QVERIFY2(result.error->message().contains(told), qPrintable(result.error->message()));
        resume();
        const QString written = u"SELECT count(*) FROM records WHERE key = 'k'"_s;
        for (int i = 0; i < 100 && count(written) != rows; ++i)
            QTest::qWait(50);
        QCOMPARE(count(written), rows);
    }

    // A kept writer's connection to a server that froze: the wait told is
    // the request's and the new connect's together, not the connect's alone.
    void keptConnectionToldTheWholeWait()
    {
        QVERIFY(m_school->load({}));
        const ServerStore server(access());
        QVERIFY(server.beginWrite(0).session);
        const pid_t pid = backend();
        QVERIFY(pid > 0);
        QVERIFY(stall(Stall::Server, pid, ""));
        QElapsedTimer waited;
        waited.start();
        const store::WriteStart write = server.beginWrite(0);
        const qint64 elapsed = waited.elapsed();
        QVERIFY(!write.session);
        QCOMPARE(write.error->kind, StoreError::Kind::Unreachable);
        const QString told = u"Сервер не ответил за %1 с."_s.arg((elapsed + 500) / 1000);
        QVERIFY2(elapsed > 5500 && write.error->message().contains(told),
                 qPrintable(write.error->message() + u' ' + QString::number(elapsed)));
    }
};

QTEST_GUILESS_MAIN(TestServerWaits)
#include "test_serverwaits.moc"
