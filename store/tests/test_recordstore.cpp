// The record store's interface through the folder store: the cases every
// store meets, gradebook's copy of the grade book kept at every write, the
// lock held as long as the session, and failed writes that leave every file
// as it was.
#include "store/folderstore.h"
#include "store/tests/recordstorecontract.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using store::Records;
using store::StoreError;
using namespace recordstorecases;

namespace {

const QStringList kFiles = {u"spisok.txt"_s, u"uhet.txt"_s, u"uhet1.txt"_s, u"zhurnal.txt"_s};

QString file(const QTemporaryDir &dir, Records records)
{
    return dir.filePath(store::FolderStore::fileName(records).toString());
}

} // namespace

class TestRecordStore final : public RecordStoreContract
{
    Q_OBJECT

    std::vector<std::unique_ptr<QTemporaryDir>> m_folders;

    const QTemporaryDir &folder() const { return *m_folders.back(); }

protected:
    std::unique_ptr<store::RecordStore> holding(const Texts &texts) override
    {
        m_folders.push_back(std::make_unique<QTemporaryDir>());
        for (const auto &[records, text] : texts) {
            if (!writeBytes(file(folder(), records), text))
                return nullptr;
        }
        return std::make_unique<store::FolderStore>(folder().path());
    }

    QByteArray journal() override { return fileBytes(folder().filePath(u"zhurnal.txt"_s), {}); }

    std::unique_ptr<store::RecordStore> unreachableStore() override
    {
        m_folders.push_back(std::make_unique<QTemporaryDir>());
        return std::make_unique<store::FolderStore>(folder().filePath(u"нет такой"_s));
    }

    StoreError::Kind unreachableKind() const override { return StoreError::Kind::MissingDirectory; }
    // A sheet's key is looked for in the copy first.
    QString duplicatePlace(Records records) const override
    {
        return records == Records::GradeBook ? u"uhet1.txt"_s : store::FolderStore::fileName(records).toString();
    }
    bool namesFiles() const override { return true; }

private Q_SLOTS:
    void cleanup() { m_folders.clear(); }

    // An attempt at a sheet leaves an empty line in uhet1.txt, and a sheet
    // appended makes it a copy of the grade book again; a list leaves it be.
    void appendKeepsTheCopy_data() { appendOncePerKeyData(); }

    void appendKeepsTheCopy()
    {
        QFETCH(Records, records);
        QFETCH(QString, key);
        QFETCH(QString, record);
        QFETCH(QString, again);

        const auto folderStore = holding({{Records::ClassLists, kLists}, {Records::GradeBook, kBook}});
        const QString copy = folder().filePath(u"uhet1.txt"_s);
        const bool sheet = records == Records::GradeBook;
        const store::WriteStart write = folderStore->beginWrite(0);
        QVERIFY(write.session);
        QVERIFY(!write.session->beginAppend(records));
        QCOMPARE(fileBytes(copy), sheet ? QByteArray("\r\n") : QByteArray("<missing>"));
        QVERIFY(!write.session->append({records, key, record}).error);
        QCOMPARE(fileBytes(copy), sheet ? fileBytes(file(folder(), Records::GradeBook)) : QByteArray("<missing>"));
        QVERIFY(!write.session->beginAppend(records));
        QCOMPARE(write.session->append({records, key, again}).error->kind, StoreError::Kind::Duplicate);
        QCOMPARE(fileBytes(copy), sheet ? kBook + cp(record) + "\r\n\r\n" : QByteArray("<missing>"));
        QVERIFY(!QFile::exists(folder().filePath(u"zhurnal.txt"_s)));
    }

    // A change of the grade book is copied to uhet1.txt; a refused one and
    // a change of the lists leave it be.
    void changeKeepsTheCopy_data() { changeData(); }

    void changeKeepsTheCopy()
    {
        QFETCH(Records, records);
        QFETCH(QByteArray, text);
        QFETCH(QString, read);
        QFETCH(QByteArray, meanwhile);
        QFETCH(std::optional<QString>, replacement);
        QFETCH(QByteArray, after);

        auto folderStore = holding({{records, text}});
        const std::optional<ReadRecord> found = readRecord(*folderStore, records, read);
        QVERIFY(found);
        if (!meanwhile.isEmpty())
            folderStore = holding({{records, meanwhile}});
        const store::WriteStart write = folderStore->beginWrite(0);
        QVERIFY(write.session);
        const store::WriteResult result = write.session->change(correctionOf(records, *found, replacement));
        QCOMPARE(result.error.has_value(), after.isEmpty());
        const bool copied = records == Records::GradeBook && !after.isEmpty();
        QCOMPARE(fileBytes(folder().filePath(u"uhet1.txt"_s)), copied ? after : QByteArray("<missing>"));
    }

    // No other writer while a session is open, in this program or another;
    // the next takes the lock once it is closed.
    void sessionHoldsTheLock()
    {
        QTemporaryDir dir;
        const store::FolderStore folder(dir.path());
        // Not const, unlike the second, because its session is closed by hand below.
        store::WriteStart first = folder.beginWrite(0);
        QVERIFY(first.session);
        const store::WriteStart second = folder.beginWrite(0);
        QVERIFY(!second.session);
        // A held lock is reported as Busy and names the lock file, so it can be told from a write
        // that failed.
        QCOMPARE(second.error->kind, StoreError::Kind::Busy);
        QVERIFY(second.error->path.endsWith(u"zapis.lock"));
        first.session.reset();
        // The new session is a temporary and closes at the end of the statement.
        QVERIFY(folder.beginWrite(0).session);
    }

    // A write the disk refuses: an error naming the file, and every file of
    // the folder as it was, but for the journal of a change that failed
    // after its entry: the entry stands there, noted as not done.
    void failedWriteKeepsTheFiles_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("read"); // the quarter of the sheet changed
        QTest::addColumn<std::optional<QString>>("replacement");
        QTest::addColumn<QString>("names");
        QTest::addColumn<bool>("noted"); // the journal holds the change's entry and its note

        const QString small = u"2011-2012|Учитель А|История|2\\07015\rокончание|"_s;
        const QString big(8192, u'5');
        QTest::newRow("an append on a full disk")
            << u"append"_s << QString() << std::optional<QString>(big) << u"uhet.txt"_s << false;
        QTest::newRow("a correction on a full disk")
            << u"change"_s << u"2"_s << std::optional<QString>(small) << u"uhet.txt"_s << true;
        QTest::newRow("a removal on a full disk")
            << u"change"_s << u"2"_s << std::optional<QString>() << u"uhet.txt"_s << true;
        // An entry longer than the journal's page has room for.
        QTest::newRow("a correction whose journal is refused")
            << u"change"_s << u"2"_s << std::optional<QString>(big) << u"zhurnal.txt"_s << false;
        QTest::newRow("a removal whose journal is refused")
            << u"change"_s << u"3"_s << std::optional<QString>() << u"zhurnal.txt"_s << false;
        QTest::newRow("a session in a read-only folder")
            << u"session"_s << QString() << std::optional<QString>() << u"zapis.lock"_s << false;
    }

    void failedWriteKeepsTheFiles()
    {
        QFETCH(QString, write);
        QFETCH(QString, read);
        QFETCH(std::optional<QString>, replacement);
        QFETCH(QString, names);
        QFETCH(bool, noted);

        QTemporaryDir tmp;
        Tmpfs disk(tmp.filePath(u"disk"_s), 64);
        if (!disk.mounted())
            QSKIP("mounting a tmpfs is not permitted here");
        // More than a page of sheets: a new grade book needs pages the full disk has not.
        QByteArray book;
        for (int n = 0; book.size() < 6000; ++n)
            book += cp(u"2010-2011|Учитель %1|История|1\\07015\rокончание|\r\n"_s.arg(n));
        book += cp(u"2011-2012|Учитель А|История|3\\0701"_s + QString(5000, u'4') + u"\rокончание|\r\n"_s);
        book += kSecondSheet;
        QVERIFY(writeBytes(disk.filePath(u"spisok.txt"_s), kLists));
        QVERIFY(writeBytes(disk.filePath(u"uhet.txt"_s), book));
        QVERIFY(writeBytes(disk.filePath(u"uhet1.txt"_s), book));
        QVERIFY(writeBytes(disk.filePath(u"zhurnal.txt"_s), "\r\n"));
        QList<QByteArray> before;
        for (const QString &name : kFiles)
            before.append(fileBytes(disk.filePath(name)));

        const store::FolderStore folder(disk.path());
        std::optional<StoreError> error;
        std::optional<store::JournalEntry> entry;
        if (write == u"session") {
            QVERIFY(disk.remountReadOnly());
            const store::WriteStart refused = folder.beginWrite(0);
            QVERIFY(!refused.session);
            error = refused.error;
        } else {
            const std::optional<ReadRecord> found =
                write == u"change" ? readRecord(folder, Records::GradeBook, read) : ReadRecord{};
            QVERIFY(found);
            const store::WriteStart session = folder.beginWrite(0);
            QVERIFY(session.session);
            disk.fill();
            if (write == u"append") {
                error = session.session->append({Records::GradeBook, u"2012-2013|"_s, *replacement}).error;
            } else {
                const store::WriteResult changed =
                    session.session->change(correctionOf(Records::GradeBook, *found, replacement));
                QCOMPARE(changed.journalFailed, !noted);
                error = changed.error;
                if (noted) {
                    const QByteArray journal = fileBytes(disk.filePath(u"zhurnal.txt"_s));
                    entry = entryWritten(QByteArrayView(journal).sliced(before.last().size()), Records::GradeBook,
                                         kSecondSheet,
                                         replacement ? std::optional<QByteArray>(cp(*replacement)) : std::nullopt);
                }
            }
        }
        QVERIFY(error);
        QCOMPARE(error->kind, StoreError::Kind::WriteFailed);
        QVERIFY2(error->message().contains(names), qPrintable(error->message()));
        if (entry) {
            before.last() += journalOf(*entry, Records::GradeBook)
                + store::journalFailureText(*entry, error->message().simplified()) + "\r\n";
        }
        for (qsizetype i = 0; i < kFiles.size(); ++i)
            QCOMPARE(fileBytes(disk.filePath(kFiles[i])), before[i]);
        QCOMPARE(QDir(disk.path()).entryList({u"*.txt.*"_s}, QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestRecordStore)
#include "test_recordstore.moc"
