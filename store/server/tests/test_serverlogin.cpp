// The server store logging in with SCRAM passwords to a server that
// withserver.sh started on this machine (for a Windows build, from under
// Wine): the admin's password as the prompt gives it, a teacher's from the
// user's pgpass file, a wrong one refused; and class reports made from what
// the server holds, by the report alone and in monitor's window, equal to
// those made from the school's folder.
#include "common/appsetup.h"
#include "common/storechoice.h"
#include "gradebook/gradebookwindow.h"
#include "monitor/class_report/classreport.h"
#include "monitor/monitorwindow.h"
#include "monitor/report_out/shownreport.h"
#include "roster/rosterwindow.h"
#include "store/folderstore.h"
#include "store/server/schooltransfer.h"
#include "store/server/serverstore.h"
#include "tests/support/messageboxes.h"
#include "tests/support/monitordriver.h"
#include "tools/schoolgen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

store::server::PasswordPrompt answering(const QString &password, int *asked,
                                        QList<store::PasswordRequest> *requests = nullptr)
{
    return [password, asked, requests](const store::PasswordRequest &request) -> std::optional<QString> {
        ++*asked;
        if (requests)
            requests->append(request);
        return password;
    };
}

// The password box cancelled each time it is shown.
store::server::PasswordPrompt cancelling(int *asked)
{
    return [asked](const store::PasswordRequest &) -> std::optional<QString> {
        ++*asked;
        return std::nullopt;
    };
}

using Start = std::function<std::unique_ptr<QWidget>(std::shared_ptr<const store::RecordStore>)>;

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

Q_DECLARE_METATYPE(Start)

class TestServerLogin final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The school onto the server as the admin; the teacher's pgpass file.
    void initTestCase()
    {
        if (env("SCHOOL_TEST_PGPORT").isEmpty())
            QSKIP("no server: run through store/server/tests/withserver.sh");
        common::setupApplication(*qApp);
        m_options.seed = 27;
        m_options.targetBytes = 200 * 1000;
        m_school = schoolgen::generate(m_options);
        QCOMPARE(schoolgen::writeSchool(m_school, m_folder.path()), QString());

        // The admin's password, as a program asks it once per run.
        int adminAsked = 0;
        auto admin = std::make_shared<store::server::ServerAccess>();
        admin->params = store::server::connectionParams(settingsFor(env("SCHOOL_TEST_PGADMIN")));
        admin->askPassword = answering(env("SCHOOL_TEST_PGADMIN_PASSWORD"), &adminAsked);
        {
            store::server::PgConnection connection(admin);
            const std::optional<QString> imported = store::server::importSchool(connection, m_folder.path());
            QVERIFY2(!imported, qPrintable(imported.value_or(QString())));
        }
        QCOMPARE(adminAsked, 1);

        m_pgpass = pgpassPath(m_home);
        QVERIFY(QDir().mkpath(QFileInfo(m_pgpass).path()));
        QFile file(m_pgpass);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const store::server::ServerSettings teacher = teacherSettings();
        file.write(QStringLiteral("%1:%2:%3:%4:%5\n")
                       .arg(teacher.host)
                       .arg(teacher.port)
                       .arg(teacher.database, teacher.user, env("SCHOOL_TEST_PGTEACHER_PASSWORD"))
                       .toUtf8());
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }

    void cleanupTestCase()
    {
        if (!m_pgpass.isEmpty())
            QFile::remove(m_pgpass);
    }

    // The teacher's password from pgpass, never asked; the files as the
    // folder holds them, and a report of each sheet of the first year.
    void classReportThroughServer()
    {
        int teacherAsked = 0;
        const store::server::ServerStore server(teacherSettings(), answering(QString(), &teacherAsked));
        const store::FolderStore local(m_folder.path());

        const store::ReadResult lists = server.read(store::Records::ClassLists);
        QVERIFY2(!lists.error, qPrintable(lists.error ? lists.error->message() : QString()));
        const store::ReadResult book = server.read(store::Records::GradeBook);
        QVERIFY2(!book.error, qPrintable(book.error ? book.error->message() : QString()));
        QCOMPARE(teacherAsked, 0);
        const QByteArray folderLists = local.read(store::Records::ClassLists).bytes;
        const QByteArray folderBook = local.read(store::Records::GradeBook).bytes;
        QVERIFY(lists.bytes == folderLists);
        QVERIFY(book.bytes == folderBook);

        int reports = 0;
        for (const schoolgen::Sheet &sheet : m_school.sheets) {
            if (sheet.year != 0)
                continue;
            const monitor::Selection selection = selectionOf(sheet);
            const monitor::ClassReportResult fromServer =
                monitor::runClassReport(store::ClassListBook(lists.bytes), store::GradeBook(book.bytes), selection);
            QVERIFY(std::holds_alternative<monitor::ClassReport>(fromServer));
            QVERIFY(
                fromServer
                == monitor::runClassReport(store::ClassListBook(folderLists), store::GradeBook(folderBook), selection));
            ++reports;
        }
        QVERIFY(reports > 0);
    }

    // monitor's window on the server and on the folder: the same report.
    void monitorWindowOnServer()
    {
        const monitor::Selection selection = selectionOf(m_school.sheets.first());
        std::optional<monitor::MadeReport> made[2];
        QList<QStringList> shown[2];
        const std::shared_ptr<const store::RecordStore> stores[2] = {
            std::make_shared<store::server::ServerStore>(teacherSettings()),
            std::make_shared<store::FolderStore>(m_folder.path())};
        for (int i = 0; i < 2; ++i) {
            monitor::MonitorWindow window(stores[i], QDate(2011, 10, 3));
            window.loadStartupLists();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            MessageBoxCatcher boxes;
            MonitorDriver user(&window);
            user.setText("Combo6", selection.year);
            user.setText("Combo8", selection.teacher);
            user.setText("Combo7", selection.subject);
            user.pickClass(selection.classText.text);
            user.setText("Combo2", selection.quarter);
            user.setText("Combo3", selection.hours);
            user.setText("Combo4", selection.level);
            user.setText("Combo5", selection.category);
            user.click("Command1");
            QCOMPARE(boxes.seen(), QStringList());
            QVERIFY(window.madeReport() && window.shownReport());
            made[i] = window.madeReport();
            for (const monitor::ReportRow &row : window.shownReport()->rows)
                shown[i].append(monitor::cellTexts(row));
            shown[i].append(monitor::cellTexts(window.shownReport()->totalRow));
        }
        QVERIFY(std::holds_alternative<monitor::ClassReport>(made[0]->value));
        QVERIFY(made[0]->value == made[1]->value);
        QCOMPARE(shown[0], shown[1]);
    }

    // The box names the login and the database, and says when the one
    // typed was wrong; after three it is told in Russian, the server's
    // words under the details.
    void wrongPasswordRefused()
    {
        int asked = 0;
        QList<store::PasswordRequest> requests;
        const store::server::ServerSettings admin = settingsFor(env("SCHOOL_TEST_PGADMIN"));
        const store::server::ServerStore server(admin,
                                                answering(QStringLiteral("not the password"), &asked, &requests));
        const store::ReadResult read = server.read(store::Records::ClassLists);
        QVERIFY(read.error);
        QVERIFY2(read.error->message().contains(u"Неверный пароль"), qPrintable(read.error->message()));
        QVERIFY2(!read.error->message().contains(u"password"), qPrintable(read.error->message()));
        QVERIFY2(read.error->details().contains(u"password authentication failed"), qPrintable(read.error->details()));
        QCOMPARE(asked, 3);
        const QString where = QStringLiteral("127.0.0.1:%1").arg(admin.port);
        for (qsizetype i = 0; i < requests.size(); ++i) {
            const store::PasswordRequest &request = requests[i];
            QCOMPARE(request.where, where);
            QCOMPARE(request.login, admin.user);
            QCOMPARE(request.database, admin.database);
            QCOMPARE(request.refused, i > 0);
        }
    }

    // A server that wants a password the program has no way to ask for.
    void noPasswordGiven()
    {
        const store::server::ServerStore server(settingsFor(env("SCHOOL_TEST_PGADMIN")));
        const std::optional<store::StoreError> error = server.unreachable();
        QVERIFY(error);
        QVERIFY2(error->message().contains(u"Сервер просит пароль, а он не введён."), qPrintable(error->message()));
        QVERIFY2(error->details().contains(u"no password supplied"), qPrintable(error->details()));
    }

    // Отмена in the password box at a program's start: the box is shown
    // once, the window tells once that nothing is read without the
    // password, and the next read asks again.
    void passwordCancelledAtStart_data()
    {
        QTest::addColumn<Start>("start");
        QTest::newRow("roster") << Start([](std::shared_ptr<const store::RecordStore> records) {
            return std::unique_ptr<QWidget>(std::make_unique<roster::RosterWindow>(std::move(records)));
        });
        QTest::newRow("gradebook") << Start([](std::shared_ptr<const store::RecordStore> records) {
            return std::unique_ptr<QWidget>(std::make_unique<gradebook::GradebookWindow>(std::move(records)));
        });
    }
    void passwordCancelledAtStart()
    {
        QFETCH(Start, start);
        int asked = 0;
        const auto server =
            std::make_shared<store::server::ServerStore>(settingsFor(env("SCHOOL_TEST_PGADMIN")), cancelling(&asked));
        MessageBoxCatcher boxes;
        const std::unique_ptr<QWidget> window = start(server);
        QVERIFY(!common::checkStore(window.get(), store::OpenedStore{server, std::nullopt}, store::DataAccess::Write));
        window->show();
        QTRY_COMPARE(boxes.seen().size(), 1);
        QTest::qWait(200);
        QCOMPARE(boxes.seen().size(), 1);
        QCOMPARE(asked, 1);
        QVERIFY2(boxes.seen().first().contains(u"без него записи с сервера не прочитать"),
                 qPrintable(boxes.seen().first()));
        QVERIFY(boxes.oddBoxes().isEmpty());

        // A press that needs the server.
        QVERIFY(server->classLists().error);
        QCOMPARE(asked, 2);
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

private:
    store::server::ServerSettings teacherSettings() const { return settingsFor(env("SCHOOL_TEST_PGTEACHER")); }

    monitor::Selection selectionOf(const schoolgen::Sheet &sheet) const
    {
        return {m_school.years[sheet.year],       m_school.teachers[sheet.teacher],
                m_school.subjects[sheet.subject], QString::number(sheet.classNumber),
                QString::number(sheet.quarter),   QString::number(m_options.maxHours),
                QStringLiteral("Базовый"),        QStringLiteral("1")};
    }

    schoolgen::Options m_options;
    schoolgen::School m_school;
    QTemporaryDir m_folder;
    QTemporaryDir m_home;
    QString m_pgpass;
};

QTEST_MAIN(TestServerLogin)
#include "test_serverlogin.moc"
