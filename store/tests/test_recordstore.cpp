// The record store's interface, through the folder store: an append refused
// for a key on record, corrections and removals after their journal entry,
// the lock held as long as the session, and failed writes that leave every
// file as it was.
#include "store/folderstore.h"
#include "store/tests/recordstorecases.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using store::Records;
using store::StoreError;
using namespace recordstorecases;

namespace {

// The files that a refused write must leave alone. Their contents are saved and compared by index,
// so both loops go through this list in the same order.
const QStringList kFiles = {QStringLiteral("spisok.txt"), QStringLiteral("uhet.txt"), QStringLiteral("uhet1.txt"),
                            QStringLiteral("zhurnal.txt")};

QString file(const QTemporaryDir &dir, Records records)
{
    return dir.filePath(store::FolderStore::fileName(records).toString());
}

} // namespace

// Each test works in a temporary folder declared before the store and the session. Locals are
// destroyed in reverse order, so the session closes before its folder is deleted.
class TestRecordStore final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A second append of a key is refused and writes nothing. An attempt at
    // a sheet leaves an empty line in the copy, and a sheet appended makes it
    // a copy of the grade book again.
    void appendOncePerKey_data() { recordstorecases::appendOncePerKeyData(); }

    void appendOncePerKey()
    {
        QFETCH(Records, records);
        QFETCH(QString, key);
        QFETCH(QString, record);
        QFETCH(QString, again);

        QTemporaryDir dir;
        QVERIFY(writeBytes(file(dir, Records::ClassLists), kLists));
        QVERIFY(writeBytes(file(dir, Records::GradeBook), kBook));
        const store::FolderStore folder(dir.path());
        const QString copy = dir.filePath(QStringLiteral("uhet1.txt"));
        const bool sheet = records == Records::GradeBook;
        // Worked out before the session opens: the old bytes, the new record and one CR LF. The
        // same value serves again after the refused append, to show that nothing was added.
        const QByteArray written = folder.read(records).bytes + cp(record) + "\r\n";

        const store::WriteStart write = folder.beginWrite(0);
        QVERIFY(write.session && !write.error);
        // beginAppend returns an error or nothing, so the negation means success.
        QVERIFY(!write.session->beginAppend(records));
        // No copy exists at first. For a sheet beginAppend creates it with one empty line; for a
        // class list it leaves it missing, which fileBytes shows as "<missing>".
        QCOMPARE(fileBytes(copy), sheet ? QByteArray("\r\n") : QByteArray("<missing>"));
        const store::WriteResult appended = write.session->append(records, key, record);
        QVERIFY2(!appended.error && !appended.warning,
                 qPrintable((appended.error ? appended.error : appended.warning)->message()));
        QCOMPARE(write.session->read(records).bytes, written);
        // The copy is now equal to the grade book, so the empty line of the attempt has been
        // replaced and not kept in front of the sheets.
        QCOMPARE(fileBytes(copy), sheet ? fileBytes(file(dir, Records::GradeBook)) : QByteArray("<missing>"));

        // The second attempt gets through beginAppend; it is append that finds the key and
        // refuses, even though the record's text may be another.
        QVERIFY(!write.session->beginAppend(records));
        const store::WriteResult refused = write.session->append(records, key, again);
        QVERIFY(refused.error);
        QCOMPARE(refused.error->kind, StoreError::Kind::Duplicate);
        QVERIFY(!refused.warning);
        QCOMPARE(folder.read(records).bytes, written);
        // The copy has the appended sheet with its line end, then the empty line of the second
        // attempt. A refused append does not take that line back, so copy and grade book differ by
        // these two bytes.
        QCOMPARE(fileBytes(copy), sheet ? kBook + cp(record) + "\r\n\r\n" : QByteArray("<missing>"));
        QCOMPARE(fileBytes(file(dir, sheet ? Records::ClassLists : Records::GradeBook)), sheet ? kLists : kBook);
        // Appending writes no journal entry; changes and removals have theirs.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("zhurnal.txt"))));
    }

    // The journal's entry names the file changed; the change leaves every
    // other byte, and a change of the grade book is copied to uhet1.txt.
    void changesAfterTheJournal_data() { recordstorecases::changesAfterTheJournalData(); }

    void changesAfterTheJournal()
    {
        QFETCH(Records, records);
        QFETCH(QByteArray, text);
        QFETCH(qsizetype, position);
        QFETCH(QByteArray, old);
        // No value means a removal. The same optional decides below which call is made and how the
        // journal's entry ends.
        QFETCH(std::optional<QByteArray>, record);
        QFETCH(QByteArray, after);

        QTemporaryDir dir;
        QVERIFY(writeBytes(file(dir, records), text));
        const store::FolderStore folder(dir.path());
        const store::WriteStart write = folder.beginWrite(0);
        QVERIFY(write.session);
        const store::JournalEntry entry = entryFor(old, record);
        // The entry goes in before the record is touched, so it stands even when the change is
        // then refused. That is why the journal is compared below before the row's outcome is
        // looked at.
        QVERIFY(!write.session->journal(records, entry));

        // The caller says where the record is and what bytes it expects there. This is how a
        // record changed in the meantime can be noticed instead of overwritten.
        const store::RecordAt at{QStringLiteral("2011-2012|"), position, old};
        const store::WriteResult result =
            record ? write.session->replace(records, at, *record) : write.session->remove(records, at);
        QVERIFY(!result.warning);
        const QString name = store::FolderStore::fileName(records).toString();
        QByteArray journal = "---- 2024-05-31 14:02:11, gradebook, " + cp(u"пользователь ivanova\r\nИсправлено.\r\n");
        // QByteArray::replace works in place, so it is given a copy. The CR between the lines of a
        // record becomes CR LF, as in any text of the journal.
        journal += cp(QStringLiteral("Было в %1:\r\n").arg(name)) + QByteArray(old).replace('\r', "\r\n") + "\r\n";
        if (record)
            journal += cp(QStringLiteral("Стало в %1:\r\n").arg(name)) + QByteArray(*record).replace('\r', "\r\n");
        else
            journal += cp(QStringLiteral("Стало в %1: запись удалена.").arg(name));
        // One CR LF ends the last line and the other leaves an empty line after the entry.
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("zhurnal.txt"))), journal + "\r\n\r\n");
        const QString copy = dir.filePath(QStringLiteral("uhet1.txt"));
        // An empty result marks a row whose change must be refused as Changed. The file keeps its
        // bytes and no copy is made.
        if (after.isEmpty()) {
            QVERIFY(result.error);
            QCOMPARE(result.error->kind, StoreError::Kind::Changed);
            QCOMPARE(fileBytes(file(dir, records)), text);
            QCOMPARE(fileBytes(copy), QByteArray("<missing>"));
            return;
        }
        QVERIFY2(!result.error, qPrintable(result.error ? result.error->message() : QString()));
        QCOMPARE(fileBytes(file(dir, records)), after);
        QCOMPARE(fileBytes(copy), records == Records::GradeBook ? after : QByteArray("<missing>"));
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
    // the folder as it was.
    void failedWriteKeepsTheFiles_data()
    {
        // The first column picks the branch of the test, the second is the file that the error's
        // message has to name.
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("names");
        QTest::newRow("an append on a full disk") << "append"
                                                  << "uhet.txt";
        QTest::newRow("a correction on a full disk") << "replace"
                                                     << "uhet.txt";
        QTest::newRow("a removal on a full disk") << "remove"
                                                  << "uhet.txt";
        QTest::newRow("the journal on a full disk") << "journal"
                                                    << "zhurnal.txt";
        QTest::newRow("a session in a read-only folder") << "session"
                                                         << "zapis.lock";
    }

    void failedWriteKeepsTheFiles()
    {
        QFETCH(QString, write);
        QFETCH(QString, names);

        QTemporaryDir tmp;
        Tmpfs disk(tmp.filePath(QStringLiteral("disk")), 64);
        if (!disk.mounted())
            QSKIP("mounting a tmpfs is not permitted here");
        // More than a page of sheets: a new grade book needs pages the full disk has not.
        QByteArray book;
        // Sheets of 48 to 50 bytes are added until the book reaches 6000, which takes 123 of them
        // and gives 6040 bytes. They are all of 2010-2011, so the sheet put last is the only one
        // the changes below aim at.
        for (int n = 0; book.size() < 6000; ++n)
            book += cp(QStringLiteral("2010-2011|Учитель %1|История|1\\07015\rокончание|\r\n").arg(n));
        book += kSecondSheet;
        QVERIFY(writeBytes(disk.filePath(QStringLiteral("spisok.txt")), kLists));
        QVERIFY(writeBytes(disk.filePath(QStringLiteral("uhet.txt")), book));
        QVERIFY(writeBytes(disk.filePath(QStringLiteral("uhet1.txt")), book));
        QVERIFY(writeBytes(disk.filePath(QStringLiteral("zhurnal.txt")), "\r\n"));
        QList<QByteArray> before;
        // Read back from the disk before it is filled or made read-only, while all four files
        // exist.
        for (const QString &name : kFiles)
            before.append(fileBytes(disk.filePath(name)));

        const store::FolderStore folder(disk.path());
        std::optional<StoreError> error;
        if (write == u"session") {
            // Opening a session writes the lock file, so a read-only folder refuses it there,
            // before any record is reached.
            QVERIFY(disk.remountReadOnly());
            const store::WriteStart refused = folder.beginWrite(0);
            QVERIFY(!refused.session);
            error = refused.error;
        } else {
            const store::WriteStart session = folder.beginWrite(0);
            QVERIFY(session.session);
            // Filled only once the session is open, since the lock file needs room too. Filled
            // earlier, the test would fail on opening and never reach the write it is about.
            disk.fill();
            // Large enough not to fit into room that a file already holds on its last page. A
            // short record or journal entry might still be written there.
            const QString big(8192, QLatin1Char('5'));
            // The second sheet was added last, so it starts at the book's length less its own. The
            // position is right, and the change can fail only for want of room.
            const store::RecordAt at{QStringLiteral("2011-2012|"), book.size() - kSecondSheet.size(), kSecondSheet};
            if (write == u"append") {
                // No sheet in the book is of 2012-2013, so the append is not refused as a
                // duplicate before it writes.
                error = session.session->append(Records::GradeBook, QStringLiteral("2012-2013|"), big).error;
            } else if (write == u"replace") {
                error = session.session->replace(Records::GradeBook, at, big.toLatin1()).error;
            } else if (write == u"remove") {
                error = session.session->remove(Records::GradeBook, at).error;
            } else {
                error = session.session->journal(Records::GradeBook, entryFor(big.toLatin1(), std::nullopt));
            }
        }
        QVERIFY(error);
        QCOMPARE(error->kind, StoreError::Kind::WriteFailed);
        QVERIFY2(error->message().contains(names), qPrintable(error->message()));
        for (qsizetype i = 0; i < kFiles.size(); ++i)
            QCOMPARE(fileBytes(disk.filePath(kFiles[i])), before[i]);
        // A new file begun beside the old one must not be left behind, hidden or not.
        QCOMPARE(QDir(disk.path()).entryList({QStringLiteral("*.txt.*")}, QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestRecordStore)
#include "test_recordstore.moc"
