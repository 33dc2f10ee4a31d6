// A program's writes through the server store, as through the folder: the
// class list recorded, refused a second time with roster's own words, and
// corrected under the journal.
#include "roster/rosterrecord.h"
#include "store/server/serverstore.h"
#include "tests/support/schooldatabase.h"
#include "tests/support/testfiles.h"

#include <QTest>

// Runs one class list through roster's functions against a live school database: record it, record
// it again, open what is stored, replace it. The steps share one ServerStore and each works on
// what the step before left, so their order is fixed. At the end the stored bytes and the journal
// are compared with what a single correction leaves behind.
class TestServerPrograms final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rosterRecordsAndCorrects()
    {
        const SchoolDatabase school;
        if (!school.skipReason().isEmpty())
            QSKIP(qPrintable(school.skipReason()));
        QVERIFY2(school.ready(), qPrintable(school.error()));
        const store::server::ServerStore server(school.settings());

        const roster::RosterRecord first = roster::buildRosterRecord(u"2011-2012", u"7", u"Орлова Анна\r\nКим Ян");
        QCOMPARE(roster::appendClassList(server, first, 1000).warning, std::nullopt);
        // The same year and class are stored by now, so this append must return a warning; it is
        // checked for a value before it is dereferenced.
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
        // The three-name text alone, with one line end: the correction takes the place of the
        // two-name list and is not added after it.
        QCOMPARE(server.read(store::Records::ClassLists).bytes, cp(corrected.text) + "\r\n");
        QString output;
        // One row after two appends and one replace: the correction is journalled, the appends are
        // not.
        QVERIFY(school.sql(QStringLiteral("SELECT count(*) FROM journal;"), &output));
        QCOMPARE(output.trimmed(), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestServerPrograms)
#include "test_serverprograms.moc"
