#include "store/server/pgconnection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <libpq-fe.h>
#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <poll.h>
#endif

using namespace Qt::StringLiterals;

namespace store::server {

namespace {

// libpq enforces connect_timeout only when it blocks; here the wait does.
constexpr int kConnectTimeoutMs = 5000;
// How long a cancelled request's answer is waited for.
constexpr int kCancelGraceMs = 1000;
// A connect this soon after a request was lost unanswered goes on the
// same wait.
constexpr int kLossFollowsMs = 1000;
// How long an unanswered first connect stands for the connects after it:
// the reads of a start follow each other well within it.
constexpr int kSilenceStandsMs = 3000;
// Why a connect fails once the password box was cancelled.
constexpr auto kPasswordDeclined =
    QStringView(u"Пароль не введён, а без него записи с сервера не прочитать.\nПароль спросит "
                u"снова кнопка, которой нужен сервер.");
// Password boxes for one connect: the first, and again when it was wrong.
constexpr int kPasswordTries = 3;
// A COPY's rows may take longer than a statement's deadline; this
// transaction's own statement_timeout is lifted for it.
constexpr char kNoStatementTimeout[] = "SELECT set_config('statement_timeout', '0', true)";

int remaining(QDeadlineTimer deadline)
{
    return int(std::max<qint64>(deadline.remainingTime(), 0));
}

// Whether a refused login was refused for its password: the server's own
// words, in English or Russian.
bool passwordRefused(pg_conn *conn, const QString &error)
{
    return PQconnectionUsedPassword(conn)
        && (error.contains(u"password authentication failed"_s) || error.contains(u"(по паролю)"_s));
}

// PQcancel waits until the server has taken the request, which a frozen
// server never does: it is sent from a thread of its own, left to itself.
bool sendCancel(pg_conn *conn)
{
    PGcancel *cancel = PQgetCancel(conn);
    if (!cancel)
        return false;
    QThread *thread = QThread::create([cancel] {
        char error[256];
        PQcancel(cancel, error, int(sizeof error));
        PQfreeCancel(cancel);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return true;
}

QString pgMessage(const char *text)
{
    return QString::fromUtf8(text).trimmed();
}

} // namespace

// Takes ownership: PQclear frees the libpq result. PGRES_COPY_IN counts as success, since it is
// the answer copyIn waits for before it sends data.
QueryResult::QueryResult(pg_result *result)
    : m_result(result, PQclear)
{
    switch (PQresultStatus(result)) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_COPY_IN:
        break;
    default:
        error = pgMessage(PQresultErrorMessage(result));
        sqlState = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        // Some failures, such as an empty query, carry no text; the status name keeps the error
        // from staying empty.
        if (error.isEmpty())
            error = QString::fromUtf8(PQresStatus(PQresultStatus(result)));
    }
}

int QueryResult::rows() const
{
    return m_result ? PQntuples(m_result.get()) : 0;
}

QByteArray QueryResult::value(int row, int column) const
{
    return QByteArray(PQgetvalue(m_result.get(), row, column), PQgetlength(m_result.get(), row, column));
}

// Unlike value(), copies nothing: the view points into libpq's result and is valid only until that
// is cleared.
QByteArrayView QueryResult::view(int row, int column) const
{
    return QByteArrayView(PQgetvalue(m_result.get(), row, column), PQgetlength(m_result.get(), row, column));
}

bool QueryResult::isNull(int row, int column) const
{
    return PQgetisnull(m_result.get(), row, column);
}

qint64 QueryResult::affected() const
{
    // libpq gives the count as text, "3" for three deleted rows, and an empty text for commands
    // without a count, which reads as 0.
    return m_result ? QByteArray(PQcmdTuples(m_result.get())).toLongLong() : 0;
}

PgConnection::PgConnection(std::shared_ptr<ServerAccess> access)
    : m_access(std::move(access))
{}

PgConnection::~PgConnection()
{
    close();
}

void PgConnection::close()
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
}

bool PgConnection::isOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

bool PgConnection::isIdle() const
{
    // A connection inside a transaction is open but not idle, even between two queries.
    return isOpen() && !m_busy && PQtransactionStatus(m_conn) == PQTRANS_IDLE;
}

std::optional<QString> PgConnection::open(int timeoutMs)
{
    if (isOpen())
        return std::nullopt;
    if (timeoutMs < 0) {
        timeoutMs = kConnectTimeoutMs;
        const QElapsedTimer &silent = m_access->silentSince;
        if (silent.isValid() && silent.elapsed() < kSilenceStandsMs)
            return m_access->silentReason;
    }
    if (m_busy)
        return QStringLiteral("Сервер ещё отвечает на предыдущий запрос.");
    if (m_access->passwordDeclined)
        return kPasswordDeclined.toString();
    bool needsPassword = false;
    std::optional<QString> error = connectOnce(&needsPassword, timeoutMs);
    // Asked once per run; a wrong one is forgotten and asked again, saying so.
    for (int asked = 0; error && needsPassword && m_access->askPassword && asked < kPasswordTries; ++asked) {
        m_access->password.reset();
        const std::optional<QString> typed =
            m_access->askPassword(PasswordRequest{where(), m_login, m_database, m_access->passwordRefused});
        if (!typed) {
            declinePassword();
            return kPasswordDeclined.toString();
        }
        m_access->password = typed->toUtf8();
        error = connectOnce(&needsPassword, timeoutMs);
        if (error && needsPassword)
            m_access->password.reset();
    }
    return error;
}

void PgConnection::declinePassword()
{
    // Without an event loop nothing would ask again.
    if (!QCoreApplication::instance())
        return;
    m_access->passwordDeclined = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [access = std::weak_ptr<ServerAccess>(m_access)] {
        if (const auto held = access.lock())
            held->passwordDeclined = false;
    });
}

std::optional<QString> PgConnection::connectOnce(bool *needsPassword, int timeoutMs)
{
    close();
    QList<QByteArray> keys;
    QList<QByteArray> values;
    for (const auto &[key, value] : m_access->params.values) {
        keys.append(key);
        values.append(value);
    }
    if (m_access->password) {
        keys.append("password");
        values.append(*m_access->password);
    }
    // The server ends a statement a second after the client stops waiting.
    const QByteArray statementTimeout =
        "-c statement_timeout=" + QByteArray::number(m_access->params.requestTimeoutMs + 1000);
    if (const qsizetype options = keys.indexOf("options"); options >= 0)
        values[options] += ' ' + statementTimeout;
    else {
        keys.append("options");
        values.append(statementTimeout);
    }
    std::vector<const char *> keywords;
    std::vector<const char *> texts;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        keywords.push_back(keys[i].constData());
        texts.push_back(values[i].constData());
    }
    keywords.push_back(nullptr);
    texts.push_back(nullptr);

    m_busy = true;
    m_conn = PQconnectStartParams(keywords.data(), texts.data(), 0);
    const QDeadlineTimer deadline(timeoutMs);
    // Straight after a request lost unanswered, the same wait goes on.
    QElapsedTimer waited = m_unanswered;
    if (!m_unanswered.isValid() || !m_lostAt.isValid() || m_lostAt.elapsed() >= kLossFollowsMs)
        waited.start();
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    QString error;
    while (m_conn && PQstatus(m_conn) != CONNECTION_BAD) {
        if (polling == PGRES_POLLING_OK)
            break;
        if (polling == PGRES_POLLING_FAILED)
            break;
        if (!waitSocket(polling == PGRES_POLLING_READING ? Wait::Read : Wait::Write, remaining(deadline))) {
            error = noAnswer(waited);
            if (!m_access->reached) {
                m_access->silentReason = error;
                m_access->silentSince.start();
            }
            break;
        }
        polling = PQconnectPoll(m_conn);
    }
    m_busy = false;
    if (!m_conn)
        return QStringLiteral("Не хватает памяти для соединения.");
    m_login = QString::fromUtf8(PQuser(m_conn));
    m_database = QString::fromUtf8(PQdb(m_conn));
    if (error.isEmpty() && PQstatus(m_conn) == CONNECTION_OK) {
        PQsetnonblocking(m_conn, 1);
        ++m_connections;
        m_unanswered.invalidate();
        m_access->reached = true;
        m_access->silentSince.invalidate();
        return std::nullopt;
    }
    if (error.isEmpty())
        error = pgMessage(PQerrorMessage(m_conn));
    m_access->passwordRefused = passwordRefused(m_conn, error);
    *needsPassword = PQconnectionNeedsPassword(m_conn) || m_access->passwordRefused;
    close();
    return error;
}

namespace {

// Whether the socket is ready within `timeoutMs` (-1: no limit), or has
// failed, which the next libpq call then tells.
bool socketReady(int fd, bool read, int timeoutMs)
{
#ifdef Q_OS_WIN
    // select rather than WSAPoll, which never reports a refused connect.
    const auto socket = SOCKET(fd);
    fd_set wanted;
    fd_set failed;
    FD_ZERO(&wanted);
    FD_ZERO(&failed);
    FD_SET(socket, &wanted);
    // Windows reports a failed connect in the exception set, not as writable; without it the wait
    // would run to its limit.
    FD_SET(socket, &failed);
    // 1500 ms becomes 1 s and 500000 µs.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    return ::select(0, read ? &wanted : nullptr, read ? nullptr : &wanted, &failed, timeoutMs < 0 ? nullptr : &limit)
        > 0;
#else
    // poll reports errors and hang-ups unasked, so a failed socket also counts as ready.
    pollfd one{fd, short(read ? POLLIN : POLLOUT), 0};
    return ::poll(&one, 1, timeoutMs) > 0;
#endif
}

} // namespace

bool PgConnection::waitSocket(Wait wait, int timeoutMs)
{
    const int fd = PQsocket(m_conn);
    if (fd < 0)
        return false;
    if (!QCoreApplication::instance())
        return socketReady(fd, wait == Wait::Read, timeoutMs);
    QEventLoop loop;
    bool ready = false;
#ifdef Q_OS_WIN
    // Windows tells a socket's writability once, not while it lasts, so the
    // loop asks the socket itself every few milliseconds.
    if (socketReady(fd, wait == Wait::Read, 0))
        return true;
    QTimer check;
    check.setInterval(2);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (socketReady(fd, wait == Wait::Read, 0)) {
            ready = true;
            loop.quit();
        }
    });
    check.start();
#else
    QSocketNotifier notifier(fd, wait == Wait::Read ? QSocketNotifier::Read : QSocketNotifier::Write);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        ready = true;
        loop.quit();
    });
#endif
    QTimer timer;
    if (timeoutMs >= 0) {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return ready;
}

QueryResult PgConnection::lost(const QString &reason)
{
    QueryResult result;
    result.error = reason.isEmpty() ? pgMessage(PQerrorMessage(m_conn)) : reason;
    if (result.error.isEmpty())
        result.error = QStringLiteral("Соединение с сервером прервано.");
    result.connectionLost = PQstatus(m_conn) != CONNECTION_OK;
    m_busy = false;
    if (result.connectionLost) {
        m_unanswered = m_requestSent;
        m_lostAt.start();
        close();
    }
    return result;
}

QString PgConnection::noAnswer(const QElapsedTimer &waitedFrom)
{
    return u"Сервер не ответил за %1 с."_s.arg((waitedFrom.elapsed() + 500) / 1000);
}

QueryResult PgConnection::unanswered(bool cancellable)
{
    const QString told = noAnswer(m_requestSent);
    if (cancellable && sendCancel(m_conn)) {
        QueryResult result = collect(QDeadlineTimer(kCancelGraceMs), false);
        if (result.sqlState == "57014")
            result.error = told + u" Запрос отменён.\n"_s + result.error;
        return result;
    }
    // Whatever the server does with it once it wakes, no answer will come
    // on this connection.
    QueryResult result;
    result.error = told;
    result.connectionLost = true;
    m_busy = false;
    m_unanswered = m_requestSent;
    m_lostAt.start();
    close();
    return result;
}

bool PgConnection::flush(QString *error, QDeadlineTimer deadline)
{
    for (;;) {
        const int left = PQflush(m_conn);
        if (left == 0)
            return true;
        if (left < 0) {
            *error = pgMessage(PQerrorMessage(m_conn));
            return false;
        }
        if (deadline.hasExpired()) {
            error->clear();
            return false;
        }
        // Read what the server sends meanwhile, or it may never take more.
        if (!waitSocket(Wait::Write, std::min(50, remaining(deadline))) && !PQconsumeInput(m_conn)) {
            *error = pgMessage(PQerrorMessage(m_conn));
            return false;
        }
    }
}

QueryResult PgConnection::collect(QDeadlineTimer deadline, bool cancellable)
{
    QueryResult last;
    bool any = false;
    for (;;) {
        // What already came is taken before waiting: a large answer
        // arrives faster than one wait per read would take it.
        while (PQisBusy(m_conn)) {
            if (!PQconsumeInput(m_conn))
                return lost({});
            if (!PQisBusy(m_conn))
                break;
            if (!waitSocket(Wait::Read, remaining(deadline)))
                return unanswered(cancellable);
            if (!PQconsumeInput(m_conn))
                return lost({});
        }
        pg_result *result = PQgetResult(m_conn);
        if (!result)
            break;
        const bool copyIn = PQresultStatus(result) == PGRES_COPY_IN;
        QueryResult one(result);
        // The first error counts; later results only say the query ended.
        if (!any || (last.ok() && !one.ok()))
            last = std::move(one);
        any = true;
        if (copyIn)
            break;
    }
    if (PQstatus(m_conn) != CONNECTION_OK)
        return lost(last.error);
    m_busy = false;
    m_unanswered.invalidate();
    return last;
}

QueryResult PgConnection::exec(const char *sql, const QList<Param> &params, bool binaryResult)
{
    if (m_busy) {
        QueryResult result;
        result.error = QStringLiteral("Сервер ещё отвечает на предыдущий запрос.");
        return result;
    }
    if (auto error = open()) {
        QueryResult result;
        result.error = *error;
        result.connectionLost = true;
        return result;
    }
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const Param &param : params) {
        values.push_back(param.null ? nullptr : param.value.constData());
        lengths.push_back(int(param.value.size()));
        formats.push_back(param.binary ? 1 : 0);
    }
    m_busy = true;
    m_requestSent.start();
    const QDeadlineTimer deadline(m_access->params.requestTimeoutMs);
    if (!PQsendQueryParams(m_conn, sql, int(params.size()), nullptr, values.data(), lengths.data(), formats.data(),
                           binaryResult ? 1 : 0))
        return lost({});
    QString error;
    if (!flush(&error, deadline))
        return error.isEmpty() ? unanswered(false) : lost(error);
    // Only a SELECT is cancelled: what may have written is left for the
    // store to settle.
    return collect(deadline, qstrncmp(sql, "SELECT", 6) == 0);
}

QueryResult PgConnection::copyIn(const char *sql, const QByteArray &data)
{
    const QueryResult unlimited = exec(kNoStatementTimeout);
    if (!unlimited.ok())
        return unlimited;
    QueryResult started = exec(sql);
    if (!started.ok())
        return started;
    m_busy = true;
    const int timeoutMs = m_access->params.requestTimeoutMs;
    constexpr qsizetype kChunk = 1 << 20;
    for (qsizetype at = 0; at < data.size(); at += kChunk) {
        const qsizetype size = std::min(kChunk, data.size() - at);
        m_requestSent.start();
        const QDeadlineTimer deadline(timeoutMs);
        int put = 0;
        while ((put = PQputCopyData(m_conn, data.constData() + at, int(size))) == 0) {
            if (deadline.hasExpired())
                return unanswered(false);
            waitSocket(Wait::Write, std::min(50, remaining(deadline)));
        }
        if (put < 0)
            return lost({});
    }
    m_requestSent.start();
    const QDeadlineTimer deadline(timeoutMs);
    int ended = 0;
    while ((ended = PQputCopyEnd(m_conn, nullptr)) == 0) {
        if (deadline.hasExpired())
            return unanswered(false);
        waitSocket(Wait::Write, std::min(50, remaining(deadline)));
    }
    QString error;
    if (ended < 0)
        return lost({});
    if (!flush(&error, deadline))
        return error.isEmpty() ? unanswered(false) : lost(error);
    return collect(deadline, false);
}

} // namespace store::server
