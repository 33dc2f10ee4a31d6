// The warning box with a server's own words under its details, and the
// start-up check that gives them; a box without them as ever.
#include "common/storechoice.h"
#include "common/warningbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A server store that cannot be reached for `detail`.
class UnreachableStore final : public store::RecordStore
{
public:
    // Every call below answers with this one error, so the outcome does not depend on which of
    // them the start-up check makes.
    explicit UnreachableStore(QString detail)
        : m_error{store::StoreError::Kind::Unreachable, u"srv:5432"_s, std::move(detail), true}
    {}
    store::ReadResult read(store::Records) const override { return {{}, m_error}; }
    std::optional<store::StoreError> unreachable() const override { return m_error; }
    // No write is handed out, only the error.
    store::WriteStart beginWrite(int) const override { return {nullptr, m_error, std::nullopt}; }

private:
    store::StoreError m_error;
};

struct SeenBox
{
    QString text;
    QString details;
};

// The next box shown, closed as soon as it is seen.
class BoxWatch final : public QObject
{
public:
    // Looks for a modal box every 5 ms. The timer also fires inside the event loop of
    // QMessageBox::exec(), which would otherwise wait for a user and hold the test up.
    BoxWatch()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Read before done(): closing ends exec(), and the box may be gone right after.
            m_seen.append({box->text(), box->detailedText()});
            box->done(QMessageBox::Ok);
        });
        m_timer.start(5);
    }
    QList<SeenBox> m_seen;

private:
    QTimer m_timer;
};

} // namespace

class TestWarningBox final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void detailsUnderTheBox_data()
    {
        QTest::addColumn<QString>("details");
        // Without details the box has to report an empty detailed text.
        QTest::newRow("none") << QString();
        QTest::newRow("the server's words") << u"FATAL:  database \"x\" does not exist"_s;
    }

    void detailsUnderTheBox()
    {
        QFETCH(QString, details);
        BoxWatch watch;
        // Returns only once BoxWatch has closed the box, so the count can be compared at once,
        // without waiting.
        common::showWarning(nullptr, u"Текст"_s, details);
        QCOMPARE(watch.m_seen.size(), 1);
        QCOMPARE(watch.m_seen[0].text, u"Текст"_s);
        QCOMPARE(watch.m_seen[0].details, details);
    }

    // The start-up check of a server that refuses: Russian in the box, the
    // server's words under its details.
    void startupCheckGivesTheDetails()
    {
        const QString refused = u"connection to server at \"srv\", port 5432 failed: Connection refused"_s;
        const store::OpenedStore opened{std::make_shared<const UnreachableStore>(refused), std::nullopt};
        QWidget window;
        BoxWatch watch;
        // The answer comes back first and the box later from the event loop, hence the
        // QTRY_COMPARE that follows.
        QVERIFY(!common::checkStore(&window, opened, store::DataAccess::Read));
        QTRY_COMPARE(watch.m_seen.size(), 1);
        QVERIFY2(watch.m_seen[0].text.contains(u"Сервер не принимает соединений"_s), qPrintable(watch.m_seen[0].text));
        // The server's English words belong under the details only and must not leak into the main
        // text.
        QVERIFY(!watch.m_seen[0].text.contains(u"Connection refused"_s));
        QCOMPARE(watch.m_seen[0].details, refused);
    }

    void passwordPromptNamesTheLogin_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("text");
        const QString asked = u"Пароль пользователя «ivanova» для базы данных «school» на сервере srv:5432:"_s;
        QTest::newRow("first") << false << asked;
        // After a refusal the same question is asked again, with one more sentence and a line
        // break before it.
        QTest::newRow("after a wrong one") << true << u"Пароль не подошёл, введите его ещё раз.\n"_s + asked;
    }

    void passwordPromptNamesTheLogin()
    {
        QFETCH(bool, refused);
        QFETCH(QString, text);
        // Tests the wording alone; no prompt is opened.
        QCOMPARE(common::passwordPromptText({u"srv:5432"_s, u"ivanova"_s, u"school"_s, refused}), text);
    }
};

QTEST_MAIN(TestWarningBox)
#include "test_warningbox.moc"
