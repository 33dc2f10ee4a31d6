// The record store's interface, through the folder store: an append refused
// for a key on record, corrections and removals after their journal entry,
// the lock held as long as the session, and failed writes that leave every
// file as it was.
#include "store/folderstore.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using store::Records;
using store::StoreError;

Q_DECLARE_METATYPE(store::Records)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

const QStringList kFiles = {QStringLiteral("spisok.txt"), QStringLiteral("uhet.txt"), QStringLiteral("uhet1.txt"),
                            QStringLiteral("zhurnal.txt")};

const QByteArray kLists = cp(u"|2011-2012;0701Орлова Анна,|\r\n|2011-2012;0801Ким Ян,|\r\n");
const QByteArray kFirstSheet = cp(u"2011-2012|Учитель А|История|1\\0701545\rокончание|");
const QByteArray kSecondSheet = cp(u"2011-2012|Учитель А|История|2\\07014\rокончание|");
const QByteArray kBook = kFirstSheet + "\r\n" + kSecondSheet + "\r\n";

QString file(const QTemporaryDir &dir, Records records)
{
    return dir.filePath(store::FolderStore::fileName(records).toString());
}

store::JournalEntry entryFor(const QByteArray &before, const std::optional<QByteArray> &after)
{
    return store::JournalEntry{QDateTime(QDate(2024, 5, 31), QTime(14, 2, 11)),
                               QStringLiteral("gradebook"),
                               QStringLiteral("ivanova"),
                               QStringLiteral("Исправлено."),
                               QString(),
                               before,
                               after};
}

} // namespace

class TestRecordStore final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A second append of a key is refused and writes nothing. An attempt at
    // a sheet leaves an empty line in the copy, and a sheet appended makes it
    // a copy of the grade book again.
    void appendOncePerKey_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("again"); // another record of the same key

        QTest::newRow("class list") << Records::ClassLists << "|2012-2013;07"
                                    << "|2012-2013;0701Белов Илья,|"
                                    << "|2012-2013;0701Другое Имя,|";
        QTest::newRow("grade sheet") << Records::GradeBook << "2011-2012|Учитель А|История|3\\07"
                                     << "2011-2012|Учитель А|История|3\\07015\rокончание|"
                                     << "2011-2012|Учитель А|История|3\\07014\rокончание|";
    }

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
        const QByteArray written = folder.read(records).bytes + cp(record) + "\r\n";

        const store::WriteStart write = folder.beginWrite(0);
        QVERIFY(write.session && !write.error);
        QVERIFY(!write.session->beginAppend(records));
        QCOMPARE(fileBytes(copy), sheet ? QByteArray("\r\n") : QByteArray("<missing>"));
        const store::WriteResult appended = write.session->append(records, key, record);
        QVERIFY2(!appended.error && !appended.warning,
                 qPrintable((appended.error ? appended.error : appended.warning)->message()));
        QCOMPARE(write.session->read(records).bytes, written);
        QCOMPARE(fileBytes(copy), sheet ? fileBytes(file(dir, Records::GradeBook)) : QByteArray("<missing>"));

        QVERIFY(!write.session->beginAppend(records));
        const store::WriteResult refused = write.session->append(records, key, again);
        QVERIFY(refused.error);
        QCOMPARE(refused.error->kind, StoreError::Kind::Duplicate);
        QVERIFY(!refused.warning);
        QCOMPARE(folder.read(records).bytes, written);
        QCOMPARE(fileBytes(copy), sheet ? kBook + cp(record) + "\r\n\r\n" : QByteArray("<missing>"));
        QCOMPARE(fileBytes(file(dir, sheet ? Records::ClassLists : Records::GradeBook)), sheet ? kLists : kBook);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("zhurnal.txt"))));
    }

    // The journal's entry names the file changed; the change leaves every
    // other byte, and a change of the grade book is copied to uhet1.txt.
    void changesAfterTheJournal_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qsizetype>("position");
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<std::optional<QByteArray>>("record"); // nothing: removed
        QTest::addColumn<QByteArray>("after");                 // empty: refused as Changed

        const QByteArray list = cp(u"|2011-2012;0801Ким Ян,|");
        const QByteArray corrected = cp(u"|2011-2012;0801Ким Ян,0802Ли Ан,|");
        const QByteArray sheet = cp(u"2011-2012|Учитель А|История|2\\07015\rокончание|");
        const qsizetype second = kFirstSheet.size() + 2;

        QTest::newRow("a list corrected")
            << Records::ClassLists << kLists << qsizetype(kLists.indexOf(list)) << list
            << std::optional<QByteArray>(corrected) << QByteArray(kLists).replace(list, corrected);
        QTest::newRow("a sheet corrected") << Records::GradeBook << kBook << second << kSecondSheet
                                           << std::optional<QByteArray>(sheet) << kFirstSheet + "\r\n" + sheet + "\r\n";
        QTest::newRow("a sheet removed with its line end") << Records::GradeBook << kBook << qsizetype(0) << kFirstSheet
                                                           << std::optional<QByteArray>() << kSecondSheet + "\r\n";
        QTest::newRow("the last sheet, without a line end, removed")
            << Records::GradeBook << kFirstSheet + "\r\n" + kSecondSheet << second << kSecondSheet
            << std::optional<QByteArray>() << kFirstSheet + "\r\n";
        // Typed on the line of another by hand: the line end stays for that one.
        QTest::newRow("a sheet removed from another's line")
            << Records::GradeBook << kFirstSheet + kBook << kFirstSheet.size() << kFirstSheet
            << std::optional<QByteArray>() << kBook;
        QTest::newRow("changed meanwhile") << Records::GradeBook << kBook << second << sheet
                                           << std::optional<QByteArray>(kSecondSheet) << QByteArray();
        QTest::newRow("removed meanwhile")
            << Records::GradeBook << kBook << second << sheet << std::optional<QByteArray>() << QByteArray();
    }

    void changesAfterTheJournal()
    {
        QFETCH(Records, records);
        QFETCH(QByteArray, text);
        QFETCH(qsizetype, position);
        QFETCH(QByteArray, old);
        QFETCH(std::optional<QByteArray>, record);
        QFETCH(QByteArray, after);

        QTemporaryDir dir;
        QVERIFY(writeBytes(file(dir, records), text));
        const store::FolderStore folder(dir.path());
        const store::WriteStart write = folder.beginWrite(0);
        QVERIFY(write.session);
        const store::JournalEntry entry = entryFor(old, record);
        QVERIFY(!write.session->journal(records, entry));

        const store::RecordAt at{QStringLiteral("2011-2012|"), position, old};
        const store::WriteResult result =
            record ? write.session->replace(records, at, *record) : write.session->remove(records, at);
        QVERIFY(!result.warning);
        const QString name = store::FolderStore::fileName(records).toString();
        QByteArray journal = "---- 2024-05-31 14:02:11, gradebook, " + cp(u"пользователь ivanova\r\nИсправлено.\r\n");
        journal += cp(QStringLiteral("Было в %1:\r\n").arg(name)) + QByteArray(old).replace('\r', "\r\n") + "\r\n";
        if (record)
            journal += cp(QStringLiteral("Стало в %1:\r\n").arg(name)) + QByteArray(*record).replace('\r', "\r\n");
        else
            journal += cp(QStringLiteral("Стало в %1: запись удалена.").arg(name));
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("zhurnal.txt"))), journal + "\r\n\r\n");
        const QString copy = dir.filePath(QStringLiteral("uhet1.txt"));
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
        store::WriteStart first = folder.beginWrite(0);
        QVERIFY(first.session);
        const store::WriteStart second = folder.beginWrite(0);
        QVERIFY(!second.session);
        QCOMPARE(second.error->kind, StoreError::Kind::Busy);
        QVERIFY(second.error->path.endsWith(u"zapis.lock"));
        first.session.reset();
        QVERIFY(folder.beginWrite(0).session);
    }

    // A write the disk refuses: an error naming the file, and every file of
    // the folder as it was.
    void failedWriteKeepsTheFiles_data()
    {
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
        for (int n = 0; book.size() < 6000; ++n)
            book += cp(QStringLiteral("2010-2011|Учитель %1|История|1\\07015\rокончание|\r\n").arg(n));
        book += kSecondSheet;
        QVERIFY(writeBytes(disk.filePath(QStringLiteral("spisok.txt")), kLists));
        QVERIFY(writeBytes(disk.filePath(QStringLiteral("uhet.txt")), book));
        QVERIFY(writeBytes(disk.filePath(QStringLiteral("uhet1.txt")), book));
        QVERIFY(writeBytes(disk.filePath(QStringLiteral("zhurnal.txt")), "\r\n"));
        QList<QByteArray> before;
        for (const QString &name : kFiles)
            before.append(fileBytes(disk.filePath(name)));

        const store::FolderStore folder(disk.path());
        std::optional<StoreError> error;
        if (write == u"session") {
            QVERIFY(disk.remountReadOnly());
            const store::WriteStart refused = folder.beginWrite(0);
            QVERIFY(!refused.session);
            error = refused.error;
        } else {
            const store::WriteStart session = folder.beginWrite(0);
            QVERIFY(session.session);
            disk.fill();
            const QString big(8192, QLatin1Char('5'));
            const store::RecordAt at{QStringLiteral("2011-2012|"), book.size() - kSecondSheet.size(), kSecondSheet};
            if (write == u"append") {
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
        QCOMPARE(QDir(disk.path()).entryList({QStringLiteral("*.txt.*")}, QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestRecordStore)
#include "test_recordstore.moc"
