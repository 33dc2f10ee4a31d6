// A generated school onto a server of the test's own and back through
// scripts/school-server.sh: the same files byte for byte, and the server
// store reading each file as the folder holds it.
#include "store/folderstore.h"
#include "store/server/serverstore.h"
#include "tests/support/pgcluster.h"
#include "tests/support/testfiles.h"
#include "tools/schoolgen.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>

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
        QVERIFY2(cluster.running(), qPrintable(cluster.error()));

        schoolgen::Options options;
        options.seed = 27;
        options.targetBytes = 300 * 1000;
        const schoolgen::School school = schoolgen::generate(options);
        QTemporaryDir from;
        QCOMPARE(schoolgen::writeSchool(school, from.path()), QString());
        const QString book = from.filePath(QStringLiteral("uhet.txt"));
        QVERIFY(writeBytes(book, school.gradeBook + tail));
        if (!plan.isEmpty())
            QVERIFY(writeBytes(from.filePath(QStringLiteral("plan.txt")), plan));
        if (!journal.isEmpty())
            QVERIFY(writeBytes(from.filePath(QStringLiteral("zhurnal.txt")), journal));

        const QString script = QStringLiteral(SCHOOL_SOURCE_DIR "/scripts/school-server.sh");
        QString output;
        QVERIFY2(
            cluster.run(QStringLiteral("bash"), {script, QStringLiteral("create"), QStringLiteral("school")}, &output),
            qPrintable(output));
        qputenv("SCHOOL_SERVER_TOOL", SCHOOL_SERVER_TOOL);
        QVERIFY2(cluster.run(QStringLiteral("bash"),
                             {script, QStringLiteral("import"), QStringLiteral("school"), from.path()}, &output),
                 qPrintable(output));
        // A second import would put every record there twice.
        QVERIFY(!cluster.run(QStringLiteral("bash"),
                             {script, QStringLiteral("import"), QStringLiteral("school"), from.path()}, &output));
        QVERIFY2(output.contains(u"уже есть записи"), qPrintable(output));

        const store::server::ServerStore server(store::server::ServerSettings{
            PgCluster::host(), cluster.port(), QStringLiteral("school"), PgCluster::adminUser()});
        const store::FolderStore folder(from.path());
        for (const store::Records records :
             {store::Records::ClassLists, store::Records::GradeBook, store::Records::Plan}) {
            const store::ReadResult read = server.read(records);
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
        QCOMPARE(QDir(to.path()).entryList(QDir::Files, QDir::Name), names);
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
        QVERIFY2(school({QStringLiteral("teacher"), QStringLiteral("school"), QStringLiteral("ivanova")}, &output),
                 qPrintable(output));
        QVERIFY2(school({QStringLiteral("import"), QStringLiteral("school"), from.path()}, &output),
                 qPrintable(output));

        QTemporaryDir copies;
        for (QDate day(2024, 1, 25); day <= QDate(2024, 2, 10); day = day.addDays(1)) {
            qputenv("SCHOOL_COPY_DAY", day.toString(Qt::ISODate).toLatin1());
            QVERIFY2(school({QStringLiteral("copy"), QStringLiteral("school"), copies.path()}, &output),
                     qPrintable(output));
        }
        qunsetenv("SCHOOL_COPY_DAY");
        QStringList kept = {QStringLiteral("school-2024-01-25.dump")};
        for (QDate day(2024, 1, 28); day <= QDate(2024, 2, 10); day = day.addDays(1))
            kept.append(QStringLiteral("school-%1.dump").arg(day.toString(Qt::ISODate)));
        QCOMPARE(QDir(copies.path()).entryList(QDir::Files, QDir::Name), kept);

        const store::server::ServerSettings teacher{PgCluster::host(), cluster.port(), QStringLiteral("school"),
                                                    QStringLiteral("ivanova")};
        const auto append = [&](const QString &key) {
            const store::WriteStart write = store::server::ServerStore(teacher).beginWrite(0);
            return write.session && !write.session->append({store::Records::GradeBook, key, key}).error;
        };
        QVERIFY(append(QStringLiteral("2024-2025|после копии|История|1")));
        const QString copy = copies.filePath(kept.last());
        QVERIFY(!school({QStringLiteral("restore"), QStringLiteral("other"), copy}, &output));
        QVERIFY2(output.contains(u"not of other"), qPrintable(output));
        QVERIFY2(cluster.sql(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE school WITH (FORCE);"), &output),
                 qPrintable(output));
        QVERIFY2(school({QStringLiteral("restore"), QStringLiteral("school"), copy}, &output), qPrintable(output));

        QTemporaryDir to;
        QVERIFY2(school({QStringLiteral("export"), QStringLiteral("school"), to.path()}, &output), qPrintable(output));
        for (const QString &name : {QStringLiteral("spisok.txt"), QStringLiteral("uhet.txt")})
            QVERIFY2(fileBytes(to.filePath(name)) == fileBytes(from.filePath(name)), qPrintable(name));
        QVERIFY(append(QStringLiteral("2024-2025|после копии|История|1")));
    }
};

QTEST_GUILESS_MAIN(TestSchoolTransfer)
#include "test_schooltransfer.moc"
