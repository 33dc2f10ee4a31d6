#pragma once

// What every record store does, one body for the folder and the server: the
// records read as books, an append refused for a key on record, a correction
// or removal after its journal entry, and what a writer is told when a
// write cannot be done. A store's own test derives from RecordStoreContract
// and makes the store.
#include "store/books.h"
#include "store/folderstore.h"
#include "store/journal.h"
#include "store/recordstore.h"
#include "store/tests/recordstorecases.h"
#include "tests/support/testfiles.h"

#include <QDateTime>
#include <QObject>
#include <QTest>

#include <memory>
#include <optional>
#include <utility>

class RecordStoreContract : public QObject
{
    Q_OBJECT

public:
    using Texts = QList<std::pair<store::Records, QByteArray>>;

protected:
    // A store holding `texts` and nothing else: no other record, no
    // journal; nothing when it cannot be made.
    virtual std::unique_ptr<store::RecordStore> holding(const Texts &texts) = 0;
    // The journal of the store last made, as it stands.
    virtual QByteArray journal() = 0;
    // A store that cannot be reached, and the kind of error it tells.
    virtual std::unique_ptr<store::RecordStore> unreachableStore() = 0;
    virtual store::StoreError::Kind unreachableKind() const = 0;
    // Where a Duplicate error says a key of `records` is on record, and
    // whether the error may name a file.
    virtual QString duplicatePlace(store::Records records) const = 0;
    virtual bool namesFiles() const = 0;

private Q_SLOTS:
    // The records read as books, the same in a write session; no record yet
    // reads as empty books.
    void readsAsBooks()
    {
        using namespace recordstorecases;
        const auto store = holding({{Records::ClassLists, kLists}, {Records::GradeBook, kBook}});
        QVERIFY(store);
        const auto eighth = *store::SchoolClass::ofNumber(8);
        const store::BookRead<store::ClassListBook> lists = store->classLists();
        QVERIFY(!lists.error);
        const std::optional<store::ClassList> list = lists.book.find(u"2011-2012", eighth);
        QVERIFY(list && list->whole);
        QCOMPARE(list->names, QStringList{u"Ким Ян"_s});
        QVERIFY(!lists.book.contains(u"2011-2012", *store::SchoolClass::ofNumber(9)));
        const store::BookRead<store::GradeBook> book = store->gradeBook();
        QVERIFY(!book.error);
        const std::optional<store::Sheet> sheet = book.book.sheet(historyKey(u"2"_s));
        QVERIFY(sheet && sheet->whole);
        QCOMPARE(sheet->marks, QList<QByteArray>{"4"});

        const store::WriteStart write = store->beginWrite(0);
        QVERIFY2(write.session, qPrintable(write.error ? write.error->message() : QString()));
        QCOMPARE(write.session->classLists().book.find(u"2011-2012", eighth), list);
        QVERIFY(write.session->gradeBook().book.sheet(historyKey(u"2"_s))->handle == sheet->handle);

        const auto empty = holding({});
        QVERIFY(empty);
        const store::BookRead<store::ClassListBook> noLists = empty->classLists();
        QVERIFY(!noLists.error && noLists.book.holdsNoList());
        const store::BookRead<store::GradeBook> noSheets = empty->gradeBook();
        QVERIFY(!noSheets.error && noSheets.book.isEmpty());
    }

    // A second append of a key is refused as Duplicate, naming where the
    // key is, and writes nothing; what was appended reads as a record of its book.
    void appendOncePerKey_data() { recordstorecases::appendOncePerKeyData(); }

    void appendOncePerKey()
    {
        using namespace recordstorecases;
        QFETCH(Records, records);
        QFETCH(QString, key);
        QFETCH(QString, record);
        QFETCH(QString, again);

        const auto store = holding({{Records::ClassLists, kLists}, {Records::GradeBook, kBook}});
        QVERIFY(store);
        const QByteArray written = store->read(records).bytes + cp(record) + "\r\n";
        const store::WriteStart write = store->beginWrite(0);
        QVERIFY2(write.session, qPrintable(write.error ? write.error->message() : QString()));
        QVERIFY(!write.session->beginAppend(records));
        const store::WriteResult appended = write.session->append(store::NewRecord{records, key, record});
        QVERIFY2(!appended.error && !appended.warning,
                 qPrintable((appended.error ? appended.error : appended.warning)->message()));
        QCOMPARE(write.session->read(records).bytes, written);
        if (records == Records::ClassLists) {
            const auto list = write.session->classLists().book.find(u"2012-2013", *store::SchoolClass::ofNumber(7));
            QVERIFY(list && list->whole);
            QCOMPARE(list->names, QStringList{u"Белов Илья"_s});
        } else {
            const auto sheet = write.session->gradeBook().book.sheet(historyKey(u"3"_s));
            QVERIFY(sheet && sheet->whole);
            QCOMPARE(sheet->marks, QList<QByteArray>{"5"});
        }

        QVERIFY(!write.session->beginAppend(records));
        const store::WriteResult refused = write.session->append(store::NewRecord{records, key, again});
        QVERIFY(refused.error);
        QCOMPARE(refused.error->kind, store::StoreError::Kind::Duplicate);
        const QString told = refused.error->message();
        QVERIFY2(told.contains(duplicatePlace(records)) && (namesFiles() || !told.contains(u".txt")), qPrintable(told));
        QVERIFY(!refused.warning);
        QCOMPARE(store->read(records).bytes, written);
        const bool sheet = records == Records::GradeBook;
        QCOMPARE(store->read(sheet ? Records::ClassLists : Records::GradeBook).bytes, sheet ? kLists : kBook);
        QCOMPARE(journal(), QByteArray());
    }

    // One call for a correction of a record read from its book: the journal
    // entry with when, who and what, then the record replaced or removed,
    // every other byte as it was; a record no longer standing as read is
    // Changed, noted as not done.
    void change_data() { recordstorecases::changeData(); }

    void change()
    {
        using namespace recordstorecases;
        QFETCH(Records, records);
        QFETCH(QByteArray, text);
        QFETCH(QString, read);
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, meanwhile);
        QFETCH(std::optional<QString>, replacement);
        QFETCH(QByteArray, after);

        std::unique_ptr<store::RecordStore> store = holding({{records, text}});
        QVERIFY(store);
        const std::optional<ReadRecord> found = readRecord(*store, records, read);
        QVERIFY(found);
        if (!meanwhile.isEmpty()) {
            store = holding({{records, meanwhile}});
            QVERIFY(store);
        }
        const QByteArray stands = meanwhile.isEmpty() ? text : meanwhile;

        const store::WriteStart write = store->beginWrite(0);
        QVERIFY(write.session);
        const QDateTime start = QDateTime::currentDateTime().addMSecs(-999);
        const store::WriteResult result = write.session->change(correctionOf(records, *found, replacement));
        const QDateTime end = QDateTime::currentDateTime();
        QVERIFY(!result.warning);
        QVERIFY(!result.journalFailed);

        // The entry's heading holds the time of the change.
        const QByteArray written = journal();
        const store::JournalEntry entry = entryWritten(
            written, records, old, replacement ? std::optional<QByteArray>(cp(*replacement)) : std::nullopt);
        QVERIFY2(entry.when >= start && entry.when <= end, written.constData());
        QByteArray expected = journalOf(entry, records);
        if (after.isEmpty()) {
            QVERIFY(result.error);
            QCOMPARE(result.error->kind, store::StoreError::Kind::Changed);
            QCOMPARE(store->read(records).bytes, stands);
            expected += store::journalFailureText(entry, result.error->message().simplified()) + "\r\n";
            QCOMPARE(written, expected);
            return;
        }
        QVERIFY2(!result.error, qPrintable(result.error ? result.error->message() : QString()));
        QCOMPARE(store->read(records).bytes, after);
        QCOMPARE(written, expected);
    }

    // A record holding a character windows-1251 lacks is refused before
    // anything is written, the journal included.
    void unrepresentable_data()
    {
        using namespace Qt::StringLiterals;
        QTest::addColumn<bool>("append");
        QTest::addColumn<QString>("character");
        QTest::newRow("an append") << true << u"ü"_s;
        QTest::newRow("an append, beyond the first 65 536") << true << u"😀"_s;
        QTest::newRow("a correction") << false << u"ü"_s;
    }

    void unrepresentable()
    {
        using namespace recordstorecases;
        QFETCH(bool, append);
        QFETCH(QString, character);

        const auto store = holding({{Records::GradeBook, kBook}});
        QVERIFY(store);
        const auto sheet = store->gradeBook().book.sheet(historyKey(u"2"_s));
        QVERIFY(sheet);
        const store::WriteStart write = store->beginWrite(0);
        QVERIFY(write.session);
        const store::NewRecord record{Records::GradeBook, historyKey(u"3"_s).text(),
                                      u"2011-2012|Учитель А|История|3\\0701"_s + character + u"\rокончание|"_s};
        const store::WriteResult result = append
            ? write.session->append(record)
            : write.session->change({Records::GradeBook, sheet->handle, record, u"gradebook"_s, u"."_s});
        QVERIFY(result.error);
        QCOMPARE(result.error->kind, store::StoreError::Kind::Unrepresentable);
        QCOMPARE(result.error->detail, character);
        QVERIFY(!result.journalFailed);
        QCOMPARE(store->read(Records::GradeBook).bytes, kBook);
        QCOMPARE(journal(), QByteArray());
    }

    // A store that cannot be reached says so before a write, and its books
    // read empty with the error.
    void unreachable()
    {
        const auto store = unreachableStore();
        const std::optional<store::StoreError> error = store->unreachable();
        QVERIFY(error);
        QCOMPARE(error->kind, unreachableKind());
        const store::BookRead<store::ClassListBook> lists = store->classLists();
        QVERIFY(lists.error && lists.book.holdsNoList());
        const store::BookRead<store::GradeBook> book = store->gradeBook();
        QVERIFY(book.error && book.book.isEmpty());
        const store::WriteStart write = store->beginWrite(0);
        QVERIFY(!write.session && write.error);
    }
};
