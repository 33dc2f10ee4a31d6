/*
 * Runs the data folder's reads, appends, copies, in-place replacements and write lock against real
 * files and checks the exact bytes left on disk. init() swaps in a new empty temporary folder
 * before each test function and each data row, so no case sees another's files. The store's calls
 * return an optional error: "!store.appendLine(...)" asserts success, and a refusal is judged
 * mostly by its kind and message. The full-disk and read-only cases need a mounted tmpfs and are
 * skipped without one.
 */
#include "store/codepage1251.h"
#include "store/datastore.h"
#include "tests/support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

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
        // An absent file in an existing folder counts as empty, not as an error; an absent folder
        // is an error, as missingDirectoryIsReported() checks.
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
        // Code page 1251 keeps one byte a character, so a byte offset is also a character offset:
        // "окончание" takes 9 bytes here, where UTF-8 would take 18.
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
        // The line end goes after the new text and none is put before it, so the text joins the
        // unfinished line: 14 bytes, then "|next" and CR LF.
        QVERIFY(!store.appendLine(store::kClassListFile, u"|next"));
        QCOMPARE(fileBytes(store.dataFilePath(store::kClassListFile)), QByteArray("|typed by hand|next\r\n"));
    }

    void unrepresentableCharacterWritesNothing()
    {
        const DataStore store(m_dir->path());
        // é has no byte in code page 1251. The text has to be encoded before the file is created,
        // or the existence check below would find an empty file or a stray "Jos".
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
        // After a read, an append and a copy not even the parent folder has been made: a mistyped
        // path is reported and does not become a new, empty data folder.
        QVERIFY(!QDir(m_dir->filePath(QStringLiteral("basa"))).exists());
    }

    void directoryInPlaceOfAFile()
    {
        const DataStore store(m_dir->path());
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("uhet.txt")));
        QCOMPARE(store.readWholeFile(store::kGradeBookFile).error->kind, StoreError::Kind::ReadFailed);
        QCOMPARE(store.appendLine(store::kGradeBookFile, u"x")->kind, StoreError::Kind::WriteFailed);
        // The source, spisok.txt, does not exist here, and the expected kind is still that of a
        // target that cannot be written.
        QCOMPARE(store.copyFile(store::kClassListFile, store::kGradeBookFile)->kind, StoreError::Kind::WriteFailed);
    }

    // A killed copy may leave its temporary ("uhet1.txt." and six letters or
    // digits) behind: the next copy removes it, and nothing else.
    void copyReplacesTheTargetWhole()
    {
        const DataStore store(m_dir->path());
        QVERIFY(writeBytes(store.dataFilePath(store::kGradeBookFile), "a\r\nb\r\n"));
        // The old copy has 20 bytes and the new one 6, so writing over it without cutting the file
        // would leave 14 old bytes at the end.
        QVERIFY(writeBytes(store.dataFilePath(store::kGradeBookCopyFile), "old and longer\r\n\r\n\r\n"));
        const QStringList leftovers{"uhet1.txt.aBcDeF", "uhet1.txt.Zx0qWe"};
        // Each name misses the temporary's pattern in one way: three characters, seven characters,
        // the other file's name, a hyphen among the six.
        const QStringList others{"uhet1.txt.bak", "uhet1.txt.abcdefg", "uhet.txt.aBcDeF", "uhet1.txt.ab-def"};
        for (const QString &name : leftovers + others)
            QVERIFY(writeBytes(m_dir->filePath(name), "a\r\n"));
        QVERIFY(!store.copyFile(store::kGradeBookFile, store::kGradeBookCopyFile));
        QCOMPARE(fileBytes(store.dataFilePath(store::kGradeBookCopyFile)), QByteArray("a\r\nb\r\n"));
        QStringList expected = QStringList{"uhet.txt", "uhet1.txt"} + others;
        expected.sort();
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files, QDir::Name), expected);
    }

    // A reader holding the copy open for a moment: the copy replaces it all
    // the same (on Windows, where the rename waits for the reader, by trying
    // again). Held open for good, the copy fails there and the old one stays.
    void copyWhileTheTargetIsOpen()
    {
        const DataStore store(m_dir->path());
        const QString target = store.dataFilePath(store::kGradeBookCopyFile);
        QVERIFY(writeBytes(store.dataFilePath(store::kGradeBookFile), "new\r\n"));
        QVERIFY(writeBytes(target, "old\r\n"));
        auto reader = std::make_unique<QFile>(target);
        QVERIFY(reader->open(QIODevice::ReadOnly));
        // The lambda holds reader by reference, so the pointer must not change before join(). No
        // check that can return may stand between here and join() either: destroying a std::thread
        // that is still joinable terminates the program.
        std::thread closer([&reader] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            reader->close();
        });
        const auto error = store.copyFile(store::kGradeBookFile, store::kGradeBookCopyFile);
        closer.join();
        QVERIFY2(!error, error ? qPrintable(error->message()) : "");
        QCOMPARE(fileBytes(target), QByteArray("new\r\n"));
#ifdef Q_OS_WIN
        QVERIFY(reader->open(QIODevice::ReadOnly));
        QVERIFY(writeBytes(store.dataFilePath(store::kGradeBookFile), "newer\r\n"));
        QElapsedTimer waited;
        waited.start();
        const auto refused = store.copyFile(store::kGradeBookFile, store::kGradeBookCopyFile);
        // The copy has to keep trying for at least 1.5 seconds before it gives up, which leaves
        // ample room for the 300 ms reader above.
        QVERIFY(waited.elapsed() >= 1500);
        QVERIFY(refused);
        QCOMPARE(refused->kind, StoreError::Kind::WriteFailed);
        reader->close();
        QCOMPARE(fileBytes(target), QByteArray("new\r\n"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
#endif
    }

    // A record replaced in place: only its bytes change, the file keeps its
    // mode and group, and no temporary stays behind. Bytes that no longer
    // stand where they were read change nothing.
    void replaceBytesChangesOnlyTheRecord_data()
    {
        // Positions count bytes in the text that the test writes: "1|A|5" and its CR LF fill 0 to
        // 6, "2|B|545" starts at 7, "3|C|4" at 16, and the file ends at 23.
        QTest::addColumn<qsizetype>("position");
        QTest::addColumn<QByteArray>("oldBytes");
        QTest::addColumn<QByteArray>("newBytes");
        QTest::addColumn<QByteArray>("after"); // empty: refused as Changed

        QTest::newRow("longer") << qsizetype(7) << QByteArray("2|B|545") << QByteArray("2|B|5455")
                                << QByteArray("1|A|5\r\n2|B|5455\r\n3|C|4\r\n");
        QTest::newRow("shorter") << qsizetype(7) << QByteArray("2|B|545") << QByteArray("2|B|")
                                 << QByteArray("1|A|5\r\n2|B|\r\n3|C|4\r\n");
        // Without the CR LF among the old bytes, an empty line would stay in the record's place.
        QTest::newRow("removed with its line end")
            << qsizetype(7) << QByteArray("2|B|545\r\n") << QByteArray() << QByteArray("1|A|5\r\n3|C|4\r\n");
        QTest::newRow("the last record") << qsizetype(16) << QByteArray("3|C|4") << QByteArray("3|C|44")
                                         << QByteArray("1|A|5\r\n2|B|545\r\n3|C|44\r\n");
        QTest::newRow("changed meanwhile")
            << qsizetype(7) << QByteArray("2|B|544") << QByteArray("2|B|5") << QByteArray();
        // The record still stands at 7; at 6 is the LF before it. The old bytes are compared at
        // the given position only, not searched for nearby.
        QTest::newRow("moved meanwhile") << qsizetype(6) << QByteArray("2|B|545") << QByteArray("2|B|5")
                                         << QByteArray();
        // 20 and 5 more bytes reach 25, beyond the file's 23, so the comparison has to mind the
        // end.
        QTest::newRow("past the end") << qsizetype(20) << QByteArray("3|C|4") << QByteArray("3|C|5") << QByteArray();
    }

    void replaceBytesChangesOnlyTheRecord()
    {
        QFETCH(qsizetype, position);
        QFETCH(QByteArray, oldBytes);
        QFETCH(QByteArray, newBytes);
        QFETCH(QByteArray, after);

        const DataStore store(m_dir->path());
        const QString path = store.dataFilePath(store::kGradeBookFile);
        const QByteArray before = "1|A|5\r\n2|B|545\r\n3|C|4\r\n";
        QVERIFY(writeBytes(path, before));
#ifdef Q_OS_UNIX
        // A group of its own and a mode the program would not give a new file.
        QVERIFY(::chown(QFile::encodeName(path).constData(), uid_t(-1), gid_t(4321)) == 0);
        QVERIFY(QFile::setPermissions(
            path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup));
#endif
        const auto error = store.replaceBytes(store::kGradeBookFile, position, oldBytes, newBytes);
        // No accepted row leaves the file empty, so an empty value is free to mean refusal.
        if (after.isEmpty()) {
            QVERIFY(error);
            QCOMPARE(error->kind, StoreError::Kind::Changed);
            QVERIFY(error->message().contains(QStringLiteral("uhet.txt")));
            QCOMPARE(fileBytes(path), before);
        } else {
            QVERIFY2(!error, qPrintable(error ? error->message() : QString()));
            QCOMPARE(fileBytes(path), after);
        }
#ifdef Q_OS_UNIX
#ifdef Q_OS_UNIX
        // stat() goes by path after the call, so it sees whatever file now has that name, even a
        // new one put in its place. Refused rows are held to the same group and mode.
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_gid, gid_t(4321));
        QCOMPARE(info.st_mode & 07777, mode_t(0660));
#endif
#endif
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("uhet.txt")});
    }

    void readOnlyDirectoryRefusesAndKeepsFiles()
    {
        // A read-only mount refuses writes even to root, whom the folder's permission bits would
        // not stop.
        Tmpfs disk(m_dir->filePath(QStringLiteral("ro")), 64);
        if (!disk.mounted())
            QSKIP("mounting a tmpfs is not permitted here");
        const DataStore store(disk.path());
        QVERIFY(writeBytes(store.dataFilePath(store::kGradeBookFile), "kept\r\n"));
        const bool remounted = disk.remountReadOnly();
        // After a failed remount the disk would still take writes, so these checks are passed over
        // and the last line fails the test.
        if (remounted) {
            QCOMPARE(store.appendLine(store::kGradeBookFile, u"x")->kind, StoreError::Kind::WriteFailed);
            QCOMPARE(store.appendLine(store::kGradeBookCopyFile, u"x")->kind, StoreError::Kind::WriteFailed);
            QCOMPARE(store.copyFile(store::kGradeBookFile, store::kGradeBookCopyFile)->kind,
                     StoreError::Kind::WriteFailed);
            QCOMPARE(store.replaceBytes(store::kGradeBookFile, 0, "kept", "new")->kind, StoreError::Kind::WriteFailed);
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
        // tmpfs hands out whole pages, so uhet.txt still has room in its own page on a full disk,
        // and a short line would fit. 8192 characters, one byte each, overflow a page of 4096.
        const auto error = store.appendLine(store::kGradeBookFile, QString(8192, QLatin1Char('5')));
        QVERIFY(error);
        QCOMPARE(error->kind, StoreError::Kind::WriteFailed);
        QVERIFY(error->message().contains(QStringLiteral("uhet.txt")));
        // Part of the line may have reached the page before the write failed. The file must be
        // back at its 7 bytes, or the next append would follow a broken record.
        QCOMPARE(fileBytes(store.dataFilePath(store::kGradeBookFile)), QByteArray("first\r\n"));
        // The copy cannot be made either: the old one stays whole.
        disk.fill();
        // The source has only 7 bytes, so one free page could be enough for this copy to succeed;
        // the fill just before takes up what the failed append may have given back.
        const auto copyError = store.copyFile(store::kGradeBookFile, store::kGradeBookCopyFile);
        QVERIFY(copyError);
        QCOMPARE(fileBytes(store.dataFilePath(store::kGradeBookCopyFile)), QByteArray("old\r\n"));
        // Nor a record replaced: the old file stays whole, no temporary stays.
        const auto replaceError = store.replaceBytes(store::kGradeBookFile, 0, "first", QByteArray(8192, '4'));
        QVERIFY(replaceError);
        QCOMPARE(replaceError->kind, StoreError::Kind::WriteFailed);
        QCOMPARE(fileBytes(store.dataFilePath(store::kGradeBookFile)), QByteArray("first\r\n"));
        QCOMPARE(QDir(disk.path()).entryList({QStringLiteral("uhet.txt.*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // One holder at a time, also within one process; the next waits the
    // time it is given, and takes the lock once the holder lets it go. The
    // file stays and tells who took the lock last.
    void lockIsExclusive()
    {
        const DataStore store(m_dir->path());
        const QString path = store.dataFilePath(store::kWriteLockFile);
        auto first = std::make_unique<store::WriteLock>(store);
        QVERIFY(!first->acquire(0));
        QVERIFY(!first->acquire(0)); // held already
        store::WriteLock second(store);
        QElapsedTimer waited;
        waited.start();
        const auto busy = second.acquire(300);
        QVERIFY(waited.elapsed() >= 300 && waited.elapsed() < 2000);
        QVERIFY(busy);
        QCOMPARE(busy->kind, StoreError::Kind::Busy);
        QCOMPARE(busy->path, path);
        QVERIFY(
            busy->message().startsWith(u"Файлы данных заняты другой программой:\n"_s + QDir::toNativeSeparators(path)));
        // Destroying the holder is what frees the lock here, so second gets it without waiting.
        first.reset();
        QVERIFY(!second.acquire(0));
        QVERIFY(QFileInfo(path).isFile());
        // Read while second still holds the lock, so the lock must not keep the file from being
        // read. Both locks live in this process, so the process number does not tell which of them
        // wrote it.
        const QString holder = cp1251::decode(fileBytes(path));
        QVERIFY2(holder.startsWith(u"Запись: "_s)
                     && holder.contains(QString::number(QCoreApplication::applicationPid()))
                     && holder.endsWith(u"\r\n"_s),
                 qPrintable(holder));
    }

    // What a killed program or an older version may leave: the lock file
    // (empty, or naming a process here or on another computer, fresh from
    // the last second) and the helper file of the older lock. None of them
    // holds the lock.
    void leftoversDoNotBlock_data()
    {
        QTest::addColumn<QByteArray>("lockFile");
        QTest::addColumn<bool>("rmlock");
        const QByteArray here = QSysInfo::machineHostName().toUtf8();
        // Together with the host name this names a running process on this computer, so a rule
        // that passes over only the locks of dead processes would still block on that row.
        const QByteArray thisProcess = QByteArray::number(QCoreApplication::applicationPid());
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("another computer") << QByteArray("4242\ngradebook\nschool-server\n") << false;
        QTest::newRow("a live process here") << thisProcess + "\ngradebook\n" + here + "\n" << false;
        QTest::newRow("rmlock beside it") << QByteArray("4242\nroster\nschool-server\n") << true;
        QTest::newRow("rmlock alone") << QByteArray() << true;
    }
    void leftoversDoNotBlock()
    {
        QFETCH(QByteArray, lockFile);
        QFETCH(bool, rmlock);
        const DataStore store(m_dir->path());
        const QString path = store.dataFilePath(store::kWriteLockFile);
        // A null array means no lock file at all; an empty one that is not null makes a file of
        // zero bytes.
        if (!lockFile.isNull())
            QVERIFY(writeBytes(path, lockFile));
        if (rmlock)
            QVERIFY(writeBytes(path + u".rmlock"_s, ""));
        store::WriteLock lock(store);
        QVERIFY(!lock.acquire(0));
        QVERIFY(cp1251::decode(fileBytes(path)).startsWith(u"Запись: "_s));
        QVERIFY(!store.appendLine(store::kClassListFile, u"|2011-2012;07"));
    }

    // The lock file cannot be made: not busy, a failure naming the file.
    void lockInAFolderThatRefusesIt()
    {
        // This folder is not created. appendLine() reports a missing folder as MissingDirectory,
        // the lock as WriteFailed; Busy would suggest that waiting helps.
        const DataStore store(m_dir->filePath(QStringLiteral("gone")));
        store::WriteLock lock(store);
        const auto error = lock.acquire(0);
        QVERIFY(error);
        QCOMPARE(error->kind, StoreError::Kind::WriteFailed);
        QVERIFY(error->message().contains(u"zapis.lock"_s));
    }

private:
    // Deleting the QTemporaryDir removes its folder from disk. The _data slots run before init(),
    // so there this is still the previous case's folder, or null.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// No application object is made; applicationPid(), which the lock cases call, is static and needs
// none.
QTEST_APPLESS_MAIN(TestDataStore)
#include "test_datastore.moc"
