#pragma once

#include "store/server/pgconnection.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// basa/server.txt: where the school's records are kept when not in the data
// folder. UTF-8 lines "name = value" for host, port, database and user;
// "#" starts a comment. No password: libpq reads the user's pgpass file, or
// the program asks once per run.
namespace store::server {

inline constexpr auto kServerSettingsFile = QStringView(u"server.txt");

struct ServerSettings
{
    QString host;
    int port = 5432;
    QString database;
    QString user;
    int timeoutSeconds = kRequestTimeoutMs / 1000;
    friend bool operator==(const ServerSettings &, const ServerSettings &) = default;
};

struct SettingsRead
{
    std::optional<ServerSettings> settings;
    QString error; // which line is wrong, and how
};

SettingsRead parseServerSettings(QByteArrayView text);

// basa/server.txt beside the running program, when there is one.
std::optional<QString> serverSettingsBesideExecutable();

// libpq's parameters: the settings, and timeouts and keepalives that tell
// a cut-off computer within seconds instead of minutes.
ConnectionParams connectionParams(const ServerSettings &settings);

} // namespace store::server
