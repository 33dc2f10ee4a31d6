// A program's writes through the server store, as through the folder: the
// class list recorded, refused a second time with roster's own words, and
// corrected under the journal.
#include "roster/rosterrecord.h"
#include "store/server/serverstore.h"
#include "tests/support/pgcluster.h"
#include "tests/support/testfiles.h"

#include <QTest>

// One test takes a class list through roster's append, open and replace calls, all on a single
// server store, and then looks at the stored bytes and the journal table. The database and the
// teacher's login must exist before the store is used. The list that openClassList returns is what
// replaceClassList is given to correct.
class TestServerPrograms final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rosterRecordsAndCorrects()
    {
        PgCluster cluster;
        if (!cluster.skipReason().isEmpty())
            QSKIP(qPrintable(cluster.skipReason()));
        QVERIFY2(cluster.running(), qPrintable(cluster.error()));
        const QString script = QStringLiteral(SCHOOL_SOURCE_DIR "/scripts/school-server.sh");
        QString output;
        QVERIFY2(
            cluster.run(QStringLiteral("bash"), {script, QStringLiteral("create"), QStringLiteral("school")}, &output),
            qPrintable(output));
        QVERIFY2(cluster.run(QStringLiteral("bash"),
                             {script, QStringLiteral("teacher"), QStringLiteral("school"), QStringLiteral("ivanova")},
                             &output),
                 qPrintable(output));
        // The login is the teacher's and not the admin's, so the writes below run with the rights
        // that the script's teacher command gave.
        const store::server::ServerStore server(store::server::ServerSettings{
            PgCluster::host(), cluster.port(), QStringLiteral("school"), QStringLiteral("ivanova")});

        const roster::RosterRecord first = roster::buildRosterRecord(u"2011-2012", u"7", u"Орлова Анна\r\nКим Ян");
        QCOMPARE(roster::appendClassList(server, first, 1000).warning, std::nullopt);
        // The same record again has the same year and class, so it must come back with a warning.
        const std::optional<QString> again = roster::appendClassList(server, first, 1000).warning;
        QVERIFY(again);
        QVERIFY2(again->startsWith(u"Список 7 класса за 2011-2012 учебный год уже записан."), qPrintable(*again));

        const roster::OpenedList opened = roster::openClassList(server, u"2011-2012", u"7");
        QVERIFY2(opened.list, qPrintable(opened.warning));
        const roster::RosterRecord corrected =
            roster::buildRosterRecord(u"2011-2012", u"7", u"Орлова Анна\r\nКим Ян\r\nЛи Ан");
        const roster::ListReplace replaced =
            roster::replaceClassList(server, *opened.list, corrected, QStringLiteral("Исправлен список."));
        QVERIFY2(!replaced.warning, qPrintable(replaced.warning.value_or(QString())));
        // The whole file is the corrected record and one line ending: the correction took the old
        // row's place, and the refused append left nothing behind.
        QCOMPARE(server.read(store::Records::ClassLists).bytes, cp(corrected.text) + "\r\n");
        // Only the correction is journalled; neither the first append nor the refused one adds an
        // entry.
        QVERIFY(cluster.sql(QStringLiteral("school"), QStringLiteral("SELECT count(*) FROM journal;"), &output));
        QCOMPARE(output.trimmed(), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestServerPrograms)
#include "test_serverprograms.moc"
