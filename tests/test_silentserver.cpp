// A computer cut off from the server: the server's port takes the
// connection but never answers, as a server behind a dead link leaves a
// connect unanswered. A program's start waits out one connect, not one
// per read, and a later press tries the server again.
#include "common/storechoice.h"
#include "gradebook/gradebookwindow.h"
#include "roster/rosterwindow.h"
#include "store/server/serverstore.h"
#include "tests/support/loopbackports.h"
#include "tests/support/messageboxes.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One connect's wait, as the store's connects take it.
constexpr int kConnectMs = 5000;

using Start = std::function<std::unique_ptr<QWidget>(std::shared_ptr<const store::RecordStore>)>;

} // namespace

Q_DECLARE_METATYPE(Start)

class TestSilentServer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // main(): the window made, the store checked, the window shown and the
    // warning told.
    void startWaitsOneConnect_data()
    {
        QTest::addColumn<Start>("start");
        QTest::addColumn<QList<QStringView>>("written");
        QTest::newRow("roster") << Start([](std::shared_ptr<const store::RecordStore> records) {
            return std::unique_ptr<QWidget>(std::make_unique<roster::RosterWindow>(std::move(records)));
        }) << QList<QStringView>{store::kClassListFile, store::kJournalFile};
        QTest::newRow("gradebook") << Start([](std::shared_ptr<const store::RecordStore> records) {
            return std::unique_ptr<QWidget>(std::make_unique<gradebook::GradebookWindow>(std::move(records)));
        }) << QList<QStringView>{store::kGradeBookFile, store::kGradeBookCopyFile, store::kJournalFile};
    }
    void startWaitsOneConnect()
    {
        QFETCH(Start, start);
        QFETCH(QList<QStringView>, written);
        const SilentPort silent;
        QVERIFY(silent.port() > 0);
        const auto server = std::make_shared<store::server::ServerStore>(
            store::server::ServerSettings{u"127.0.0.1"_s, silent.port(), u"school"_s, u"ivanova"_s});
        MessageBoxCatcher boxes;

        QElapsedTimer started;
        started.start();
        const std::unique_ptr<QWidget> window = start(server);
        QVERIFY(!common::checkStore(window.get(), store::OpenedStore{server, std::nullopt}, store::DataAccess::Write,
                                    written));
        window->show();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.seen().size(), 1, kConnectMs);
        const qint64 shownAfter = started.elapsed();
        QVERIFY2(shownAfter < kConnectMs + 2000, qPrintable(QString::number(shownAfter)));
        QVERIFY2(boxes.seen().first().contains(server->where()), qPrintable(boxes.seen().first()));
        QVERIFY(boxes.oddBoxes().isEmpty());

        // Past the start, the server is asked again.
        QTest::qWait(3500);
        QElapsedTimer again;
        again.start();
        QVERIFY(server->unreachable());
        QVERIFY2(again.elapsed() >= kConnectMs - 500, qPrintable(QString::number(again.elapsed())));
    }
};

QTEST_MAIN(TestSilentServer)
#include "test_silentserver.moc"
