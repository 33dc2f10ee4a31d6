// A generated school onto a server of the test's own and back through
// scripts/school-server.sh: the same files byte for byte, and the server
// store reading each file as the folder holds it.
#include "store/folderstore.h"
#include "store/server/serverstore.h"
#include "tests/support/pgcluster.h"
#include "tests/support/testfiles.h"
#include "tools/schoolgen.h"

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
        names.sort();
        QCOMPARE(QDir(to.path()).entryList(QDir::Files, QDir::Name), names);
        for (const QString &name : names)
            QVERIFY2(fileBytes(to.filePath(name)) == fileBytes(from.filePath(name)), qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(TestSchoolTransfer)
#include "test_schooltransfer.moc"
