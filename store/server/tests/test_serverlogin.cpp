// The server store logging in with SCRAM passwords to a server that
// withserver.sh started on this machine (for a Windows build, from under
// Wine): the admin's password as the prompt gives it, a teacher's from the
// user's pgpass file, a wrong one refused; and a class report made from what
// the server holds equal to the one made from the school's folder.
#include "monitor/class_report/classreport.h"
#include "store/folderstore.h"
#include "store/server/schooltransfer.h"
#include "store/server/serverstore.h"
#include "tools/schoolgen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

store::server::ServerSettings settingsFor(const QString &user)
{
    return {QStringLiteral("127.0.0.1"), env("SCHOOL_TEST_PGPORT").toInt(), env("SCHOOL_TEST_PGDATABASE"), user};
}

store::server::PasswordPrompt answering(const QString &password, int *asked)
{
    return [password, asked](const QString &) -> std::optional<QString> {
        ++*asked;
        return password;
    };
}

// Where libpq looks for the user's passwords: %APPDATA%\postgresql\pgpass.conf
// on Windows; elsewhere a file of the test's own named by PGPASSFILE, so that
// ~/.pgpass stays as it is.
QString pgpassPath(const QTemporaryDir &dir)
{
#ifdef Q_OS_WIN
    Q_UNUSED(dir);
    return env("APPDATA") + QStringLiteral("/postgresql/pgpass.conf");
#else
    const QString path = dir.filePath(QStringLiteral("pgpass"));
    qputenv("PGPASSFILE", QFile::encodeName(path));
    return path;
#endif
}

} // namespace

class TestServerLogin final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (env("SCHOOL_TEST_PGPORT").isEmpty())
            QSKIP("no server: run through store/server/tests/withserver.sh");
    }

    void classReportThroughServer()
    {
        schoolgen::Options options;
        options.seed = 27;
        options.targetBytes = 200 * 1000;
        const schoolgen::School school = schoolgen::generate(options);
        QTemporaryDir folder;
        QCOMPARE(schoolgen::writeSchool(school, folder.path()), QString());

        // The admin's password, as a program asks it once per run.
        int adminAsked = 0;
        auto admin = std::make_shared<store::server::ServerAccess>();
        admin->params = store::server::connectionParams(settingsFor(env("SCHOOL_TEST_PGADMIN")));
        admin->askPassword = answering(env("SCHOOL_TEST_PGADMIN_PASSWORD"), &adminAsked);
        {
            store::server::PgConnection connection(admin);
            const std::optional<QString> imported = store::server::importSchool(connection, folder.path());
            QVERIFY2(!imported, qPrintable(imported.value_or(QString())));
        }
        QCOMPARE(adminAsked, 1);

        // The teacher's, from pgpass: never asked.
        QTemporaryDir home;
        const QString pgpass = pgpassPath(home);
        QVERIFY(QDir().mkpath(QFileInfo(pgpass).path()));
        QFile file(pgpass);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const auto removePgpass = qScopeGuard([&file] { file.remove(); });
        const store::server::ServerSettings teacher = settingsFor(env("SCHOOL_TEST_PGTEACHER"));
        file.write(QStringLiteral("%1:%2:%3:%4:%5\n")
                       .arg(teacher.host)
                       .arg(teacher.port)
                       .arg(teacher.database, teacher.user, env("SCHOOL_TEST_PGTEACHER_PASSWORD"))
                       .toUtf8());
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        int teacherAsked = 0;
        const store::server::ServerStore server(teacher, answering(QString(), &teacherAsked));
        const store::FolderStore local(folder.path());

        const store::ReadResult lists = server.read(store::Records::ClassLists);
        QVERIFY2(!lists.error, qPrintable(lists.error ? lists.error->message() : QString()));
        const store::ReadResult book = server.read(store::Records::GradeBook);
        QVERIFY2(!book.error, qPrintable(book.error ? book.error->message() : QString()));
        QCOMPARE(teacherAsked, 0);
        const QByteArray folderLists = local.read(store::Records::ClassLists).bytes;
        const QByteArray folderBook = local.read(store::Records::GradeBook).bytes;
        QVERIFY(lists.bytes == folderLists);
        QVERIFY(book.bytes == folderBook);

        // A report of each class and period of the first year.
        int reports = 0;
        for (const schoolgen::Sheet &sheet : school.sheets) {
            if (sheet.year != 0)
                continue;
            const monitor::Selection selection{school.years[sheet.year],       school.teachers[sheet.teacher],
                                               school.subjects[sheet.subject], QString::number(sheet.classNumber),
                                               QString::number(sheet.quarter), QString::number(options.maxHours),
                                               QStringLiteral("Базовый"),      QStringLiteral("1")};
            const monitor::ClassReportResult fromServer = monitor::runClassReport(lists.bytes, book.bytes, selection);
            QVERIFY(std::holds_alternative<monitor::ClassReport>(fromServer));
            QVERIFY(fromServer == monitor::runClassReport(folderLists, folderBook, selection));
            ++reports;
        }
        QVERIFY(reports > 0);
    }

    void wrongPasswordRefused()
    {
        int asked = 0;
        const store::server::ServerStore server(settingsFor(env("SCHOOL_TEST_PGADMIN")),
                                                answering(QStringLiteral("not the password"), &asked));
        const store::ReadResult read = server.read(store::Records::ClassLists);
        QVERIFY(read.error);
        QVERIFY2(read.error->message().contains(u"password authentication failed"), qPrintable(read.error->message()));
        QVERIFY(asked >= 1);
    }

    // A refused connect is told at once, not when the connect deadline ends.
    void nothingListensToldAtOnce()
    {
        store::server::ServerSettings settings = settingsFor(env("SCHOOL_TEST_PGADMIN"));
        settings.port = 1;
        const store::server::ServerStore server(settings);
        QElapsedTimer timer;
        timer.start();
        const std::optional<store::StoreError> error = server.unreachable();
        QVERIFY(error);
        QCOMPARE(error->kind, store::StoreError::Kind::Unreachable);
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestServerLogin)
#include "test_serverlogin.moc"
