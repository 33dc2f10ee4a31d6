#include "store/server/serverstore.h"

#include "store/codepage1251.h"
#include "store/handleaccess_p.h"
#include "store/journal.h"
#include "store/recordkinds.h"
#include "store/records.h"
#include "store/server/serverrows.h"
#include "store/server/statements.h"

#include <QCoreApplication>
#include <QDateTime>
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
// An append or a correction's COMMIT whose answer was lost is settled
// within this time of its sending: the keepalives take about 11 s to tell a
// cut cable, and the teacher hears within 15 s; a server that crashed leaves
// most of it for its restart.
constexpr int kSettleWithinMs = 13000;
// The least time given to reach the server again once the loss is known.
constexpr int kSettleAtLeastMs = 500;
// Attempts at a write the server asked to try again (serialization
// failure, deadlock).
constexpr int kWriteAttempts = 3;

// With both codes the server has rolled the transaction back, so sending the write again cannot
// apply it twice.
bool worthRetrying(const QueryResult &result)
{
    return result.sqlState == "40001" || result.sqlState == "40P01";
}
// Between attempts to reach a server that refused the connection.
constexpr int kRetryPauseMs = 500;

// In text form the server parses the value into the type the statement expects, so numbers such as
// the lock key and a byte position go this way too.
Param text(const QString &value)
{
    return Param{value.toUtf8(), false, false};
}

Param bytes(const QByteArray &value)
{
    return Param{value, true, false};
}

// No value becomes SQL NULL, which is not the same as empty bytes: a unique key lets many NULLs
// stand side by side.
Param optionalBytes(const std::optional<QByteArray> &value)
{
    return value ? bytes(*value) : Param{{}, true, true};
}

Param flag(bool value)
{
    return Param{QByteArray(1, value ? '\1' : '\0'), true, false};
}

// Serves seq and the line start in kLineAt, which is a bigint because sum() over integers gives
// one.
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

bool endsLine(const QueryResult &rows, int row)
{
    return rows.view(row, 2) == QByteArrayView("\1", 1);
}

// The text of the rows sql::kAllRows gives.
QByteArray textOf(const QueryResult &rows)
{
    qsizetype size = 0;
    for (int i = 0; i < rows.rows(); ++i)
        size += rows.view(i, 1).size() + 2;
    QByteArray out;
    out.reserve(size);
    for (int i = 0; i < rows.rows(); ++i) {
        out += rows.view(i, 1);
        if (endsLine(rows, i))
            out += "\r\n";
    }
    return out;
}

// Waits with the windows painted, as a wait for the server does.
void pause(int ms)
{
    // Without an application object there is no event loop to run, so the thread simply sleeps.
    if (!QCoreApplication::instance()) {
        QThread::msleep(ms);
        return;
    }
    // User input stays out of this loop, so no click can start another write in the middle of this
    // one.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Who wrote a row: the login and one attempt's own id, by which an append
// whose answer was lost is found again.
QString newWriter()
{
    // The id must be new for each attempt: settle() takes one row with it as proof that this very
    // attempt was written.
    return loginName() + QLatin1Char(' ') + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

class ServerSession final : public WriteSession
{
public:
    // Moving the kept connection out leaves the slot empty, so a second session meanwhile opens
    // its own. Members are initialised in the order of their declaration: m_reused has to look
    // into the slot before m_conn empties it.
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
        // settle() calls this again after a loss, when the lock of the old connection no longer
        // counts.
        m_locked = false;
        std::optional<StoreError> error = lock(timeoutMs, connectTimeoutMs);
        // A kept connection the server has since closed: once more on a new one.
        if (error && m_reused && error->kind == StoreError::Kind::Unreachable && !m_conn->isOpen())
            error = lock(timeoutMs, connectTimeoutMs);
        // The extra try is for a kept connection only; from here on it counts as new.
        m_reused = false;
        m_locked = !error;
        return error;
    }

    std::optional<StoreError> lock(int timeoutMs, int connectTimeoutMs)
    {
        if (auto error = m_conn->open(connectTimeoutMs))
            return serverError(StoreError::Kind::Unreachable, where(), *error);
        // Mostly no one else writes: then the lock is had in one round trip.
        QueryResult locked = m_conn->exec(sql::kTryWriteLock, {text(QString::fromLatin1(kWriteLockKey))});
        if (locked.ok() && locked.value(0, 0) != "t" && timeoutMs <= 0)
            return serverError(StoreError::Kind::Busy, where());
        if (locked.ok() && locked.value(0, 0) != "t") {
            m_conn->exec(sql::kSetLockTimeout, {text(QString::number(timeoutMs))});
            locked = m_conn->exec(sql::kWriteLock, {text(QString::fromLatin1(kWriteLockKey))});
            if (locked.sqlState == "55P03")
                return serverError(StoreError::Kind::Busy, where());
            m_conn->exec(sql::kSetLockTimeout, {text(QStringLiteral("0"))});
        }
        if (!locked.ok())
            return failure(StoreError::Kind::WriteFailed, locked, where());
        return std::nullopt;
    }

    // Bypasses the row cache and reads on the connection that holds the lock.
    ReadResult read(Records records) override { return readRecords(*m_conn, records); }

    // The server's uniqueness replaces the folder's copy of the grade book.
    std::optional<StoreError> beginAppend(Records) override { return std::nullopt; }

    WriteResult append(const NewRecord &record) override
    {
        const QString file = fileOf(record.records);
        const std::optional<QByteArray> encoded = cp1251::encode(record.text);
        if (!encoded)
            return unrepresentable(record.text);
        QString writer;
        QDeadlineTimer settleBy;
        QueryResult inserted;
        for (int attempt = 1; attempt == 1 || (worthRetrying(inserted) && attempt <= kWriteAttempts); ++attempt) {
            writer = newWriter();
            settleBy = QDeadlineTimer(kSettleWithinMs);
            inserted = m_conn->exec(
                sql::kInsertRow,
                {text(file), optionalBytes(cp1251::encode(record.key)), bytes(*encoded), flag(true), text(writer)});
        }
        if (inserted.sqlState == "23505")
            return {serverError(StoreError::Kind::Duplicate, where()), {}};
        if (inserted.connectionLost)
            return settle(sql::kRowOfWriter, writer, inserted, settleBy, QStringLiteral("Запись на сервер не попала."));
        if (!inserted.ok())
            return {failure(StoreError::Kind::WriteFailed, inserted, where()), {}};
        return {};
    }

    // One transaction: the journal's entry, then the update or removal of
    // the row that still holds the old record where it was read.
    WriteResult change(const Correction &correction) override
    {
        std::optional<QByteArray> after;
        std::optional<QByteArray> key;
        if (const std::optional<NewRecord> &replacement = correction.replacement) {
            after = cp1251::encode(replacement->text);
            if (!after)
                return unrepresentable(replacement->text);
            if (!replacement->key.isEmpty()) {
                key = cp1251::encode(replacement->key);
                if (!key)
                    return unrepresentable(replacement->key);
            }
        }
        const JournalEntry entry = named(correction.records, journalEntry(correction, after));
        const Change change{correction.records,
                            detail::HandleAccess::position(correction.old),
                            detail::HandleAccess::bytes(correction.old),
                            after,
                            key,
                            journalText(entry) + "\r\n"};
        WriteResult result;
        for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
            m_retry = false;
            result = changeOnce(change);
            if (!m_retry)
                break;
        }
        // Rolled back with the change, the entry is written with the note
        // that it was not done; a lost server is not asked again.
        if (result.error && !result.journalFailed && result.error->kind != StoreError::Kind::Unreachable)
            insertJournal(change.entry + journalFailureText(entry, result.error->message().simplified()) + "\r\n");
        return result;
    }

private:
    // A correction as the transaction makes it.
    struct Change
    {
        Records records;
        qsizetype position = -1; // where the old record was read
        QByteArray old;
        std::optional<QByteArray> record; // nothing: removed
        std::optional<QByteArray> key;    // the new record's key, when it has one
        QByteArray entry;                 // the journal's, with its line end
    };

    static JournalEntry named(Records records, JournalEntry entry)
    {
        // `entry` is a copy, so the caller's own keeps the file name it had.
        entry.file = fileOf(records);
        return entry;
    }

    QString where() const { return m_conn->where(); }

    WriteResult unrepresentable(const QString &record) const
    {
        return {serverError(StoreError::Kind::Unrepresentable, where(),
                            cp1251::firstUnrepresentableCharacter(record).toString()),
                {}};
    }

    std::optional<StoreError> insertJournal(const QByteArray &entries)
    {
        const QueryResult written = m_conn->exec(sql::kInsertJournal, {bytes(entries), text(newWriter())});
        if (!written.ok())
            return failure(StoreError::Kind::WriteFailed, written, where());
        return std::nullopt;
    }

    // A write whose answer never came: once the lost connection's lock is
    // released, its transaction has ended, and `found` finds the row of its
    // writer id there or not.
    WriteResult settle(const char *found, const QString &writer, const QueryResult &lost, QDeadlineTimer settleBy,
                       const QString &notWritten)
    {
        const WriteResult unknown{
            serverError(StoreError::Kind::Unreachable, where(),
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
        const QueryResult rows = m_conn->exec(found, {text(writer)});
        if (!rows.ok())
            return unknown;
        if (rows.rows() >= 1)
            return {{}, {}, WriteResult::Lost::Written};
        return {serverError(StoreError::Kind::WriteFailed, where(), lost.error + u'\n' + notWritten),
                {},
                WriteResult::Lost::NotWritten};
    }

    // The transaction of one correction, its journal entry first; a COMMIT
    // whose answer was lost is settled as a lost append is.
    WriteResult changeOnce(const Change &change)
    {
        const QString file = fileOf(change.records);
        const auto failed = [&](StoreError::Kind kind, const QueryResult &result) -> WriteResult {
            m_retry = worthRetrying(result);
            if (!result.connectionLost)
                m_conn->exec(sql::kRollback);
            return {failure(kind, result, where()), {}};
        };
        const auto changed = [&]() -> WriteResult {
            m_conn->exec(sql::kRollback);
            return {serverError(StoreError::Kind::Changed, where()), {}};
        };
        QueryResult step = m_conn->exec(sql::kBegin);
        if (!step.ok())
            return failed(StoreError::Kind::WriteFailed, step);
        const QString writer = newWriter();
        step = m_conn->exec(sql::kInsertJournal, {bytes(change.entry), text(writer)});
        if (!step.ok()) {
            WriteResult refused = failed(StoreError::Kind::WriteFailed, step);
            refused.journalFailed = true;
            return refused;
        }
        const Outcome outcome = recordKind(change.records).keyed ? changeLine(file, change) : changeWhole(file, change);
        if (outcome.failed)
            return failed(outcome.kind, *outcome.failed);
        if (outcome.changed)
            return changed();
        const QDeadlineTimer settleBy(kSettleWithinMs);
        step = m_conn->exec(sql::kCommit);
        if (step.connectionLost)
            return settle(sql::kJournalOfWriter, writer, step, settleBy,
                          QStringLiteral("Исправление на сервер не попало."));
        if (!step.ok()) {
            m_retry = worthRetrying(step);
            return {failure(StoreError::Kind::WriteFailed, step, where()), {}};
        }
        return {};
    }

    // What the statements of a change came to, before its COMMIT.
    struct Outcome
    {
        std::optional<QueryResult> failed;
        StoreError::Kind kind = StoreError::Kind::WriteFailed;
        bool changed = false; // the old record no longer stands as read
    };

    static Outcome failedWith(const QueryResult &result, StoreError::Kind kind = StoreError::Kind::WriteFailed)
    {
        return {result, kind, false};
    }

    // A record of a line of its own or inside one: its row updated, or
    // removed with its line end when the record is the whole line.
    Outcome changeLine(const QString &file, const Change &change)
    {
        const QByteArray &old = change.old;
        const QueryResult line = m_conn->exec(sql::kLineAt, {text(file), text(QString::number(change.position))}, true);
        if (!line.ok())
            return failedWith(line, StoreError::Kind::ReadFailed);
        const QByteArray lineBytes = line.rows() == 1 ? line.value(0, 1) : QByteArray();
        const qsizetype offset = line.rows() == 1 ? change.position - int8At(line, 0, 2) : -1;
        if (offset < 0 || offset + old.size() > lineBytes.size()
            || QByteArrayView(lineBytes).sliced(offset, old.size()) != old) {
            // Only a record damaged across a line end stands in no single
            // line: the file's rows are written anew, as an import makes them.
            return changeAcrossLines(file, change);
        }
        // The row keeps its key, which a correction does not change.
        if (offset == 0 && change.record && change.key && !line.isNull(0, 3) && line.value(0, 3) != *change.key) {
            QueryResult refused;
            refused.error = QStringLiteral("Исправление меняет ключ записи, а на сервере он не меняется.");
            return failedWith(refused);
        }
        const QByteArray seq = QByteArray::number(int8At(line, 0, 0));
        QueryResult step;
        if (!change.record && offset == 0 && old.size() == lineBytes.size()) {
            step = m_conn->exec(sql::kDeleteRow, {Param{seq}, bytes(lineBytes)});
        } else {
            const QByteArray changedLine =
                QByteArray(lineBytes).replace(offset, old.size(), change.record.value_or(QByteArray()));
            step = m_conn->exec(sql::kUpdateRow, {Param{seq}, bytes(lineBytes), bytes(changedLine), text(newWriter())});
        }
        if (!step.ok())
            return failedWith(step);
        return {std::nullopt, StoreError::Kind::WriteFailed, step.affected() != 1};
    }

    Outcome changeAcrossLines(const QString &file, const Change &change)
    {
        const QueryResult rows = m_conn->exec(sql::kAllRows, {text(file)}, true);
        if (!rows.ok())
            return failedWith(rows, StoreError::Kind::ReadFailed);
        const std::optional<QByteArray> after =
            replacedAt(textOf(rows), change.position, change.old, change.record.value_or(QByteArray()));
        if (!after)
            return {std::nullopt, StoreError::Kind::WriteFailed, true};
        if (auto error = rewrite(change.records, *after))
            return failedWith(*error);
        return {};
    }

    // A kind kept whole (the curriculum): its one row replaced, made with
    // the new record's key, or removed when the new text is empty.
    Outcome changeWhole(const QString &file, const Change &change)
    {
        const QueryResult rows = m_conn->exec(sql::kAllRows, {text(file)}, true);
        if (!rows.ok())
            return failedWith(rows, StoreError::Kind::ReadFailed);
        const QByteArray stored = textOf(rows);
        const std::optional<QByteArray> after =
            replacedAt(stored, change.position, change.old, change.record.value_or(QByteArray()));
        if (!after)
            return {std::nullopt, StoreError::Kind::WriteFailed, true};
        QueryResult step;
        if (rows.rows() == 1 && !endsLine(rows, 0)) {
            const QByteArray seq = QByteArray::number(int8At(rows, 0, 0));
            step = after->isEmpty()
                ? m_conn->exec(sql::kDeleteRow, {Param{seq}, bytes(stored)})
                : m_conn->exec(sql::kUpdateRow, {Param{seq}, bytes(stored), bytes(*after), text(newWriter())});
            if (!step.ok())
                return failedWith(step);
            return {std::nullopt, StoreError::Kind::WriteFailed, step.affected() != 1};
        }
        if (rows.rows() > 0 && !(step = m_conn->exec(sql::kDeleteFile, {text(file)})).ok())
            return failedWith(step);
        if (!after->isEmpty()) {
            step = m_conn->exec(sql::kInsertRow,
                                {text(file), optionalBytes(change.key), bytes(*after), flag(false), text(newWriter())});
            if (!step.ok())
                return failedWith(step);
        }
        return {};
    }

    // The file's rows replaced by those of `text`, keyed as an import keys them.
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
    return {textOf(rows), std::nullopt};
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

// The slot for the kept writer exists from the start but holds no connection until a session has
// ended well.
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
    // On failure the session is destroyed without the lock, and its connection does not return to
    // the slot.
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
