#include "store/server/serverstore.h"

#include "store/codepage1251.h"
#include "store/journal.h"
#include "store/recordkinds.h"
#include "store/records.h"
#include "store/server/serverrows.h"
#include "store/server/statements.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace store::server {

namespace {

// The key of the school's advisory lock, held by every write session.
constexpr auto kWriteLockKey = "1251027";
// An append whose answer was lost is settled within this time of its
// sending: the keepalives take about 11 s to tell a cut cable, and the
// teacher hears within 15 s; a server that crashed leaves most of it for
// its restart.
constexpr int kSettleWithinMs = 13000;
// The least time given to reach the server again once the loss is known.
constexpr int kSettleAtLeastMs = 500;
// Attempts at a write the server asked to try again (serialization
// failure, deadlock).
constexpr int kWriteAttempts = 3;

bool worthRetrying(const QueryResult &result)
{
    return result.sqlState == "40001" || result.sqlState == "40P01";
}
// Between attempts to reach a server that refused the connection.
constexpr int kRetryPauseMs = 500;

Param text(const QString &value)
{
    return Param{value.toUtf8(), false, false};
}

Param bytes(const QByteArray &value)
{
    return Param{value, true, false};
}

Param optionalBytes(const std::optional<QByteArray> &value)
{
    return value ? bytes(*value) : Param{{}, true, true};
}

Param flag(bool value)
{
    return Param{QByteArray(1, value ? '\1' : '\0'), true, false};
}

qint64 int8At(const QueryResult &result, int row, int column)
{
    const QByteArray value = result.value(row, column);
    return value.size() == 8 ? qFromBigEndian<qint64>(value.constData()) : -1;
}

StoreError serverError(StoreError::Kind kind, const QString &where, const QString &detail = {})
{
    return StoreError{kind, where, detail, true};
}

StoreError failure(StoreError::Kind kind, const QueryResult &result, const QString &where)
{
    return serverError(result.connectionLost ? StoreError::Kind::Unreachable : kind, where, result.error);
}

// Waits with the windows painted, as a wait for the server does.
void pause(int ms)
{
    if (!QCoreApplication::instance()) {
        QThread::msleep(ms);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Who wrote a row: the login and one attempt's own id, by which an append
// whose answer was lost is found again.
QString newWriter()
{
    return loginName() + QLatin1Char(' ') + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

class ServerSession final : public WriteSession
{
public:
    ServerSession(std::shared_ptr<ServerAccess> access, std::shared_ptr<std::unique_ptr<PgConnection>> idle)
        : m_idle(std::move(idle))
        , m_reused(*m_idle != nullptr)
        , m_conn(m_reused ? std::move(*m_idle) : std::make_unique<PgConnection>(std::move(access)))
    {}

    // The lock is given back and the connection kept for the next session:
    // a Запись costs no new login.
    ~ServerSession() override
    {
        if (!m_locked || !m_conn->isIdle())
            return;
        const QueryResult unlocked = m_conn->exec(sql::kWriteUnlock, {text(QString::fromLatin1(kWriteLockKey))});
        if (unlocked.ok() && unlocked.value(0, 0) == "t" && m_conn->isIdle())
            *m_idle = std::move(m_conn);
    }

    ServerSession(const ServerSession &) = delete;
    ServerSession &operator=(const ServerSession &) = delete;

    // Connects (within `connectTimeoutMs`, 5 s when negative) and takes the
    // lock, waiting up to `timeoutMs` for it.
    std::optional<StoreError> acquire(int timeoutMs, int connectTimeoutMs = -1)
    {
        m_locked = false;
        std::optional<StoreError> error = lock(timeoutMs, connectTimeoutMs);
        // A kept connection the server has since closed: once more on a new one.
        if (error && m_reused && error->kind == StoreError::Kind::Unreachable && !m_conn->isOpen())
            error = lock(timeoutMs, connectTimeoutMs);
        m_reused = false;
        m_locked = !error;
        return error;
    }

    std::optional<StoreError> lock(int timeoutMs, int connectTimeoutMs)
    {
        if (auto error = m_conn->open(connectTimeoutMs))
            return serverError(StoreError::Kind::Unreachable, m_conn->where(), *error);
        // Mostly no one else writes: then the lock is had in one round trip.
        QueryResult locked = m_conn->exec(sql::kTryWriteLock, {text(QString::fromLatin1(kWriteLockKey))});
        if (locked.ok() && locked.value(0, 0) != "t" && timeoutMs <= 0)
            return busy();
        if (locked.ok() && locked.value(0, 0) != "t") {
            m_conn->exec(sql::kSetLockTimeout, {text(QString::number(timeoutMs))});
            locked = m_conn->exec(sql::kWriteLock, {text(QString::fromLatin1(kWriteLockKey))});
            if (locked.sqlState == "55P03")
                return busy();
            m_conn->exec(sql::kSetLockTimeout, {text(QStringLiteral("0"))});
        }
        if (!locked.ok())
            return failure(StoreError::Kind::WriteFailed, locked, m_conn->where());
        return std::nullopt;
    }

    ReadResult read(Records records) override { return readRecords(*m_conn, records); }

    // The server's uniqueness replaces the folder's copy of the grade book.
    std::optional<StoreError> beginAppend(Records) override { return std::nullopt; }

    WriteResult append(Records records, const QString &key, const QString &record) override
    {
        const QString file = fileOf(records);
        const std::optional<QByteArray> encoded = cp1251::encode(record);
        if (!encoded) {
            return {serverError(StoreError::Kind::Unrepresentable, m_conn->where(),
                                cp1251::firstUnrepresentableCharacter(record).toString()),
                    {}};
        }
        QString writer;
        QDeadlineTimer settleBy;
        QueryResult inserted;
        for (int attempt = 1; attempt == 1 || (worthRetrying(inserted) && attempt <= kWriteAttempts); ++attempt) {
            writer = newWriter();
            settleBy = QDeadlineTimer(kSettleWithinMs);
            inserted = m_conn->exec(
                sql::kInsertRow,
                {text(file), optionalBytes(cp1251::encode(key)), bytes(*encoded), flag(true), text(writer)});
        }
        if (inserted.sqlState == "23505")
            return {serverError(StoreError::Kind::Duplicate, m_conn->where()), {}};
        if (inserted.connectionLost)
            return settle(writer, inserted, settleBy);
        if (!inserted.ok())
            return {failure(StoreError::Kind::WriteFailed, inserted, m_conn->where()), {}};
        return {};
    }

    WriteResult replace(Records records, const RecordAt &old, const QByteArray &record) override
    {
        return change(records, old, record);
    }

    WriteResult remove(Records records, const RecordAt &old) override { return change(records, old, std::nullopt); }

    // Kept until the change it announces, and written in its transaction.
    std::optional<StoreError> journal(Records records, const JournalEntry &entry) override
    {
        m_pending += journalText(named(records, entry)) + "\r\n";
        return std::nullopt;
    }

    std::optional<StoreError> journalNotDone(Records records, const JournalEntry &entry, const QString &reason) override
    {
        const QByteArray entries =
            std::exchange(m_pending, {}) + journalFailureText(named(records, entry), reason) + "\r\n";
        const QueryResult written = m_conn->exec(sql::kInsertJournal, {bytes(entries), text(newWriter())});
        if (!written.ok())
            return failure(StoreError::Kind::WriteFailed, written, m_conn->where());
        return std::nullopt;
    }

private:
    static JournalEntry named(Records records, JournalEntry entry)
    {
        entry.file = fileOf(records);
        return entry;
    }

    StoreError busy() const { return serverError(StoreError::Kind::Busy, m_conn->where()); }

    // An append whose answer never came: once the lost connection's lock is
    // released, its transaction has ended, and the row of its writer id is
    // there or not.
    WriteResult settle(const QString &writer, const QueryResult &lost, QDeadlineTimer settleBy)
    {
        const WriteResult unknown{
            serverError(StoreError::Kind::Unreachable, m_conn->where(),
                        lost.error + QStringLiteral("\nЗаписано ли, станет известно, когда сервер ответит.")),
            {},
            WriteResult::Lost::Unknown};
        // A server that restarts refuses connections for a moment.
        const QDeadlineTimer deadline(std::max<qint64>(settleBy.remainingTime(), kSettleAtLeastMs));
        std::optional<StoreError> reconnected = acquire(int(deadline.remainingTime()), int(deadline.remainingTime()));
        while (reconnected && reconnected->kind == StoreError::Kind::Unreachable
               && deadline.remainingTime() > kRetryPauseMs) {
            pause(kRetryPauseMs);
            reconnected = acquire(int(deadline.remainingTime()), int(deadline.remainingTime()));
        }
        if (reconnected)
            return unknown;
        const QueryResult found = m_conn->exec(sql::kRowOfWriter, {text(writer)});
        if (!found.ok())
            return unknown;
        if (found.rows() == 1)
            return {{}, {}, WriteResult::Lost::Written};
        return {serverError(StoreError::Kind::WriteFailed, m_conn->where(),
                            lost.error + QStringLiteral("\nЗапись на сервер не попала.")),
                {},
                WriteResult::Lost::NotWritten};
    }

    WriteResult change(Records records, const RecordAt &old, const std::optional<QByteArray> &record)
    {
        WriteResult result;
        for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
            m_retry = false;
            result = changeOnce(records, old, record);
            if (!m_retry)
                break;
        }
        return result;
    }

    WriteResult changeOnce(Records records, const RecordAt &old, const std::optional<QByteArray> &record)
    {
        const QString file = fileOf(records);
        const auto failed = [&](StoreError::Kind kind, const QueryResult &result) -> WriteResult {
            m_retry = worthRetrying(result);
            if (!result.connectionLost)
                m_conn->exec(sql::kRollback);
            return {failure(kind, result, m_conn->where()), {}};
        };
        const auto changed = [&]() -> WriteResult {
            m_conn->exec(sql::kRollback);
            return {serverError(StoreError::Kind::Changed, m_conn->where()), {}};
        };
        QueryResult step = m_conn->exec(sql::kBegin);
        if (!step.ok())
            return failed(StoreError::Kind::WriteFailed, step);
        if (!m_pending.isEmpty()) {
            step = m_conn->exec(sql::kInsertJournal, {bytes(m_pending), text(newWriter())});
            if (!step.ok())
                return failed(StoreError::Kind::WriteFailed, step);
        }
        const QByteArray inserted = record.value_or(QByteArray());
        const QueryResult line = m_conn->exec(sql::kLineAt, {text(file), text(QString::number(old.position))}, true);
        if (!line.ok())
            return failed(StoreError::Kind::ReadFailed, line);
        const QByteArray lineBytes = line.rows() == 1 ? line.value(0, 1) : QByteArray();
        const qsizetype offset = line.rows() == 1 ? old.position - int8At(line, 0, 2) : -1;
        if (offset >= 0 && offset + old.bytes.size() <= lineBytes.size()
            && QByteArrayView(lineBytes).sliced(offset, old.bytes.size()) == old.bytes) {
            const QByteArray seq = QByteArray::number(int8At(line, 0, 0));
            const bool wholeLine = offset == 0 && old.bytes.size() == lineBytes.size();
            if (!record && wholeLine) {
                step = m_conn->exec(sql::kDeleteRow, {Param{seq}, bytes(lineBytes)});
            } else {
                const QByteArray changedLine = QByteArray(lineBytes).replace(offset, old.bytes.size(), inserted);
                step = m_conn->exec(sql::kUpdateRow,
                                    {Param{seq}, bytes(lineBytes), bytes(changedLine), text(newWriter())});
            }
            if (!step.ok())
                return failed(StoreError::Kind::WriteFailed, step);
            if (step.affected() != 1)
                return changed();
        } else {
            // Across a line end, or in a file yet empty: the text is rewritten.
            const ReadResult whole = readRecords(*m_conn, records);
            if (whole.error) {
                m_conn->exec(sql::kRollback);
                return {whole.error, {}};
            }
            const std::optional<QByteArray> text = replacedAt(whole.bytes, old.position, old.bytes, inserted);
            if (!text)
                return changed();
            if (auto error = rewrite(records, *text))
                return failed(StoreError::Kind::WriteFailed, *error);
        }
        step = m_conn->exec(sql::kCommit);
        if (!step.ok()) {
            m_retry = worthRetrying(step);
            return {failure(StoreError::Kind::WriteFailed, step, m_conn->where()), {}};
        }
        m_pending.clear();
        return {};
    }

    std::optional<QueryResult> rewrite(Records records, const QByteArray &text)
    {
        const QString file = fileOf(records);
        QueryResult step = m_conn->exec(sql::kDeleteFile, {Param{file.toUtf8()}});
        if (!step.ok())
            return step;
        const QString writer = newWriter();
        for (const StoredRow &row : storedRows(records, text)) {
            step = m_conn->exec(sql::kInsertRow,
                                {Param{file.toUtf8()}, optionalBytes(row.key), bytes(row.bytes), flag(row.lineEnd),
                                 Param{writer.toUtf8()}});
            if (!step.ok())
                return step;
        }
        return std::nullopt;
    }

    std::shared_ptr<std::unique_ptr<PgConnection>> m_idle; // the store's kept connection
    bool m_reused = false;
    bool m_locked = false;
    std::unique_ptr<PgConnection> m_conn;
    QByteArray m_pending; // journal entries of the change to come
    bool m_retry = false; // the last change failed in a way worth trying again
};

} // namespace

QString fileOf(Records records)
{
    return recordKind(records).file.toString();
}

ReadResult readRecords(PgConnection &connection, Records records)
{
    const QString file = fileOf(records);
    const QueryResult rows = connection.exec(sql::kAllRows, {text(file)}, true);
    if (!rows.ok())
        return {{}, failure(StoreError::Kind::ReadFailed, rows, connection.where())};
    qsizetype size = 0;
    for (int i = 0; i < rows.rows(); ++i)
        size += rows.view(i, 1).size() + 2;
    QByteArray out;
    out.reserve(size);
    for (int i = 0; i < rows.rows(); ++i) {
        out += rows.view(i, 1);
        if (rows.view(i, 2) == QByteArrayView("\1", 1))
            out += "\r\n";
    }
    return {out, std::nullopt};
}

ReadResult readJournal(PgConnection &connection)
{
    const QueryResult rows = connection.exec(sql::kJournal, {}, true);
    if (!rows.ok())
        return {{}, failure(StoreError::Kind::ReadFailed, rows, connection.where())};
    QByteArray out;
    for (int i = 0; i < rows.rows(); ++i)
        out += rows.value(i, 0);
    return {out, std::nullopt};
}

ServerStore::ServerStore(const ServerSettings &settings, PasswordPrompt askPassword)
    : ServerStore(std::make_shared<ServerAccess>(ServerAccess{connectionParams(settings), std::move(askPassword), {}}))
{}

ServerStore::ServerStore(std::shared_ptr<ServerAccess> access)
    : m_access(std::move(access))
    , m_reader(std::make_shared<PgConnection>(m_access))
    , m_rows(std::make_shared<RowCache>())
    , m_idleWriter(std::make_shared<std::unique_ptr<PgConnection>>())
{}

ReadResult ServerStore::read(Records records) const
{
    return m_rows->read(*m_reader, records);
}

std::optional<StoreError> ServerStore::unreachable() const
{
    if (auto error = m_reader->open())
        return serverError(StoreError::Kind::Unreachable, where(), *error);
    return std::nullopt;
}

WriteStart ServerStore::beginWrite(int lockTimeoutMs) const
{
    auto session = std::make_unique<ServerSession>(m_access, m_idleWriter);
    if (auto error = session->acquire(lockTimeoutMs))
        return {nullptr, error, std::nullopt};
    return {std::move(session), std::nullopt, std::nullopt};
}

RecordsPlace ServerStore::place(Records) const
{
    return {u"на сервере школы"_s, u"на сервер школы"_s};
}

QString ServerStore::journalPlace() const
{
    return u"в журнале исправлений на сервере"_s;
}

} // namespace store::server
