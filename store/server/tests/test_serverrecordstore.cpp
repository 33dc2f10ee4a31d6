// The cases every record store meets, through the server store against a
// PostgreSQL server the test starts.
#include "store/server/serverstore.h"
#include "store/tests/recordstorecontract.h"
#include "tests/support/loopbackports.h"
#include "tests/support/schooldatabase.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Fits the cases inherited from RecordStoreContract to the server store: the overrides hand them a
// store holding given texts, a store that cannot be reached, and the error kind and wording to
// expect. Those that need a database share one SchoolDatabase, which initTestCase has to make
// before they are called.
class TestServerRecordStore final : public RecordStoreContract
{
    Q_OBJECT

    std::unique_ptr<SchoolDatabase> m_school;

protected:
    std::unique_ptr<store::RecordStore> holding(const Texts &texts) override
    {
        // Null tells the caller that the texts did not load, so no case runs on other contents.
        if (!m_school->load(texts))
            return nullptr;
        return std::make_unique<store::server::ServerStore>(m_school->settings());
    }

    QByteArray journal() override { return m_school->journal(); }

    std::unique_ptr<store::RecordStore> unreachableStore() override
    {
        store::server::ServerSettings settings = m_school->settings();
        // Only the port differs from the working settings, so the connect fails for want of a
        // listener.
        settings.port = closedPort();
        return std::make_unique<store::server::ServerStore>(settings);
    }

    store::StoreError::Kind unreachableKind() const override { return store::StoreError::Kind::Unreachable; }
    // The server is named, no file.
    QString duplicatePlace(store::Records) const override
    {
        return u"сервере школы "_s + store::server::connectionParams(m_school->settings()).where;
    }
    bool namesFiles() const override { return false; }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip or a failure in initTestCase keeps the cases from running, so m_school is never
        // used before it is ready.
        m_school = std::make_unique<SchoolDatabase>();
        if (!m_school->skipReason().isEmpty())
            QSKIP(qPrintable(m_school->skipReason()));
        QVERIFY2(m_school->ready(), qPrintable(m_school->error()));
    }
};

QTEST_GUILESS_MAIN(TestServerRecordStore)
#include "test_serverrecordstore.moc"
