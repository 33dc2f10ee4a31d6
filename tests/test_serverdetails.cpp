// A server that cannot be reached: each program's warning keeps libpq's own
// words for the box's details, as the store gives them.
#include "gradebook/sheetform.h"
#include "monitor/summary/planrecord.h"
#include "roster/newyear.h"
#include "roster/rosterrecord.h"
#include "store/server/serverstore.h"
#include "tests/support/loopbackports.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The slots share one store and one reference text, both set in initTestCase. Each slot then calls
// a program's own functions on that store and expects the same details back unchanged.
class TestServerDetails final : public QObject
{
    Q_OBJECT

    std::unique_ptr<store::server::ServerStore> m_server;
    QString m_details; // what the store keeps for the details

private Q_SLOTS:
    void initTestCase()
    {
        // Nothing listens on the loopback port, so the connect is refused instead of timing out.
        m_server = std::make_unique<store::server::ServerStore>(
            store::server::ServerSettings{u"127.0.0.1"_s, closedPort(), u"school"_s, u"ivanova"_s});
        const auto error = m_server->unreachable();
        QVERIFY(error);
        m_details = error->details();
        QVERIFY2(m_details.contains(u"Connection refused"_s), qPrintable(m_details));
        // The message and the details are kept apart: libpq's words belong in the details and must
        // not show up in the message.
        QVERIFY(!error->message().contains(u"Connection refused"_s));
    }

    void roster()
    {
        // The record has to be built first, so that the warning below comes from the store and not
        // from a rejected entry.
        const roster::RosterRecord record = roster::buildRosterRecord(u"2011-2012", u"7", u"Иванов Иван");
        QVERIFY(record.built());
        const roster::ListAppend appended = roster::appendClassList(*m_server, record);
        QVERIFY(appended.warning);
        QCOMPARE(appended.details, m_details);

        const roster::OpenedList opened = roster::openClassList(*m_server, u"2011-2012", u"7");
        QVERIFY(!opened.list);
        QCOMPARE(opened.details, m_details);

        // Even a plan with nothing filled in must report the unreachable server instead of passing
        // as written.
        const roster::NewYearSaved saved = roster::saveNewYear(*m_server, roster::NewYearPlan{});
        QVERIFY(!saved.written);
        QCOMPARE(saved.details, m_details);
    }

    void gradebook()
    {
        const gradebook::SheetForm form{u"2011-2012"_s, u"Петрова"_s, u"История"_s, u"7"_s, u"1"_s, {}, u"5"_s};
        const gradebook::FormChange loaded = gradebook::loadPupilList(*m_server, form);
        QVERIFY(!loaded.message.isEmpty());
        QCOMPARE(loaded.details, m_details);

        const gradebook::FormChange recorded = gradebook::recordSheet(*m_server, form);
        QVERIFY(!recorded.message.isEmpty());
        QCOMPARE(recorded.details, m_details);
    }

    void monitorPlan()
    {
        // A value returned by savePlan means the plan was refused. Only the end of its message is
        // compared, so the words before it are free to change.
        const auto refused =
            monitor::summary::savePlan(*m_server, u"2011-2012"_s, {{u"2011-2012"_s, 7, u"История"_s, 2}});
        QVERIFY(refused);
        QVERIFY(refused->message.endsWith(u"Учебный план не сохранён, часы остались в таблице."_s));
        QCOMPARE(refused->details, m_details);
    }
};

QTEST_GUILESS_MAIN(TestServerDetails)
#include "test_serverdetails.moc"
