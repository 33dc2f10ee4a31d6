// Moves a school's data folder onto its server and back, byte for byte.
// schoolserver import|export <folder> --database NAME [--host H] [--port P] [--user U]
// Unset options are libpq's own, as for psql: PGHOST, PGPORT, PGUSER (or the
// local socket, 5432 and the system user); the password from the user's
// pgpass file or PGPASSWORD.
#include "store/server/schooltransfer.h"
#include "store/server/serversettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("schoolserver"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A school's data folder onto its server and back."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("import or export"));
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("the data folder, basa/copi"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("The school's database."),
                                      QStringLiteral("name"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("The server (PGHOST)."),
                                  QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Its port (PGPORT)."), QStringLiteral("port"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("The login (PGUSER)."),
                                  QStringLiteral("user"));
    parser.addOptions({database, host, port, user});
    parser.process(app);

    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2 || (args[0] != u"import" && args[0] != u"export") || !parser.isSet(database)) {
        err << parser.helpText();
        return 2;
    }
    const store::server::ServerSettings settings{parser.value(host), parser.value(port).toInt(), parser.value(database),
                                                 parser.value(user)};
    auto access = std::make_shared<store::server::ServerAccess>();
    access->params = store::server::connectionParams(settings);
    // What is not given is left to libpq, which reads the environment as
    // psql does: a Unix socket where PGHOST is unset.
    access->params.values.removeIf([&](const auto &value) {
        return (value.first == "host" && !parser.isSet(host)) || (value.first == "port" && !parser.isSet(port));
    });
    const auto given = [&](const QCommandLineOption &option, const char *variable, const QString &otherwise) {
        return parser.isSet(option) ? parser.value(option) : qEnvironmentVariable(variable, otherwise);
    };
    access->params.where = QStringLiteral("%1:%2").arg(given(host, "PGHOST", QStringLiteral("local socket")),
                                                       given(port, "PGPORT", QStringLiteral("5432")));
    store::server::PgConnection connection(access);
    if (auto error = connection.open()) {
        err << connection.where() << ": " << *error << '\n';
        return 1;
    }
    const std::optional<QString> error = args[0] == u"import" ? store::server::importSchool(connection, args[1])
                                                              : store::server::exportSchool(connection, args[1]);
    if (error) {
        err << *error << '\n';
        return 1;
    }
    return 0;
}
