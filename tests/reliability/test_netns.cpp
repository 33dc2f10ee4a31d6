// Computers on a network with the server: two network namespaces on a
// bridge, the server in a third, each computer's writer a helper process
// there. Racing Записи of one sheet, eight writers at once, and the server
// killed while it takes appends.
#include "tests/reliability/helperprocess.h"
#include "tests/reliability/reliabilityrecords.h"
#include "tests/support/pgcluster.h"
#include "tests/support/schooldatabase.h"
#include "tests/support/testfiles.h"

#include "gradebook/sheetform.h"
#include "store/codepage1251.h"
#include "store/server/serverstore.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

using store::Records;
using namespace store::server;

namespace {

const QString kDatabase = QStringLiteral("school");
const QString kTeacher = QStringLiteral("ivanova");
const QString kServerAddress = QStringLiteral("10.27.0.1");

// Runs `ip` with `arguments`; its error output when it fails.
std::optional<QString> ip(const QStringList &arguments)
{
    // Merged channels put the error text of `ip` into readAll(), which is where the failure
    // message below takes it from.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ip"), arguments);
    // A program that could not be started also ends up here, because waitForFinished returns false
    // for it at once and not only after 20 s.
    if (!process.waitForFinished(20000))
        return QStringLiteral("ip %1: did not end").arg(arguments.join(QLatin1Char(' ')));
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("ip %1: %2")
            .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()).trimmed());
    return std::nullopt;
}

// The server's namespace and the computers', each joined by a veth pair to
// a bridge in a namespace of its own; gone with the object.
class Network final
{
public:
    // Does not throw: a failure is kept in error(), which the caller must read before using the
    // network. With two computers and process 4321 the names are school4321-sw, school4321-srv,
    // school4321-0 and school4321-1, so two runs on one machine do not collide.
    explicit Network(int computers)
    {
        const QString prefix = QStringLiteral("school%1-").arg(getpid());
        m_switch = prefix + QStringLiteral("sw");
        m_server = prefix + QStringLiteral("srv");
        for (int i = 0; i < computers; ++i)
            m_computers.append(prefix + QString::number(i));
        if (auto error = ip({QStringLiteral("netns"), QStringLiteral("add"), m_switch})) {
            m_error = *error;
            return;
        }
        // Only namespaces that were really added enter m_made. The destructor deletes just these,
        // also after a build that stopped half way.
        m_made.append(m_switch);
        m_error = build().value_or(QString());
    }
    ~Network()
    {
        // Results are ignored, since a destructor has nobody to report them to and one failed
        // delete must not keep the others from being tried. Deleting a namespace takes its veth
        // ends and the bridge with it.
        for (const QString &name : std::as_const(m_made))
            ip({QStringLiteral("netns"), QStringLiteral("delete"), name});
    }
    Network(const Network &) = delete;
    Network &operator=(const Network &) = delete;

    QString error() const { return m_error; }
    QString server() const { return m_server; }
    QString computer(int i) const { return m_computers.at(i); }

    // Cuts computer `i` off the bridge, or joins it again: its packets are
    // dropped without a word, as an unplugged cable does.
    std::optional<QString> setConnected(int i, bool connected)
    {
        // Port 0 of the bridge belongs to the server, so computer 0 hangs on p1 and computer 1 on
        // p2. Only the bridge's end is switched; the address inside the computer's namespace stays
        // and works again once the port is up.
        return ip({QStringLiteral("-n"), m_switch, QStringLiteral("link"), QStringLiteral("set"), port(i + 1),
                   connected ? QStringLiteral("up") : QStringLiteral("down")});
    }

private:
    // The bridge ends all live in the one switch namespace and need different names, unlike the
    // computers' own ends, which can all be called eth0.
    static QString port(int n) { return QStringLiteral("p%1").arg(n); }

    // Stops at the first `ip` that fails and returns its text. What was made by then stays until
    // the destructor removes it.
    std::optional<QString> build()
    {
        const QString sw = m_switch;
        if (auto error = ip({QStringLiteral("-n"), sw, QStringLiteral("link"), QStringLiteral("add"),
                             QStringLiteral("br0"), QStringLiteral("type"), QStringLiteral("bridge")}))
            return error;
        if (auto error = ip({QStringLiteral("-n"), sw, QStringLiteral("link"), QStringLiteral("set"),
                             QStringLiteral("br0"), QStringLiteral("up")}))
            return error;
        const QStringList hosts = QStringList{m_server} + m_computers;
        for (int n = 0; n < hosts.size(); ++n) {
            const QString &host = hosts[n];
            if (auto error = ip({QStringLiteral("netns"), QStringLiteral("add"), host}))
                return error;
            // Noted before the links are set up, so that a step failing below still leaves this
            // namespace to be deleted.
            m_made.append(host);
            // The order matters: the first step makes both ends of the pair, one here and one in
            // the switch's namespace, and the later steps need them to exist. A new namespace
            // starts with its loopback down, hence the last step.
            const QList<QStringList> steps = {
                {QStringLiteral("-n"), host, QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("eth0"),
                 QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"),
                 port(n), QStringLiteral("netns"), sw},
                {QStringLiteral("-n"), sw, QStringLiteral("link"), QStringLiteral("set"), port(n),
                 QStringLiteral("master"), QStringLiteral("br0"), QStringLiteral("up")},
                {QStringLiteral("-n"), host, QStringLiteral("addr"), QStringLiteral("add"),
                 QStringLiteral("10.27.0.%1/24").arg(n + 1), QStringLiteral("dev"), QStringLiteral("eth0")},
                {QStringLiteral("-n"), host, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("eth0"),
                 QStringLiteral("up")},
                {QStringLiteral("-n"), host, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
                 QStringLiteral("up")},
            };
            for (const QStringList &step : steps) {
                if (auto error = ip(step))
                    return error;
            }
        }
        return std::nullopt;
    }

    QString m_switch;
    QString m_server;
    QStringList m_computers;
    // Names of the namespaces that exist, in the order they were added.
    QStringList m_made;
    // Empty when the whole network stands.
    QString m_error;
};

// reliability_helper on a computer of the network.
QStringList onComputer(const QString &netns, const QStringList &arguments)
{
    // `ip netns exec` replaces itself with the program it runs, so the process that NetHelper
    // holds, and kills, is the helper itself and not a parent of it.
    return QStringList{QStringLiteral("netns"), QStringLiteral("exec"), netns, QStringLiteral(RELIABILITY_HELPER)}
    + arguments;
}

// One helper process on a computer, talked to through its standard output: first a line "ready",
// then "name=value" lines. Call waitReady() before lines() or value(), as those take everything
// that has arrived, the "ready" line included.
class NetHelper final
{
public:
    NetHelper(const QString &netns, const QStringList &arguments)
    {
        // The helper's errors go straight to the test's own error output, which keeps them out of
        // the lines parsed here.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("ip"), onComputer(netns, arguments));
    }
    ~NetHelper()
    {
        // A failing QVERIFY returns from the test function at once, so a helper may still be
        // running here. It is killed so that it writes nothing into the next test's records.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    NetHelper(const NetHelper &) = delete;
    NetHelper &operator=(const NetHelper &) = delete;

    bool waitReady(int timeoutMs = 20000)
    {
        // Data may arrive with half a line in it, so the loop goes on until a whole line is there.
        // The timeout holds for each wait, not for all of them together.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(timeoutMs))
                return false;
        }
        // Takes this one line only; whatever followed it stays buffered for lines().
        return m_process.readLine().trimmed() == "ready";
    }

    bool finishedWell(int timeoutMs = 120000)
    {
        // Meant for one call per helper: waitForFinished returns false for a process already known
        // to have ended. The output stays readable afterwards, so value() can follow.
        return m_process.waitForFinished(timeoutMs) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

    // Its "name=value" lines so far, in order.
    QList<std::pair<QString, QString>> lines()
    {
        // Output is collected and never dropped, so each call gives the full list from the start
        // and a value can be asked for again.
        m_output += m_process.readAllStandardOutput();
        QList<std::pair<QString, QString>> values;
        for (const QByteArray &output : m_output.split('\n')) {
            // Splits at the first '='. Lines without a name before it, such as "ready" or the
            // empty rest after the last line end, are passed over. Values are percent-encoded so
            // that they may hold line ends: "message=a%0Ab" gives "message" with a text of two
            // lines.
            const qsizetype equals = output.indexOf('=');
            if (equals > 0)
                values.append({QString::fromUtf8(output.left(equals)),
                               QString::fromUtf8(QByteArray::fromPercentEncoding(output.mid(equals + 1)))});
        }
        return values;
    }

    // Only waits; the new data is left for lines() to read. False after the timeout or when the
    // helper has ended.
    bool waitForOutput(int timeoutMs = 30000) { return m_process.waitForReadyRead(timeoutMs); }

    // Ends it where it stands.
    void stop()
    {
        // What the helper had printed before the kill can still be read through lines().
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // The first line of that name counts. A missing name and an empty value both come back as an
    // empty text, so a comparison with QString() accepts either.
    QString value(const QString &name)
    {
        for (const auto &[key, value] : lines()) {
            if (key == name)
                return value;
        }
        return {};
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// psql as admin, kept open: a transaction of the test's own that holds
// locks for as long as the test wants.
class AdminSession final
{
public:
    AdminSession(const PgCluster &cluster, const QString &database)
    {
        m_process.setProcessEnvironment(cluster.environment());
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // -X keeps a user's own psqlrc out and -q leaves out the notices. With ON_ERROR_STOP psql
        // ends at the first failing statement, so run() never sees its "done" and returns false.
        m_process.start(QStringLiteral("psql"),
                        {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), database,
                         QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")});
    }
    ~AdminSession()
    {
        // End of input makes psql quit, and the server then rolls back a transaction still open. A
        // test that fails between BEGIN and ROLLBACK therefore does not leave the table locked for
        // the next one.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    AdminSession(const AdminSession &) = delete;
    AdminSession &operator=(const AdminSession &) = delete;

    // Runs `statements` and waits until psql has done them.
    bool run(const QString &statements)
    {
        // psql works through its input in order, so the echoed line appears only after the
        // statements are done. For a LOCK TABLE this means that the lock is held when run()
        // returns.
        m_process.write((statements + QStringLiteral("\n\\echo done\n")).toUtf8());
        QByteArray output;
        while (!output.contains("done\n")) {
            if (!m_process.waitForReadyRead(20000))
                return false;
            // Read piece by piece into one buffer, because "done" may come split over two reads or
            // after other output.
            output += m_process.readAll();
        }
        return true;
    }

private:
    QProcess m_process;
};

} // namespace

// The tests share one network, one server and one basa directory, all made in initTestCase. Those
// that write records first call load(), so they do not depend on each other's rows. The directory
// is not emptied in between, which is why each test and round uses a "go" file name of its own:
// one left over would release a writer too early.
class TestNetns final : public QObject
{
    Q_OBJECT

    std::unique_ptr<Network> m_network;
    // Declared after m_network, and so destroyed before it: the server is gone before the
    // namespace it was placed in is deleted.
    std::unique_ptr<SchoolDatabase> m_school;
    QTemporaryDir m_basa; // the computers' basa: server.txt only

    PgCluster &cluster() { return m_school->cluster(); }

    // The school holding `texts` and nothing else.
    bool load(const SchoolDatabase::Texts &texts) { return m_school->load(texts); }

    QString query(const QString &sql)
    {
        QString output;
        // A failed statement is only logged. The test notices it through the comparison the caller
        // makes with the result.
        if (!m_school->sql(sql, &output))
            qWarning() << output;
        return output.trimmed();
    }

    // Waits until a computer's INSERT waits for the admin's table lock.
    bool insertWaits()
    {
        // 200 tries with 50 ms between them, so at least 10 s before giving up. The count must be
        // exactly 1: with two INSERTs waiting the answer stays false. The question itself starts
        // with SELECT and does not count itself.
        for (int i = 0; i < 200; ++i) {
            if (query(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                                     "query LIKE 'INSERT%'"))
                == u"1")
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    static QByteArray classLists() { return cp1251::encode(reliability::kWorkedList).value(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The probe lives only for this if statement. A skip in initTestCase skips all the tests
        // of the class.
        if (PgCluster probe; !probe.skipReason().isEmpty())
            QSKIP(qPrintable(probe.skipReason()));
        m_network = std::make_unique<Network>(2);
        // Making namespaces needs rights that many machines do not give, so failure here skips the
        // tests and does not fail them.
        if (!m_network->error().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no network namespaces here: ") + m_network->error()));
        // Comes after the network, because the server is placed in one of its namespaces and
        // listens on an address that exists only there.
        m_school = std::make_unique<SchoolDatabase>(
            kDatabase, kTeacher,
            PgCluster::Placement{m_network->server(), kServerAddress, QStringLiteral("10.27.0.0/24")});
        QVERIFY2(m_school->ready(), qPrintable(m_school->error()));
        // Can be written only now, as the port is known once the cluster exists. The helpers are
        // given this directory and find the server through the file.
        QVERIFY(writeBytes(m_basa.filePath(QStringLiteral("server.txt")),
                           QStringLiteral("host = %1\nport = %2\ndatabase = %3\nuser = %4\n")
                               .arg(kServerAddress)
                               .arg(cluster().port())
                               .arg(kDatabase, kTeacher)
                               .toUtf8()));
    }

    // A computer's session over the network: the school's database ends a
    // cut-off transaction and tells a dead peer within seconds.
    void sessionTimeoutsOverTheNetwork()
    {
        QProcess psql;
        psql.setProcessChannelMode(QProcess::MergedChannels);
        // Asked from a computer over TCP and as the teacher on purpose: PostgreSQL shows the tcp_
        // settings as 0 on a Unix socket, and settings may differ by user and database.
        psql.start(
            QStringLiteral("ip"),
            {QStringLiteral("netns"), QStringLiteral("exec"), m_network->computer(1), QStringLiteral("psql"),
             QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-h"), kServerAddress,
             QStringLiteral("-p"), QString::number(cluster().port()), QStringLiteral("-U"), kTeacher,
             QStringLiteral("-d"), kDatabase, QStringLiteral("-c"),
             QStringLiteral("SELECT current_setting('idle_in_transaction_session_timeout'), "
                            "current_setting('tcp_keepalives_idle'), current_setting('tcp_keepalives_interval'), "
                            "current_setting('tcp_keepalives_count'), current_setting('tcp_user_timeout')")});
        QVERIFY(psql.waitForFinished(20000));
        // In the order asked: an idle transaction ends after 10 s; probes start after 5 s of
        // silence, 2 s apart, with 3 allowed to go unanswered; data not acknowledged for 10000 ms
        // drops the connection.
        QCOMPARE(QString::fromUtf8(psql.readAll()).trimmed(), QStringLiteral("10s|5|2|3|10000"));
    }

    // The same sheet from two computers at once, round after round: one is
    // recorded, the other hears it is on record already.
    void racingRecordsOfOneSheet()
    {
        QVERIFY(load({{Records::ClassLists, classLists()}}));
        for (int round = 0; round < 5; ++round) {
            const QString teacher = reliability::teacherName(round);
            const QString go = m_basa.filePath(QStringLiteral("go%1").arg(round));
            NetHelper first(m_network->computer(0), {QStringLiteral("record"), m_basa.path(), go, teacher});
            NetHelper second(m_network->computer(1), {QStringLiteral("record"), m_basa.path(), go, teacher});
            // Both must be ready before the go file appears. Otherwise the time one process needs
            // to start would decide the race.
            QVERIFY(first.waitReady());
            QVERIFY(second.waitReady());
            QVERIFY(writeBytes(go, {}));
            QVERIFY(first.finishedWell());
            QVERIFY(second.finishedWell());
            QStringList marks{first.value(QStringLiteral("marks")), second.value(QStringLiteral("marks"))};
            // Either computer may win. Sorting puts the empty marks of the one that recorded
            // first, ahead of the text the other one got, so the comparison holds both ways.
            marks.sort();
            QCOMPARE(marks, (QStringList{QString(), gradebook::kOnRecordText.toString()}));
            QCOMPARE(first.value(QStringLiteral("message")), QString());
            QCOMPARE(second.value(QStringLiteral("message")), QString());
        }
        // Five rounds with a new teacher each: five rows and five different keys, so no round left
        // the sheet twice.
        QCOMPARE(query(QStringLiteral("SELECT count(*), count(DISTINCT key) FROM records WHERE file = 'uhet.txt'")),
                 QStringLiteral("5|5"));
    }

    // Eight writers of different sheets, four on each computer: every sheet
    // recorded once.
    void eightWritersLoseNothing()
    {
        QVERIFY(load({{Records::ClassLists, classLists()}}));
        constexpr int kSheets = 25;
        std::vector<std::unique_ptr<NetHelper>> writers;
        for (int w = 0; w < 8; ++w) {
            // Writers 0 to 7 take turns on the two computers and get number ranges that do not
            // overlap: writer 0 has 100 to 124, writer 1 has 125 to 149, and writer 7 has 275 to
            // 299.
            writers.push_back(
                std::make_unique<NetHelper>(m_network->computer(w % 2),
                                            QStringList{QStringLiteral("recordloop"), m_basa.path(),
                                                        QString::number(100 + w * kSheets), QString::number(kSheets)}));
        }
        for (const auto &writer : writers) {
            QVERIFY(writer->waitReady());
        }
        for (const auto &writer : writers) {
            QVERIFY2(writer->finishedWell(), qPrintable(writer->value(QStringLiteral("error"))));
        }
        // 8 writers with 25 sheets each make 200 rows, none of them with a key used twice.
        QCOMPARE(query(QStringLiteral("SELECT count(*), count(DISTINCT key) FROM records WHERE file = 'uhet.txt'")),
                 QStringLiteral("200|200"));
        // The count alone would not show which sheets are there, so each number from 100 to 299 is
        // looked for. The bars on both sides keep one number from matching inside a longer one,
        // and the text is converted because the records are stored as bytes in code page 1251.
        QCOMPARE(query(QStringLiteral("SELECT count(*) FROM generate_series(100, 299) AS n WHERE EXISTS (SELECT 1 "
                                      "FROM records WHERE file = 'uhet.txt' AND position(convert_to('|Учитель ' || n "
                                      "|| '|', 'WIN1251') IN bytes) > 0)")),
                 QStringLiteral("200"));
    }

    // A correction of one sheet from one computer while the other records
    // another: both done, the corrected sheet and the new one on record.
    void correctionRacingARecord()
    {
        QVERIFY(load({{Records::ClassLists, classLists()}}));
        const QString teacherA = QStringLiteral("Учитель А");
        {
            // The go path is the directory itself, which already exists, so this writer has
            // nothing to wait for.
            NetHelper first(m_network->computer(0), {QStringLiteral("record"), m_basa.path(), m_basa.path(), teacherA});
            QVERIFY(first.waitReady());
            QVERIFY(first.finishedWell());
            QCOMPARE(first.value(QStringLiteral("marks")), QString());
        }
        // Element 0 is the sheet as first recorded; each round appends its state after the
        // correction, so round r ends up at r + 1.
        QStringList sheets{query(QStringLiteral("SELECT encode(bytes, 'hex') FROM records WHERE file = 'uhet.txt'"))};
        for (int round = 0; round < 3; ++round) {
            const QString go = m_basa.filePath(QStringLiteral("go-correct%1").arg(round));
            // Rounds 0, 1 and 2 set 3,3,3, then 5,4,3, then 3,3,3. Neighbouring rounds differ, so
            // each correction after the first has something to change.
            const QString marks = round % 2 ? QStringLiteral("5,4,3") : QStringLiteral("3,3,3");
            NetHelper correction(m_network->computer(0), {QStringLiteral("correct"), m_basa.path(), go, marks});
            NetHelper record(m_network->computer(1),
                             {QStringLiteral("record"), m_basa.path(), go, reliability::teacherName(200 + round)});
            QVERIFY(correction.waitReady());
            QVERIFY(record.waitReady());
            QVERIFY(writeBytes(go, {}));
            QVERIFY(correction.finishedWell());
            QVERIFY(record.finishedWell());
            QCOMPARE(correction.value(QStringLiteral("message")), QString());
            QVERIFY2(correction.value(QStringLiteral("recorded")).startsWith(QStringLiteral("Исправлено")),
                     qPrintable(correction.value(QStringLiteral("recorded"))));
            // A teacher not used before, so the record must go through with no "on record" text,
            // whatever the correction beside it does.
            QCOMPARE(record.value(QStringLiteral("marks")), QString());
            QCOMPARE(record.value(QStringLiteral("message")), QString());
            // The sheet of Учитель А, once, with the marks of this round.
            sheets.append(query(QStringLiteral("SELECT encode(bytes, 'hex') FROM records WHERE file = 'uhet.txt' AND "
                                               "position(convert_to('|Учитель А|', 'WIN1251') IN bytes) > 0")));
            // A line end would mean two rows, that is, a correction added next to the old sheet
            // and not put in its place.
            QVERIFY(!sheets.last().contains(QLatin1Char('\n')));
            // Compared with the state before this round, which shows that the correction reached
            // the table.
            QVERIFY(sheets.last() != sheets.at(sheets.size() - 2));
        }
        // The sheet of Учитель А and one new sheet from each of the three rounds.
        QCOMPARE(query(QStringLiteral("SELECT count(*), count(DISTINCT key) FROM records WHERE file = 'uhet.txt'")),
                 QStringLiteral("4|4"));
        // Rounds 0 and 2 set the same marks, so the bytes must be the same again: corrections
        // leave no trace in the record itself.
        QCOMPARE(sheets.at(3), sheets.at(1));
        // One row for each of the three corrections.
        QCOMPARE(query(QStringLiteral("SELECT count(*) FROM journal")), QStringLiteral("3"));
    }

    // A Запись whose connection is cut while its INSERT waits: once the
    // computer reaches the server again it looks for its own row and tells
    // the teacher which it was; a second Запись then agrees.
    void lostAnswerSettled_data()
    {
        // insertEnds says whether the waiting INSERT may finish after the cut. If it does, the
        // second try finds the sheet on record; if not, the second try records it and its marks
        // stay empty.
        QTest::addColumn<bool>("insertEnds");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("secondMarks");
        QTest::newRow("insert done after the cut")
            << true << QStringLiteral("запись нашлась на сервере: она сделана") << gradebook::kOnRecordText.toString();
        QTest::newRow("insert ended with its backend")
            << false << QStringLiteral("Запись на сервер не попала.") << QString();
    }

    void lostAnswerSettled()
    {
        QFETCH(bool, insertEnds);
        QFETCH(QString, told);
        QFETCH(QString, secondMarks);
        QVERIFY(load({{Records::ClassLists, classLists()}}));
        const QString teacher = reliability::teacherName(300);
        const QString go = m_basa.filePath(QStringLiteral("go-lost%1").arg(insertEnds));
        NetHelper writer(m_network->computer(0), {QStringLiteral("record"), m_basa.path(), go, teacher});
        QVERIFY(writer.waitReady());
        {
            AdminSession admin(cluster(), kDatabase);
            // SHARE mode conflicts with the lock an INSERT needs but not with reading, so the
            // writer is held while the test's own SELECTs go on. It must be taken before the go
            // file is written, or the INSERT could slip through.
            QVERIFY(admin.run(QStringLiteral("BEGIN; LOCK TABLE records IN SHARE MODE;")));
            QVERIFY(writeBytes(go, {}));
            QVERIFY(insertWaits());
            // Read while the INSERT still waits, since the waiting is what it is recognised by.
            const QString backend = query(QStringLiteral(
                "SELECT pid FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND query LIKE 'INSERT%'"));
            QProcess cut;
            // Closes the computer's sockets to the server from outside, without the helper or the
            // waiting backend taking part. The network itself stays up, so the writer can connect
            // again and look for its row.
            cut.start(QStringLiteral("ip"),
                      {QStringLiteral("netns"), QStringLiteral("exec"), m_network->computer(0), QStringLiteral("ss"),
                       QStringLiteral("-K"), QStringLiteral("dst"), kServerAddress});
            QVERIFY(cut.waitForFinished(10000));
            const QByteArray closed = cut.readAll();
            // ss lists the sockets it closed. No server address in the output means that none was
            // closed, and there is nothing to test.
            if (!closed.contains(kServerAddress.toLatin1()))
                QSKIP("the kernel cannot close a socket from outside (ss -K)");
            // Has to come before the ROLLBACK below: once the lock is free, the INSERT would go
            // through.
            if (!insertEnds)
                query(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend));
            QVERIFY(admin.run(QStringLiteral("ROLLBACK;")));
        }
        QVERIFY(writer.finishedWell());
        QVERIFY2(writer.value(QStringLiteral("message")).contains(told),
                 qPrintable(writer.value(QStringLiteral("message"))));
        const QString sheets =
            QStringLiteral("SELECT count(*) FROM records WHERE position(convert_to('|%1|', 'WIN1251') IN bytes) > 0")
                .arg(teacher);
        // The table must agree with what the teacher was told: the row is there exactly when the
        // INSERT was allowed to end.
        QCOMPARE(query(sheets), insertEnds ? QStringLiteral("1") : QStringLiteral("0"));

        const QString again = m_basa.filePath(QStringLiteral("go-again%1").arg(insertEnds));
        NetHelper second(m_network->computer(0), {QStringLiteral("record"), m_basa.path(), again, teacher});
        QVERIFY(second.waitReady());
        QVERIFY(writeBytes(again, {}));
        QVERIFY(second.finishedWell());
        QCOMPARE(second.value(QStringLiteral("marks")), secondMarks);
        // One row in both cases, either from the first try or from the second, never from both.
        QCOMPARE(query(sheets), QStringLiteral("1"));
    }

    // The computer's cable pulled while its Запись waits on the server,
    // which records it: the teacher is told within 15 s that the outcome is
    // not known, and once the cable is back a second Запись finds the sheet
    // on record.
    void partitionDuringARecord()
    {
        QVERIFY(load({{Records::ClassLists, classLists()}}));
        const QString teacher = reliability::teacherName(400);
        const QString go = m_basa.filePath(QStringLiteral("go-cut"));
        NetHelper writer(m_network->computer(0), {QStringLiteral("record"), m_basa.path(), go, teacher});
        QVERIFY(writer.waitReady());
        QElapsedTimer cutFor;
        {
            AdminSession admin(cluster(), kDatabase);
            QVERIFY(admin.run(QStringLiteral("BEGIN; LOCK TABLE records IN SHARE MODE;")));
            QVERIFY(writeBytes(go, {}));
            QVERIFY(insertWaits());
            // The cable is pulled while the INSERT waits and before the lock is released, so the
            // server's answer cannot get back to the computer. Released the other way round, the
            // answer might arrive in time.
            const auto cut = m_network->setConnected(0, false);
            QVERIFY2(!cut, qPrintable(cut.value_or(QString())));
            cutFor.start();
            QVERIFY(admin.run(QStringLiteral("ROLLBACK;")));
        }
        // Joins the computer again when a check below fails and returns early; later tests use the
        // same computer. After a full run the port is already up and setting it up once more
        // changes nothing.
        const auto heal = qScopeGuard([this] { m_network->setConnected(0, true); });
        // Waits longer than the 15 s allowed, so that a slightly late answer fails at the check
        // below, which prints the time measured.
        QVERIFY(writer.finishedWell(20000));
        const qint64 toldAfter = cutFor.elapsed();
        QVERIFY2(toldAfter <= 15000, qPrintable(QString::number(toldAfter)));
        QVERIFY2(writer.value(QStringLiteral("message"))
                     .contains(QStringLiteral("Записано ли, станет известно, когда сервер ответит")),
                 qPrintable(writer.value(QStringLiteral("message"))));
        const QString sheets =
            QStringLiteral("SELECT count(*) FROM records WHERE position(convert_to('|%1|', 'WIN1251') IN bytes) > 0")
                .arg(teacher);
        // The INSERT went through on the server although nobody on the computer heard of it.
        QCOMPARE(query(sheets), QStringLiteral("1"));

        // Done here and not left to the guard, because the second try needs the network and this
        // result is checked.
        const auto joined = m_network->setConnected(0, true);
        QVERIFY2(!joined, qPrintable(joined.value_or(QString())));
        const QString again = m_basa.filePath(QStringLiteral("go-rejoined"));
        NetHelper second(m_network->computer(0), {QStringLiteral("record"), m_basa.path(), again, teacher});
        QVERIFY(second.waitReady());
        QVERIFY(writeBytes(again, {}));
        QVERIFY(second.finishedWell());
        QCOMPARE(second.value(QStringLiteral("marks")), gradebook::kOnRecordText.toString());
        QCOMPARE(query(sheets), QStringLiteral("1"));
        qInfo("told after %lld ms", toldAfter);
    }

    // The server SIGKILLed and started again while a computer appends: every
    // record told recorded is there, every one told not recorded is not,
    // and no answer lost in a crash stays unknown.
    void serverKilledDuringAppends()
    {
        QVERIFY(load({}));
        // Far more than the 280 answers waited for below, so the writer does not run out of work
        // before it is stopped.
        constexpr int kRecords = 100000;
        NetHelper writer(m_network->computer(0),
                         {QStringLiteral("appendloop"), m_basa.path(), QStringLiteral("1"), QString::number(kRecords)});
        QVERIFY(writer.waitReady());
        const auto answers = [&writer] {
            qsizetype count = 0;
            // "busy" settles nothing about a record, so it does not count as an answer.
            for (const auto &line : writer.lines())
                count += line.second != u"busy";
            return count;
        };
        // Each kill after 40 more answers, the last 40 after the last start.
        for (int kill = 0; kill <= 6; ++kill) {
            const qsizetype before = answers();
            while (answers() < before + 40)
                QVERIFY(writer.waitForOutput());
            // Leaves the server running, as the rows are read from it afterwards.
            if (kill == 6)
                break;
            if (kill == 0) {
                // The first kill while an INSERT waits, so that its answer is lost.
                AdminSession admin(cluster(), kDatabase);
                QVERIFY(admin.run(QStringLiteral("BEGIN; LOCK TABLE records IN SHARE MODE;")));
                // The writer appends without pause, so its next INSERT runs into the lock and
                // waits there.
                QVERIFY(insertWaits());
                QVERIFY(cluster().kill());
            } else {
                // Somewhere in an append, not just after one was answered.
                QThread::usleep(QRandomGenerator::global()->bounded(20000));
                QVERIFY(cluster().kill());
            }
            QThread::msleep(200);
            QVERIFY2(cluster().start(), qPrintable(cluster().error()));
        }
        // Stopped before the table is read, so that the answers and the rows no longer move apart.
        writer.stop();

        // Each record's last outcome; a duplicate only after an unknown one.
        QHash<int, QString> outcomes;
        QHash<QString, int> counts;
        for (const auto &[index, outcome] : writer.lines()) {
            ++counts[outcome];
            // Skipped before the insert below, so that it does not overwrite an earlier "unknown"
            // the next check depends on.
            if (outcome == u"busy")
                continue;
            // A duplicate is right only if an earlier try of the same record may have got through.
            // Lines such as 57=unknown, 57=busy, 57=duplicate pass and leave "duplicate" for 57.
            if (outcome == u"duplicate")
                QCOMPARE(outcomes.value(index.toInt()), QStringLiteral("unknown"));
            outcomes.insert(index.toInt(), outcome);
        }
        QSet<QString> stored;
        const QStringList keys =
            query(QStringLiteral("SELECT convert_from(key, 'WIN1251') FROM records WHERE file = 'uhet.txt'"))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &key : keys)
            stored.insert(key);
        // The set drops repeats and the list does not, so equal sizes mean that no key is stored
        // twice.
        QCOMPARE(stored.size(), keys.size());
        // The outcomes that say the record is in the table; with any other one it must be missing.
        const QStringList written{QStringLiteral("recorded"), QStringLiteral("found"), QStringLiteral("duplicate")};
        int recorded = 0;
        int answered = 0;
        for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it) {
            const QString key = QStringLiteral("k 1 %1").arg(it.key());
            // Only the highest index may be left unknown. Indexes run from 0 without gaps, so with
            // 300 outcomes that is 299.
            if (it.value() == u"unknown" && it.key() == outcomes.size() - 1)
                continue; // the last one, stopped before it was tried again
            QVERIFY2(it.value() != u"unknown", qPrintable(key));
            // Checks both directions: a record told written must be stored, and one told not
            // written must not be.
            QCOMPARE(stored.contains(key), written.contains(it.value()));
            recorded += written.contains(it.value());
            ++answered;
        }
        // The last append may have been cut short by the stop, answered or not.
        QVERIFY(keys.size() == recorded || keys.size() == recorded + 1);
        QVERIFY(answered >= 7 * 40);
        // Makes sure that a kill really cost the writer an answer. Without one the run would have
        // passed without testing that case.
        QVERIFY(counts.value(QStringLiteral("notfound")) + counts.value(QStringLiteral("unknown")) > 0);
        qInfo() << counts;
    }
};

// QProcess and the timers need an application object, but no window system.
QTEST_GUILESS_MAIN(TestNetns)
#include "test_netns.moc"
