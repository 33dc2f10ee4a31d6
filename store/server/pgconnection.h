#pragma once

#include "store/passwordprompt.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct pg_conn;
struct pg_result;

// One libpq connection, driven without blocking: while it waits for the
// server, a nested event loop watches the socket (QSocketNotifier) and keeps
// the windows painted; user input waits until the answer came, so no second
// request starts on the same connection.
namespace store::server {

// How long a request waits for its answer unless the settings say.
inline constexpr int kRequestTimeoutMs = 15000;

// What a connection is opened with: libpq's keywords and values.
struct ConnectionParams
{
    QList<std::pair<QByteArray, QByteArray>> values;
    QString where; // "host:port", for messages
    // A request's deadline; the server's statement_timeout a second more,
    // so that a statement no one waits for any longer ends there too.
    int requestTimeoutMs = kRequestTimeoutMs;
};

using store::PasswordPrompt;
using store::PasswordRequest;

// What every connection of one store shares: its parameters and the
// password, once asked, for the rest of the run.
struct ServerAccess
{
    ConnectionParams params;
    PasswordPrompt askPassword;
    std::optional<QByteArray> password;
    bool passwordRefused = false; // the last one typed
    bool reached = false;         // a connect of the store has succeeded
    // The password box was cancelled: the connects until the program next
    // waits for the user are refused without asking again.
    bool passwordDeclined = false;
    // A connect left unanswered before the server was ever reached, and
    // since when: the connects of the same start are told the same
    // without a wait.
    QString silentReason = {};
    QElapsedTimer silentSince = {};
};

// A query's parameter: bytes in binary form (bytea, bool) or text.
struct Param
{
    QByteArray value;
    bool binary = false;
    bool null = false;
};

class QueryResult final
{
public:
    QueryResult() = default;
    explicit QueryResult(pg_result *result);

    // The server's reason, or the lost connection's; empty when it went well.
    QString error;
    QByteArray sqlState; // "23505" for a unique key violated
    bool connectionLost = false;

    bool ok() const { return error.isEmpty(); }
    int rows() const;
    QByteArray value(int row, int column) const;
    // The same bytes without a copy, valid while this result lives.
    QByteArrayView view(int row, int column) const;
    bool isNull(int row, int column) const;
    // Rows an UPDATE or DELETE touched.
    qint64 affected() const;

private:
    std::shared_ptr<pg_result> m_result;
};

class PgConnection final
{
public:
    explicit PgConnection(std::shared_ptr<ServerAccess> access);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // Connects unless connected, waiting up to `timeoutMs` (5 s when
    // negative): the system's or the server's reason on failure. With the
    // 5 s, a server never reached that left a connect of the store
    // unanswered moments ago is not tried again: its reason comes back at
    // once. Once the password box is cancelled, nothing asks again until
    // the event loop has turned: the program waits for the user.
    std::optional<QString> open(int timeoutMs = -1);
    void close();
    bool isOpen() const;
    // Open and in no transaction.
    bool isIdle() const;
    // How many times it connected: what a reader kept from an earlier
    // connection may be of a database since replaced.
    int connections() const { return m_connections; }
    QString where() const { return m_access->params.where; }

    // One statement; results in binary form when `binaryResult`. Its
    // answer is waited for until the request's deadline: a SELECT past it
    // is cancelled, and when the server does not even answer that, or the
    // statement may write, the connection is given up (connectionLost),
    // for the store to settle what became of a write.
    QueryResult exec(const char *sql, const QList<Param> &params = {}, bool binaryResult = false);
    // COPY ... FROM STDIN with `data` in COPY's text form, inside a
    // transaction: no statement_timeout for it, each part of the data
    // taken within the deadline.
    QueryResult copyIn(const char *sql, const QByteArray &data);

private:
    enum class Wait { Read, Write };
    std::optional<QString> connectOnce(bool *needsPassword, int timeoutMs);
    // The password box cancelled: told until the event loop turns.
    void declinePassword();
    // Waits until the socket is ready or the deadline passes (false).
    bool waitSocket(Wait wait, int timeoutMs);
    // Sends what libpq holds; false with `error` empty when the deadline
    // passed first.
    bool flush(QString *error, QDeadlineTimer deadline);
    QueryResult collect(QDeadlineTimer deadline, bool cancellable);
    QueryResult lost(const QString &reason);
    // The request unanswered by its deadline.
    QueryResult unanswered(bool cancellable);
    // "Сервер не ответил за N с.", the seconds since `waitedFrom`.
    static QString noAnswer(const QElapsedTimer &waitedFrom);

    std::shared_ptr<ServerAccess> m_access;
    pg_conn *m_conn = nullptr;
    bool m_busy = false;
    int m_connections = 0;
    QString m_login;             // whom the last connect logged in as
    QString m_database;          // and to which database
    QElapsedTimer m_requestSent; // the request waited for
    QElapsedTimer m_unanswered;  // since a request lost unanswered was sent
    QElapsedTimer m_lostAt;      // when that loss was known
};

} // namespace store::server
