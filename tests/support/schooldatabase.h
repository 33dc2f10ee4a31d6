#pragma once

// A school's database on a PostgreSQL server of the test's own: the server
// started, the database and a teacher's login made by the project's script,
// and the school's records loaded as from a data folder. For the tests that
// link store_server.
#include "store/server/pgconnection.h"
#include "store/server/schooltransfer.h"
#include "store/server/serversettings.h"
#include "store/server/serverstore.h"
#include "tests/support/pgcluster.h"
#include "tests/support/testfiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QtDebug>

#include <memory>
#include <optional>
#include <utility>

class SchoolDatabase final
{
public:
    using Texts = QList<std::pair<store::Records, QByteArray>>;

    explicit SchoolDatabase(const QString &database = QStringLiteral("school"),
                            const QString &teacher = QStringLiteral("ivanova"),
                            const PgCluster::Placement &placement = {})
        : m_cluster(placement)
        , m_database(database)
        , m_teacher(teacher)
    {
        if (!m_cluster.skipReason().isEmpty() || !m_cluster.running())
            return;
        QString output;
        if (!m_cluster.createSchool(database, teacher, &output))
            m_error = output;
    }

    SchoolDatabase(const SchoolDatabase &) = delete;
    SchoolDatabase &operator=(const SchoolDatabase &) = delete;

    // Why the tests cannot run here; empty where they can.
    QString skipReason() const { return m_cluster.skipReason(); }
    // Why the server or the school is not there; empty once both are.
    QString error() const { return m_cluster.running() ? m_error : m_cluster.error(); }
    bool ready() const { return m_cluster.running() && m_error.isEmpty(); }

    PgCluster &cluster() { return m_cluster; }
    const PgCluster &cluster() const { return m_cluster; }
    QString database() const { return m_database; }
    QString teacher() const { return m_teacher; }

    // The teacher's login, or another's.
    store::server::ServerSettings settings(const QString &user = {}) const
    {
        return {PgCluster::host(), m_cluster.port(), m_database, user.isEmpty() ? m_teacher : user};
    }
    // The admin's, where the admin's tools reach the server.
    store::server::ServerSettings adminSettings() const
    {
        return {m_cluster.adminHost(), m_cluster.port(), m_database, PgCluster::adminUser()};
    }
    std::unique_ptr<store::server::PgConnection> adminConnection() const
    {
        return std::make_unique<store::server::PgConnection>(std::make_shared<store::server::ServerAccess>(
            store::server::ServerAccess{store::server::connectionParams(adminSettings()), {}, {}}));
    }

    // SQL through psql as admin in the school's database; its output.
    bool sql(const QString &statements, QString *output = nullptr) const
    {
        return m_cluster.sql(m_database, statements, output);
    }

    // The records of a data folder brought in as the school's import does.
    std::optional<QString> importFolder(const QString &folder) const
    {
        return store::server::importSchool(*adminConnection(), folder);
    }

    // The school holding `texts` and nothing else: no other record, no
    // journal.
    bool load(const Texts &texts) const
    {
        QString output;
        if (!sql(QStringLiteral("TRUNCATE records, journal, removed RESTART IDENTITY;"), &output)) {
            qWarning() << output;
            return false;
        }
        QTemporaryDir folder;
        for (const auto &[records, text] : texts) {
            if (!writeBytes(folder.filePath(store::server::fileOf(records)), text))
                return false;
        }
        const std::optional<QString> error = importFolder(folder.path());
        if (error)
            qWarning() << *error;
        return !error;
    }

    // The journal's text, as zhurnal.txt would hold it.
    QByteArray journal() const { return store::server::readJournal(*adminConnection()).bytes; }

private:
    PgCluster m_cluster;
    QString m_database;
    QString m_teacher;
    QString m_error;
};
