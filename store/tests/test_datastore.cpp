#include "store/codepage1251.h"
#include "store/datastore.h"
#include "tests/support/testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using store::DataStore;
using store::StoreError;

class TestDataStore final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
    }

    void pathIsInsideTheDataDirectory()
    {
        const DataStore store(m_dir->path());
        QCOMPARE(store.dataFilePath(store::kGradeBookFile), m_dir->path() + QStringLiteral("/uhet.txt"));
    }

    void missingFileReadsEmpty()
    {
        const store::ReadResult result = DataStore(m_dir->path()).readWholeFile(store::kClassListFile);
        QVERIFY(!result.error);
        QVERIFY(result.bytes.isEmpty());
    }

    void readKeepsEveryByte()
    {
        // Lone CR inside a record, a last line without CR LF: n bytes, n characters.
        const QByteArray bytes =
            QByteArray("2011-2012|A|B|2\\0701545\r2\\0702\r") + *cp1251::encode(u"окончание") + "|\r\n\r\nlast";
        QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("uhet.txt")), bytes));
        const store::ReadResult result = DataStore(m_dir->path()).readWholeFile(store::kGradeBookFile);
        QVERIFY(!result.error);
        QCOMPARE(result.bytes, bytes);
        QCOMPARE(cp1251::decode(result.bytes).size(), bytes.size());
    }

    void appendCreatesAndEndsEveryLine()
    {
        const DataStore store(m_dir->path());
        QVERIFY(!store.appendLine(store::kGradeBookCopyFile, u""));
        QVERIFY(!store.appendLine(store::kGradeBookCopyFile, u"окончание|"));
        QCOMPARE(fileBytes(store.dataFilePath(store::kGradeBookCopyFile)),
                 QByteArray("\r\n") + *cp1251::encode(u"окончание|") + "\r\n");
    }

    void appendFollowsALastLineWithoutLineEnd()
    {
        const DataStore store(m_dir->path());
        QVERIFY(writeBytes(store.dataFilePath(store::kClassListFile), "|typed by hand"));
        QVERIFY(!store.appendLine(store::kClassListFile, u"|next"));
        QCOMPARE(fileBytes(store.dataFilePath(store::kClassListFile)), QByteArray("|typed by hand|next\r\n"));
    }

    void unrepresentableCharacterWritesNothing()
    {
        const DataStore store(m_dir->path());
        const auto error = store.appendLine(store::kClassListFile, u"Jos\u00E9");
        QVERIFY(error);
        QCOMPARE(error->kind, StoreError::Kind::Unrepresentable);
        QCOMPARE(error->detail, QStringLiteral("\u00E9"));
        QVERIFY(error->message().contains(QStringLiteral("spisok.txt")));
        QVERIFY(!QFile::exists(store.dataFilePath(store::kClassListFile)));

        // A surrogate pair is one character, named whole.
        const auto pair = store.appendLine(store::kClassListFile, u"Ва\U0001D400я");
        QVERIFY(pair);
        QCOMPARE(pair->detail, QStringLiteral("\U0001D400"));
        QVERIFY2(pair->message().startsWith(QStringLiteral("Символ «\U0001D400» (U+1D400) нельзя сохранить")),
                 qPrintable(pair->message()));
        QVERIFY(!QFile::exists(store.dataFilePath(store::kClassListFile)));
    }

    void missingDirectoryIsReported()
    {
        const DataStore store(m_dir->filePath(QStringLiteral("basa/copi")));
        QCOMPARE(store.readWholeFile(store::kGradeBookFile).error->kind, StoreError::Kind::MissingDirectory);
        QCOMPARE(store.appendLine(store::kGradeBookFile, u"x")->kind, StoreError::Kind::MissingDirectory);
        QCOMPARE(store.copyFile(store::kGradeBookFile, store::kGradeBookCopyFile)->kind,
                 StoreError::Kind::MissingDirectory);
        QVERIFY(store.readWholeFile(store::kGradeBookFile).error->message().contains(QStringLiteral("basa")));
        QVERIFY(!QDir(m_dir->filePath(QStringLiteral("basa"))).exists());
    }

    void directoryInPlaceOfAFile()
    {
        const DataStore store(m_dir->path());
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("uhet.txt")));
        QCOMPARE(store.readWholeFile(store::kGradeBookFile).error->kind, StoreError::Kind::ReadFailed);
        QCOMPARE(store.appendLine(store::kGradeBookFile, u"x")->kind, StoreError::Kind::WriteFailed);
        QCOMPARE(store.copyFile(store::kClassListFile, store::kGradeBookFile)->kind, StoreError::Kind::WriteFailed);
    }

    void copyReplacesTheTargetWhole()
    {
        const DataStore store(m_dir->path());
        QVERIFY(writeBytes(store.dataFilePath(store::kGradeBookFile), "a\r\nb\r\n"));
        QVERIFY(writeBytes(store.dataFilePath(store::kGradeBookCopyFile), "old and longer\r\n\r\n\r\n"));
        QVERIFY(!store.copyFile(store::kGradeBookFile, store::kGradeBookCopyFile));
        QCOMPARE(fileBytes(store.dataFilePath(store::kGradeBookCopyFile)), QByteArray("a\r\nb\r\n"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2); // no temporary left behind
    }

    void readOnlyDirectoryRefusesAndKeepsFiles()
    {
        Tmpfs disk(m_dir->filePath(QStringLiteral("ro")), 64);
        if (!disk.mounted())
            QSKIP("mounting a tmpfs is not permitted here");
        const DataStore store(disk.path());
        QVERIFY(writeBytes(store.dataFilePath(store::kGradeBookFile), "kept\r\n"));
        const bool remounted = disk.remountReadOnly();
        if (remounted) {
            QCOMPARE(store.appendLine(store::kGradeBookFile, u"x")->kind, StoreError::Kind::WriteFailed);
            QCOMPARE(store.appendLine(store::kGradeBookCopyFile, u"x")->kind, StoreError::Kind::WriteFailed);
            QCOMPARE(store.copyFile(store::kGradeBookFile, store::kGradeBookCopyFile)->kind,
                     StoreError::Kind::WriteFailed);
            QCOMPARE(store.readWholeFile(store::kGradeBookFile).bytes, QByteArray("kept\r\n"));
            QVERIFY(!QFile::exists(store.dataFilePath(store::kGradeBookCopyFile)));
        }
        QVERIFY(remounted);
    }

    void fullDiskLeavesNoPartialRecord()
    {
        Tmpfs disk(m_dir->filePath(QStringLiteral("full")), 16);
        if (!disk.mounted())
            QSKIP("mounting a tmpfs is not permitted here");
        const DataStore store(disk.path());
        QVERIFY(writeBytes(store.dataFilePath(store::kGradeBookFile), "first\r\n"));
        QVERIFY(writeBytes(store.dataFilePath(store::kGradeBookCopyFile), "old\r\n"));
        disk.fill();
        const auto error = store.appendLine(store::kGradeBookFile, QString(8192, QLatin1Char('5')));
        QVERIFY(error);
        QCOMPARE(error->kind, StoreError::Kind::WriteFailed);
        QVERIFY(error->message().contains(QStringLiteral("uhet.txt")));
        QCOMPARE(fileBytes(store.dataFilePath(store::kGradeBookFile)), QByteArray("first\r\n"));
        // The copy cannot be made either: the old one stays whole.
        disk.fill();
        const auto copyError = store.copyFile(store::kGradeBookFile, store::kGradeBookCopyFile);
        QVERIFY(copyError);
        QCOMPARE(fileBytes(store.dataFilePath(store::kGradeBookCopyFile)), QByteArray("old\r\n"));
    }

    void lockIsExclusive()
    {
        const DataStore store(m_dir->path());
        store::WriteLock first(store);
        QVERIFY(!first.acquire(0));
        store::WriteLock second(store);
        const auto busy = second.acquire(50);
        QVERIFY(busy);
        QCOMPARE(busy->kind, StoreError::Kind::Busy);
    }

    // A program killed between creating the lock file and writing its id
    // into it leaves the file empty: a writer a second later takes it over,
    // while a fresh empty file may still be a writer filling it in.
    void emptyLockLeftOverIsTakenOver()
    {
        const DataStore store(m_dir->path());
        const QString path = store.dataFilePath(u"zapis.lock");
        QVERIFY(writeBytes(path, QByteArray()));
        store::WriteLock early(store);
        const auto busy = early.acquire(0);
        QVERIFY(busy);
        QCOMPARE(busy->kind, StoreError::Kind::Busy);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime));
        file.close();
        store::WriteLock later(store);
        QVERIFY(!later.acquire(0));
        QVERIFY(QFileInfo(path).size() > 0);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_APPLESS_MAIN(TestDataStore)
#include "test_datastore.moc"
