/*
 * Reads the server settings from "name = value" lines and turns them into libpq's keywords.
 * Parsing stops at the first wrong line and returns its number with the reason, so settings come
 * back only when the whole text is right. The password is no part of either form.
 */
#include "store/server/serversettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace store::server {

SettingsRead parseServerSettings(QByteArrayView text)
{
    ServerSettings settings;
    // A byte-order mark, which older Notepads write, is no part of the first name.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    // Splitting at the line feed alone is enough, as trimming drops the CR of a Windows line end.
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // A # cuts the line wherever it stands, so no value can contain one.
        const QString line = lines[n].section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        // The first = divides the line, so a value may hold more of them. Without one `equals` is
        // -1, and the check below refuses the line before name or value is used.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        const auto wrong = [&](const QString &why) {
            return SettingsRead{std::nullopt, QStringLiteral("Строка %1: %2").arg(n + 1).arg(why)};
        };
        if (equals < 0 || value.isEmpty())
            return wrong(QStringLiteral("нужно «имя = значение»."));
        // A name given twice keeps its last value.
        if (name == u"host") {
            settings.host = value;
        } else if (name == u"port") {
            bool ok = false;
            settings.port = value.toInt(&ok);
            if (!ok || settings.port < 1 || settings.port > 65535)
                return wrong(QStringLiteral("порт — число от 1 до 65535."));
        } else if (name == u"database") {
            settings.database = value;
        } else if (name == u"user") {
            settings.user = value;
        } else if (name == u"timeout") {
            // Not below the longest wait for the write lock, which is one request.
            bool ok = false;
            settings.timeoutSeconds = value.toInt(&ok);
            if (!ok || settings.timeoutSeconds < 15 || settings.timeoutSeconds > 600)
                return wrong(QStringLiteral("timeout — число секунд от 15 до 600."));
        } else {
            return wrong(QStringLiteral("неизвестное имя «%1»; бывают host, port, database, user, timeout.").arg(name));
        }
    }
    if (settings.host.isEmpty() || settings.database.isEmpty())
        return {std::nullopt, QStringLiteral("Нужны хотя бы host и database.")};
    return {settings, {}};
}

// Looks from the executable's folder, not the current one, so a QCoreApplication must exist by
// then. Nothing comes back when the file is absent.
std::optional<QString> serverSettingsBesideExecutable()
{
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("basa/") + kServerSettingsFile.toString());
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

ConnectionParams connectionParams(const ServerSettings &settings)
{
    ConnectionParams params;
    params.where = QStringLiteral("%1:%2").arg(settings.host).arg(settings.port);
    params.requestTimeoutMs = settings.timeoutSeconds * 1000;
    // The units differ: connect_timeout and the keepalive times are in seconds, tcp_user_timeout
    // in milliseconds. A silent idle connection is probed after 5 s and then every 2 s, three
    // times: about 5 + 3 * 2 = 11 s by these numbers.
    params.values = {
        {"host", settings.host.toUtf8()},
        {"port", QByteArray::number(settings.port)},
        {"dbname", settings.database.toUtf8()},
        {"connect_timeout", "5"},
        {"keepalives", "1"},
        {"keepalives_idle", "5"},
        {"keepalives_interval", "2"},
        {"keepalives_count", "3"},
        {"tcp_user_timeout", "10000"},
        {"client_encoding", "UTF8"},
        {"application_name", QCoreApplication::applicationName().toUtf8()},
    };
    // Left out when empty, so that libpq picks its own default user.
    if (!settings.user.isEmpty())
        params.values.append({"user", settings.user.toUtf8()});
    return params;
}

} // namespace store::server
