#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

// A PostgreSQL server of the test's own: a cluster initdb makes in a
// temporary folder, started on a port of its own that only 127.0.0.1 reaches,
// logins trusted, stopped when it goes. The server refuses to run as root, so
// as root it runs as the user postgres (or nobody). A durable one syncs its
// commits to disk, as a school's server would; the tests' needs not.
class PgCluster final
{
public:
    // Where the server listens: by default 127.0.0.1 of this computer; or
    // `address` inside the network namespace `netns`, trusting logins from
    // `network` (CIDR), the admin reaching it through its Unix socket.
    struct Placement
    {
        QString netns;
        QString address;
        QString network;
        // Commits synced to disk, as a school's server does; off for speed
        // in the tests.
        bool durable = false;
    };

    PgCluster()
        : PgCluster(Placement{})
    {}
    explicit PgCluster(const Placement &placement)
        : m_placement(placement)
    {
        const QString bin = binDirectory();
        if (bin.isEmpty()) {
            m_skip = QStringLiteral("PostgreSQL's server is not installed (no /usr/lib/postgresql/*/bin/initdb)");
            return;
        }
        m_bin = QDir(bin);
        if (!m_dir.isValid() || !handOver(m_dir.path())) {
            m_error = QStringLiteral("no temporary folder for the cluster");
            return;
        }
        const QString data = m_dir.filePath(QStringLiteral("data"));
        if (!runServerTool(QStringLiteral("initdb"),
                           {QStringLiteral("-D"), data, QStringLiteral("-U"), adminUser(),
                            QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                            QStringLiteral("--locale=C"), QStringLiteral("--no-sync")}))
            return;
        if (!m_placement.network.isEmpty()) {
            QFile hba(m_dir.filePath(QStringLiteral("data/pg_hba.conf")));
            if (!hba.open(QIODevice::Append)
                || hba.write(QStringLiteral("host all all %1 trust\n").arg(m_placement.network).toUtf8()) < 0) {
                m_error = QStringLiteral("pg_hba.conf cannot be written");
                return;
            }
        }
        const QString listen = m_placement.address.isEmpty() ? host() : m_placement.address;
        for (int attempt = 0; attempt < 8 && !m_started; ++attempt) {
            m_port = 20000 + int((getpid() * 37 + attempt * 1009) % 30000);
            // A cut-off client's transaction ends within seconds, as the
            // school's database is set up to do.
            m_options =
                QStringLiteral("-p %1 -k %2 -c listen_addresses=%3%4"
                               " -c idle_in_transaction_session_timeout=10s -c tcp_keepalives_idle=5"
                               " -c tcp_keepalives_interval=2 -c tcp_keepalives_count=3"
                               " -c tcp_user_timeout=10000")
                    .arg(m_port)
                    .arg(m_dir.path(), listen, m_placement.durable ? QString() : QStringLiteral(" -c fsync=off"));
            start();
        }
        if (m_started)
            m_error.clear();
    }

    ~PgCluster()
    {
        if (m_started)
            stop();
    }

    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

    // Why the tests cannot run here; empty where they can.
    QString skipReason() const { return m_skip; }
    // Why the server did not start; empty once it runs.
    QString error() const { return m_error; }
    bool running() const { return m_started; }

    static QString host() { return QStringLiteral("127.0.0.1"); }
    // Where the admin's tools reach it: 127.0.0.1, or the socket's folder.
    QString adminHost() const { return m_placement.netns.isEmpty() ? host() : m_dir.path(); }
    int port() const { return m_port; }
    static QString adminUser() { return QStringLiteral("admin"); }

    // The environment for psql and the suite's scripts: this server, as admin.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGHOST"), adminHost());
        env.insert(QStringLiteral("PGPORT"), QString::number(m_port));
        env.insert(QStringLiteral("PGUSER"), adminUser());
        return env;
    }

    // Runs a program against the server; its output, and whether it succeeded.
    bool run(const QString &program, const QStringList &arguments, QString *output = nullptr,
             const QByteArray &input = {}) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        process.write(input);
        process.closeWriteChannel();
        const bool finished = process.waitForFinished(120000);
        if (output)
            *output = QString::fromUtf8(process.readAll());
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // A school's database and a teacher's login (its password its name),
    // made by the project's script; its output when it fails.
    bool createSchool(const QString &database, const QString &teacher, QString *output) const
    {
        const QString script = QStringLiteral(SCHOOL_SOURCE_DIR "/scripts/school-server.sh");
        return run(QStringLiteral("bash"), {script, QStringLiteral("create"), database}, output)
            && run(QStringLiteral("env"),
                   {QStringLiteral("SCHOOL_TEACHER_PASSWORD=") + teacher, QStringLiteral("bash"), script,
                    QStringLiteral("teacher"), database, teacher},
                   output);
    }

    // SQL through psql as admin in `database`; its output.
    bool sql(const QString &database, const QString &statements, QString *output = nullptr) const
    {
        return run(QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                    QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), database},
                   output, statements.toUtf8());
    }

    // Stops the server at once, as a crash would.
    bool stop()
    {
        m_started = !runServerTool(QStringLiteral("pg_ctl"),
                                   {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                                    QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
        return !m_started;
    }

    // Starts it again after stop() or kill().
    bool start()
    {
        const QString data = m_dir.filePath(QStringLiteral("data"));
        m_started =
            runServerTool(QStringLiteral("pg_ctl"),
                          {QStringLiteral("-D"), data, QStringLiteral("-l"), m_dir.filePath(QStringLiteral("log")),
                           QStringLiteral("-w"), QStringLiteral("-o"), m_options, QStringLiteral("start")});
        return m_started;
    }

    // SIGKILL for the server and all its processes (pg_ctl starts it as
    // the leader of a process group of its own), as a power cut would.
    bool kill()
    {
        QFile pidFile(m_dir.filePath(QStringLiteral("data/postmaster.pid")));
        if (!pidFile.open(QIODevice::ReadOnly))
            return false;
        const pid_t leader = pid_t(pidFile.readLine().trimmed().toLong());
        if (leader <= 1 || ::getpgid(leader) != leader || ::kill(-leader, SIGKILL) != 0)
            return false;
        for (int wait = 0; wait < 500 && ::kill(-leader, 0) == 0; ++wait)
            ::usleep(10000);
        m_started = false;
        return ::kill(-leader, 0) != 0;
    }

private:
    static QString binDirectory()
    {
        const QStringList versions =
            QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (auto it = versions.rbegin(); it != versions.rend(); ++it) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
            if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable())
                return bin;
        }
        return {};
    }

    // The user the server runs as: this one, or postgres or nobody for root.
    static const passwd *serverUser()
    {
        if (geteuid() != 0)
            return nullptr;
        if (const passwd *user = getpwnam("postgres"))
            return user;
        return getpwnam("nobody");
    }

    static bool handOver(const QString &path)
    {
        const passwd *user = serverUser();
        return !user || ::chown(path.toLocal8Bit().constData(), user->pw_uid, user->pw_gid) == 0;
    }

    bool runServerTool(const QString &tool, const QStringList &arguments)
    {
        QString program = m_bin.filePath(tool);
        QStringList args = arguments;
        if (const passwd *user = serverUser()) {
            args =
                QStringList{QStringLiteral("-u"), QString::fromLocal8Bit(user->pw_name), QStringLiteral("--"), program}
                + arguments;
            program = QStringLiteral("runuser");
        }
        if (!m_placement.netns.isEmpty()) {
            args = QStringList{QStringLiteral("netns"), QStringLiteral("exec"), m_placement.netns, program} + args;
            program = QStringLiteral("ip");
        }
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(m_dir.path());
        process.start(program, args);
        if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
        m_error = QStringLiteral("%1 failed: %2").arg(tool, QString::fromLocal8Bit(process.readAll()));
        return false;
    }

    Placement m_placement;
    QTemporaryDir m_dir;
    QDir m_bin;
    QString m_options;
    QString m_skip;
    QString m_error;
    int m_port = 0;
    bool m_started = false;
};
