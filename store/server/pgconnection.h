#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

// What a connection is opened with: libpq's keywords and values.
struct ConnectionParams
{
    QList<std::pair<QByteArray, QByteArray>> values;
    QString where; // "host:port", for messages
};

// Asks the user for the password of `where`; nothing when they decline.
using PasswordPrompt = std::function<std::optional<QString>(const QString &where)>;

// What every connection of one store shares: its parameters and the
// password, once asked, for the rest of the run.
struct ServerAccess
{
    ConnectionParams params;
    PasswordPrompt askPassword;
    std::optional<QByteArray> password;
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
    // negative): the system's or the server's reason on failure.
    std::optional<QString> open(int timeoutMs = -1);
    void close();
    bool isOpen() const;
    // Open and in no transaction.
    bool isIdle() const;
    // How many times it connected: what a reader kept from an earlier
    // connection may be of a database since replaced.
    int connections() const { return m_connections; }
    QString where() const { return m_access->params.where; }

    // One statement; results in binary form when `binaryResult`.
    QueryResult exec(const char *sql, const QList<Param> &params = {}, bool binaryResult = false);
    // COPY ... FROM STDIN with `data` in COPY's text form.
    QueryResult copyIn(const char *sql, const QByteArray &data);

private:
    enum class Wait { Read, Write };
    std::optional<QString> connectOnce(bool *needsPassword, int timeoutMs);
    // Waits until the socket is ready or the deadline passes (false).
    bool waitSocket(Wait wait, int timeoutMs);
    bool flush(QString *error);
    QueryResult collect();
    QueryResult lost(const QString &reason);

    std::shared_ptr<ServerAccess> m_access;
    pg_conn *m_conn = nullptr;
    bool m_busy = false;
    int m_connections = 0;
};

} // namespace store::server
