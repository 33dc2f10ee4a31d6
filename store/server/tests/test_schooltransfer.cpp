// A generated school onto a server of the test's own and back through
// scripts/school-server.sh: the same files byte for byte, and the server
// store reading each file as the folder holds it.
#include "store/folderstore.h"
#include "store/server/serverstore.h"
#include "tests/support/pgcluster.h"
#include "tests/support/testfiles.h"
#include "tools/schoolgen.h"

#include <QDate>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Each test brings up its own PostgreSQL cluster, is skipped when the cluster gives a reason, and
// drives school-server.sh as a separate process, judging it by exit code, output and the files it
// leaves. Schools come from schoolgen, so the folder imported from is the standard the exported
// one is compared with. The script works in order: create makes the database, then teacher and
// import fill it, then export, copy and restore read or rebuild it. ServerStore is used beside the
// script to show that both agree on the same rows. Variables set with qputenv belong to the whole
// test process and outlast the test that set them unless unset.
class TestSchoolTransfer final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void importThenExport_data()
    {
        QTest::addColumn<QByteArray>("plan");
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<QByteArray>("tail"); // appended to the grade book by hand
        QTest::newRow("a generated school") << QByteArray() << QByteArray() << QByteArray();
        // The tail ends in a lone CR, so the last row has no line end and none may be added. Its
        // backslash is a real character: read as an escape, \070 is octal for 56, the digit 8, and
        // 1\0701 would come back as 181. The journal entry has an empty line inside.
        QTest::newRow("with curriculum, journal and a cut last line")
            << cp(u"2011-2012;07;История;2\r\n") << cp(u"---- 2024-05-31\r\nБыло\r\n\r\n")
            << cp(u"2011-2012|Учитель|История|1\\0701\r");
    }

    void importThenExport()
    {
        QFETCH(QByteArray, plan);
        QFETCH(QByteArray, journal);
        QFETCH(QByteArray, tail);

        PgCluster cluster;
        if (!cluster.skipReason().isEmpty())
            QSKIP(qPrintable(cluster.skipReason()));
        // Having no reason to skip, a cluster that still does not run is a failure, not a skip.
        QVERIFY2(cluster.running(), qPrintable(cluster.error()));

        schoolgen::Options options;
        options.seed = 27;
        options.targetBytes = 300 * 1000;
        const schoolgen::School school = schoolgen::generate(options);
        QTemporaryDir from;
        QCOMPARE(schoolgen::writeSchool(school, from.path()), QString());
        const QString book = from.filePath(QStringLiteral("uhet.txt"));
        // Written after writeSchool, so that this version of the grade book, with the tail as its
        // last line, is the one imported.
        QVERIFY(writeBytes(book, school.gradeBook + tail));
        if (!plan.isEmpty())
            QVERIFY(writeBytes(from.filePath(QStringLiteral("plan.txt")), plan));
        // An empty column leaves the file out altogether, so the first data row also imports a
        // folder without plan.txt and zhurnal.txt.
        if (!journal.isEmpty())
            QVERIFY(writeBytes(from.filePath(QStringLiteral("zhurnal.txt")), journal));

        const QString script = QStringLiteral(SCHOOL_SOURCE_DIR "/scripts/school-server.sh");
        QString output;
        QVERIFY2(
            cluster.run(QStringLiteral("bash"), {script, QStringLiteral("create"), QStringLiteral("school")}, &output),
            qPrintable(output));
        // Nothing unsets this variable, so it is there for the import here and for every later run
        // of the script in this process.
        qputenv("SCHOOL_SERVER_TOOL", SCHOOL_SERVER_TOOL);
        QVERIFY2(cluster.run(QStringLiteral("bash"),
                             {script, QStringLiteral("import"), QStringLiteral("school"), from.path()}, &output),
                 qPrintable(output));
        // A second import would put every record there twice.
        QVERIFY(!cluster.run(QStringLiteral("bash"),
                             {script, QStringLiteral("import"), QStringLiteral("school"), from.path()}, &output));
        // A nonzero exit could come from some other fault; the words show that the import was
        // refused because records are already there.
        QVERIFY2(output.contains(u"уже есть записи"), qPrintable(output));

        const store::server::ServerStore server(store::server::ServerSettings{
            PgCluster::host(), cluster.port(), QStringLiteral("school"), PgCluster::adminUser()});
        const store::FolderStore folder(from.path());
        // Plan is read in both data rows. Without plan.txt the server has no rows of it, yet the
        // read must succeed and give the same bytes as the folder store.
        for (const store::Records records :
             {store::Records::ClassLists, store::Records::GradeBook, store::Records::Plan}) {
            const store::ReadResult read = server.read(records);
            // QVERIFY2 may evaluate its message even when the check passes, so the message must
            // not dereference an empty error.
            QVERIFY2(!read.error, qPrintable(read.error ? read.error->message() : QString()));
            QCOMPARE(read.bytes, folder.read(records).bytes);
        }

        QTemporaryDir to;
        QVERIFY2(cluster.run(QStringLiteral("bash"),
                             {script, QStringLiteral("export"), QStringLiteral("school"), to.path()}, &output),
                 qPrintable(output));
        QStringList names = {QStringLiteral("spisok.txt"), QStringLiteral("uhet.txt")};
        if (!plan.isEmpty())
            names.append(QStringLiteral("plan.txt"));
        if (!journal.isEmpty())
            names.append(QStringLiteral("zhurnal.txt"));
        for (const QString &name : names)
            QVERIFY2(fileBytes(to.filePath(name)) == fileBytes(from.filePath(name)), qPrintable(name));
        // gradebook's copy, as it stands after every recording.
        QVERIFY(fileBytes(to.filePath(QStringLiteral("uhet1.txt"))) == fileBytes(book));
        names.append(QStringLiteral("uhet1.txt"));
        names.sort();
        // The whole listing is compared, so a file too many fails as well, such as a plan.txt the
        // school never had. Sorting matches QDir::Name: with everything present, plan, spisok,
        // uhet, uhet1, zhurnal, since "." comes before "1".
        QCOMPARE(QDir(to.path()).entryList(QDir::Files, QDir::Name), names);
    }

    // import and export reach the server as psql does, from the same
    // environment: here a service file naming the server's Unix socket, and
    // no PGHOST, PGPORT or PGUSER.
    void sameEnvironmentAsPsql()
    {
        PgCluster cluster;
        if (!cluster.skipReason().isEmpty())
            QSKIP(qPrintable(cluster.skipReason()));
        QVERIFY2(cluster.running(), qPrintable(cluster.error()));
        QString socket;
        QVERIFY2(cluster.sql(u"postgres"_s, u"SHOW unix_socket_directories;"_s, &socket), qPrintable(socket));
        QTemporaryDir work;
        const QString services = work.filePath(u"services.conf"_s);
        // The setting may list several directories separated by commas; the first is taken. libpq
        // treats a host that begins with a slash as a socket directory, not as a name to look up.
        QVERIFY(writeBytes(services,
                           u"[school]\nhost=%1\nport=%2\nuser=%3\n"_s.arg(socket.trimmed().section(u',', 0, 0))
                               .arg(cluster.port())
                               .arg(PgCluster::adminUser())
                               .toUtf8()));
        const QString script = QStringLiteral(SCHOOL_SOURCE_DIR "/scripts/school-server.sh");
        // env removes the three variables for the script only. Were they still set, a tool that
        // ignored the service file could find the server through them and the test would prove
        // nothing.
        const auto school = [&](const QStringList &arguments, QString *output) {
            return cluster.run(u"env"_s,
                               QStringList{u"-u"_s, u"PGHOST"_s, u"-u"_s, u"PGPORT"_s, u"-u"_s, u"PGUSER"_s,
                                           u"PGSERVICEFILE="_s + services, u"PGSERVICE=school"_s,
                                           u"SCHOOL_SERVER_TOOL=" SCHOOL_SERVER_TOOL ""_s, u"bash"_s, script}
                                   + arguments,
                               output);
        };
        schoolgen::Options options;
        options.seed = 28;
        options.targetBytes = 20 * 1000;
        QTemporaryDir from;
        QCOMPARE(schoolgen::writeSchool(schoolgen::generate(options), from.path()), QString());
        QString output;
        QVERIFY2(school({u"create"_s, u"school"_s}, &output), qPrintable(output));
        QVERIFY2(school({u"import"_s, u"school"_s, from.path()}, &output), qPrintable(output));
        QTemporaryDir to;
        QVERIFY2(school({u"export"_s, u"school"_s, to.path()}, &output), qPrintable(output));
        for (const QString &name : {u"spisok.txt"_s, u"uhet.txt"_s})
            QVERIFY2(fileBytes(to.filePath(name)) == fileBytes(from.filePath(name)), qPrintable(name));
    }

    // A new login gets a password or is not made; an existing one is given
    // a second school and keeps the first.
    void teachers()
    {
        PgCluster cluster;
        if (!cluster.skipReason().isEmpty())
            QSKIP(qPrintable(cluster.skipReason()));
        QVERIFY2(cluster.running(), qPrintable(cluster.error()));
        const QString script = QStringLiteral(SCHOOL_SOURCE_DIR "/scripts/school-server.sh");
        QString output;
        // Both schools exist before any teacher is added, because the same login is later made a
        // member of each one's group.
        for (const QString &database : {u"school"_s, u"other"_s})
            QVERIFY2(cluster.run(u"bash"_s, {script, u"create"_s, database}, &output), qPrintable(output));
        // QProcess is used directly because these checks need the exact exit code, a closed-off
        // input and a password for one call only.
        const auto teacher = [&](const QString &database, const QString &login, const QString &password,
                                 QString *output) {
            QProcess process;
            QProcessEnvironment environment = cluster.environment();
            if (!password.isEmpty())
                environment.insert(u"SCHOOL_TEACHER_PASSWORD"_s, password);
            process.setProcessEnvironment(environment);
            // With the channels merged, a message is found in the output whether the script prints
            // it to stdout or stderr.
            process.setProcessChannelMode(QProcess::MergedChannels);
            // Reading from the null device ends at once, so a question for the password cannot
            // hang the test.
            process.setStandardInputFile(QProcess::nullDevice());
            process.start(u"bash"_s, {script, u"teacher"_s, database, login});
            process.waitForFinished(60000);
            *output = QString::fromUtf8(process.readAll());
            // A crashed script gives -1, which matches neither of the codes expected below, 0 and
            // 2.
            return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        };
        // A failed query returns its error text behind "failed: ", so the comparison fails and
        // shows the server's words.
        const auto sql = [&](const QString &statement) {
            QString result;
            return cluster.sql(u"school"_s, statement, &result) ? result.trimmed() : u"failed: "_s + result;
        };

        // No terminal to ask the password: no login at all.
        QCOMPARE(teacher(u"school"_s, u"petrova"_s, QString(), &output), 2);
        QVERIFY2(output.contains(u"SCHOOL_TEACHER_PASSWORD"), qPrintable(output));
        // The refusal must come before the role is made, not after.
        QCOMPARE(sql(u"SELECT count(*) FROM pg_roles WHERE rolname = 'petrova';"_s), u"0"_s);

        QCOMPARE(teacher(u"school"_s, u"ivanova"_s, u"secret"_s, &output), 0);
        QCOMPARE(sql(u"SELECT rolpassword LIKE 'SCRAM-SHA-256$%' FROM pg_authid WHERE rolname = 'ivanova';"_s), u"t"_s);
        // No password is passed: ivanova already has one, so joining a second school must not ask
        // for it.
        QCOMPARE(teacher(u"other"_s, u"ivanova"_s, QString(), &output), 0);
        QCOMPARE(sql(u"SELECT pg_has_role('ivanova', 'school_teachers', 'MEMBER'),"
                     " pg_has_role('ivanova', 'other_teachers', 'MEMBER');"_s),
                 u"t|t"_s);
        // Asking again changes nothing.
        QCOMPARE(teacher(u"other"_s, u"ivanova"_s, QString(), &output), 0);
    }

    // The day's copies of a server: pg_dump once a day, the 14 newest and
    // each month's first kept, and a copy restored is the school as it was,
    // teachers' grants and all.
    void dailyCopies()
    {
        PgCluster cluster;
        if (!cluster.skipReason().isEmpty())
            QSKIP(qPrintable(cluster.skipReason()));
        QVERIFY2(cluster.running(), qPrintable(cluster.error()));
        schoolgen::Options options;
        options.seed = 26;
        options.targetBytes = 30 * 1000;
        QTemporaryDir from;
        QCOMPARE(schoolgen::writeSchool(schoolgen::generate(options), from.path()), QString());
        const QString script = QStringLiteral(SCHOOL_SOURCE_DIR "/scripts/school-server.sh");
        const auto school = [&](const QStringList &arguments, QString *output) {
            return cluster.run(QStringLiteral("bash"), QStringList{script} + arguments, output);
        };
        QString output;
        qputenv("SCHOOL_SERVER_TOOL", SCHOOL_SERVER_TOOL);
        QVERIFY2(school({QStringLiteral("create"), QStringLiteral("school")}, &output), qPrintable(output));
        // The teacher is added before the copies so that the grants are in them. The role itself
        // belongs to the whole cluster: pg_dump leaves it out and dropping the database does not
        // remove it.
        QVERIFY2(cluster.run(
                     u"env"_s,
                     {u"SCHOOL_TEACHER_PASSWORD=secret"_s, u"bash"_s, script, u"teacher"_s, u"school"_s, u"ivanova"_s},
                     &output),
                 qPrintable(output));
        QVERIFY2(school({QStringLiteral("import"), QStringLiteral("school"), from.path()}, &output),
                 qPrintable(output));

        QTemporaryDir copies;
        // Seventeen days, seven in January and ten in February, with the variable standing in for
        // today's date in each run.
        for (QDate day(2024, 1, 25); day <= QDate(2024, 2, 10); day = day.addDays(1)) {
            qputenv("SCHOOL_COPY_DAY", day.toString(Qt::ISODate).toLatin1());
            QVERIFY2(school({QStringLiteral("copy"), QStringLiteral("school"), copies.path()}, &output),
                     qPrintable(output));
        }
        qunsetenv("SCHOOL_COPY_DAY");
        // The 14 newest of the 17 are January 28 to February 10. January 25 stays as its month's
        // first copy, 26 and 27 go, and February 1 is already among the 14, which leaves 15 files.
        QStringList kept = {QStringLiteral("school-2024-01-25.dump")};
        for (QDate day(2024, 1, 28); day <= QDate(2024, 2, 10); day = day.addDays(1))
            kept.append(QStringLiteral("school-%1.dump").arg(day.toString(Qt::ISODate)));
        QCOMPARE(QDir(copies.path()).entryList(QDir::Files, QDir::Name), kept);

        const store::server::ServerSettings teacher{PgCluster::host(), cluster.port(), QStringLiteral("school"),
                                                    QStringLiteral("ivanova")};
        // The store is a temporary, gone once beginWrite returns; the session lives on because it
        // owns its connection and shares the idle slot. That slot dies with the session, so each
        // call connects anew and none reuses a connection to the dropped database. A lock timeout
        // of 0 means one try.
        const auto append = [&](const QString &key) {
            const store::WriteStart write = store::server::ServerStore(teacher).beginWrite(0);
            return write.session && !write.session->append({store::Records::GradeBook, key, key}).error;
        };
        // Made after the last copy, this record must be missing once that copy is restored.
        QVERIFY(append(QStringLiteral("2024-2025|после копии|История|1")));
        const QString copy = copies.filePath(kept.last());
        // The copy was taken of school, so restoring it under another name has to be refused.
        QVERIFY(!school({QStringLiteral("restore"), QStringLiteral("other"), copy}, &output));
        QVERIFY2(output.contains(u"not of other"), qPrintable(output));
        // Sent through the postgres database, since a database cannot be dropped from a connection
        // to itself; FORCE ends sessions still open on it.
        QVERIFY2(cluster.sql(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE school WITH (FORCE);"), &output),
                 qPrintable(output));
        // No create is run first: restore has to bring back the database as well as its rows.
        QVERIFY2(school({QStringLiteral("restore"), QStringLiteral("school"), copy}, &output), qPrintable(output));

        QTemporaryDir to;
        QVERIFY2(school({QStringLiteral("export"), QStringLiteral("school"), to.path()}, &output), qPrintable(output));
        for (const QString &name : {QStringLiteral("spisok.txt"), QStringLiteral("uhet.txt")})
            QVERIFY2(fileBytes(to.filePath(name)) == fileBytes(from.filePath(name)), qPrintable(name));
        // The same key is accepted again only if the first append is gone, as UNIQUE (file, key)
        // would otherwise refuse it as a duplicate. It also shows that ivanova may still write to
        // the restored school.
        QVERIFY(append(QStringLiteral("2024-2025|после копии|История|1")));
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSchoolTransfer)
#include "test_schooltransfer.moc"
