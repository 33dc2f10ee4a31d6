#pragma once

// The fixture texts and tables of cases that every record store meets.
#include "store/books.h"
#include "store/folderstore.h"
#include "store/journal.h"
#include "store/recordstore.h"
#include "tests/support/testfiles.h"

#include <QDateTime>
#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(store::Records)
Q_DECLARE_METATYPE(std::optional<QByteArray>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace recordstorecases {

using namespace Qt::StringLiterals;
using store::Records;

inline const QByteArray kLists = cp(u"|2011-2012;0701Орлова Анна,|\r\n|2011-2012;0801Ким Ян,|\r\n");
inline const QByteArray kFirstSheet = cp(u"2011-2012|Учитель А|История|1\\0701545\rокончание|");
inline const QByteArray kSecondSheet = cp(u"2011-2012|Учитель А|История|2\\07014\rокончание|");
inline const QByteArray kBook = kFirstSheet + "\r\n" + kSecondSheet + "\r\n";

inline store::SheetKey historyKey(const QString &quarter)
{
    return {u"2011-2012"_s, u"Учитель А"_s, u"История"_s, quarter, *store::SchoolClass::ofNumber(7)};
}

// A second append of a key is refused and writes nothing.
inline void appendOncePerKeyData()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("again"); // another record of the same key

    QTest::newRow("class list") << Records::ClassLists << u"|2012-2013;07"_s << u"|2012-2013;0701Белов Илья,|"_s
                                << u"|2012-2013;0701Другое Имя,|"_s;
    QTest::newRow("grade sheet") << Records::GradeBook << u"2011-2012|Учитель А|История|3\\07"_s
                                 << u"2011-2012|Учитель А|История|3\\07015\rокончание|"_s
                                 << u"2011-2012|Учитель А|История|3\\07014\rокончание|"_s;
}

// A correction of a record read from its book leaves every other byte; one
// whose record no longer stands as read is refused as Changed.
inline void changeData()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("read");                       // the list's class, or the sheet's quarter
    QTest::addColumn<QByteArray>("old");                     // the record read
    QTest::addColumn<QByteArray>("meanwhile");               // the text by the time of the change; empty: `text`
    QTest::addColumn<std::optional<QString>>("replacement"); // nothing: removed
    QTest::addColumn<QByteArray>("after");                   // empty: refused as Changed

    const QByteArray list = cp(u"|2011-2012;0801Ким Ян,|");
    const QString corrected = u"|2011-2012;0801Ким Ян,0802Ли Ан,|"_s;
    const QString sheet = u"2011-2012|Учитель А|История|2\\07015\rокончание|"_s;
    const QByteArray changed = kFirstSheet + "\r\n" + cp(sheet) + "\r\n";
    // Typed on the line of another by hand: the line end stays for that one.
    const QByteArray third = cp(u"2011-2012|Учитель А|История|3\\07013\rокончание|");
    // clang-format off
    QTest::newRow("a list corrected") << Records::ClassLists << kLists << u"8"_s << list << QByteArray()
                                      << std::optional<QString>(corrected)
                                      << QByteArray(kLists).replace(list, cp(corrected));
    QTest::newRow("a sheet corrected") << Records::GradeBook << kBook << u"2"_s << kSecondSheet << QByteArray()
                                       << std::optional<QString>(sheet) << changed;
    QTest::newRow("a sheet removed with its line end") << Records::GradeBook << kBook << u"1"_s << kFirstSheet
                                                       << QByteArray() << std::optional<QString>()
                                                       << kSecondSheet + "\r\n";
    QTest::newRow("the last sheet, without a line end, removed")
        << Records::GradeBook << kFirstSheet + "\r\n" + kSecondSheet << u"2"_s << kSecondSheet << QByteArray()
        << std::optional<QString>() << kFirstSheet + "\r\n";
    QTest::newRow("a sheet removed from another's line")
        << Records::GradeBook << third + kBook << u"1"_s << kFirstSheet << QByteArray() << std::optional<QString>()
        << third + "\r\n" + kSecondSheet + "\r\n";
    QTest::newRow("a sheet changed meanwhile") << Records::GradeBook << kBook << u"2"_s << kSecondSheet << changed
                                               << std::optional<QString>(sheet) << QByteArray();
    QTest::newRow("a sheet removed meanwhile") << Records::GradeBook << kBook << u"2"_s << kSecondSheet
                                               << kFirstSheet + "\r\n" << std::optional<QString>()
                                               << QByteArray();
    QTest::newRow("a list moved meanwhile") << Records::ClassLists << kLists << u"8"_s << list
                                            << cp(u"|2011-2012;0901Ли Ан,|\r\n") + kLists
                                            << std::optional<QString>(corrected) << QByteArray();
    // clang-format on
}

// A record as read from its book: what a correction names, and the key of
// a record that replaces it.
struct ReadRecord
{
    store::RecordHandle handle;
    QString key;
};

// The list of 2011-2012 of the class `read` ("8"), or the history sheet of
// the quarter `read`; nothing when there is none, whole.
inline std::optional<ReadRecord> readRecord(const store::RecordStore &store, Records records, const QString &read)
{
    if (records == Records::ClassLists) {
        const auto list = store.classLists().book.find(u"2011-2012", *store::SchoolClass::fromText(read));
        if (!list || !list->whole)
            return std::nullopt;
        return ReadRecord{list->handle, u"|2011-2012;"_s + list->schoolClass.code()};
    }
    const auto sheet = store.gradeBook().book.sheet(historyKey(read));
    if (!sheet || !sheet->whole)
        return std::nullopt;
    return ReadRecord{sheet->handle, sheet->key.text()};
}

// The correction of `read` by `replacement`, or its removal.
inline store::Correction correctionOf(Records records, const ReadRecord &read,
                                      const std::optional<QString> &replacement)
{
    std::optional<store::NewRecord> record;
    if (replacement)
        record = store::NewRecord{records, read.key, *replacement};
    return {records, read.handle, record, u"roster"_s, u"Исправлено."_s};
}

// The entry of a change of `records` from `before` to `after` that stands
// at the start of `journal`, its time as its heading gives it.
inline store::JournalEntry entryWritten(QByteArrayView journal, Records records, const QByteArray &before,
                                        const std::optional<QByteArray> &after)
{
    const QDateTime when = journal.size() < 24
        ? QDateTime()
        : QDateTime::fromString(QString::fromLatin1(journal.sliced(5, 19)), u"yyyy-MM-dd HH:mm:ss"_s);
    return {when,   u"roster"_s, store::loginName(), u"Исправлено."_s, store::FolderStore::fileName(records).toString(),
            before, after};
}

// The journal's entry of a change, as it stands in zhurnal.txt.
inline QByteArray journalOf(const store::JournalEntry &entry, Records records)
{
    const QString name = store::FolderStore::fileName(records).toString();
    QByteArray text = "---- " + entry.when.toString(u"yyyy-MM-dd HH:mm:ss"_s).toLatin1() + ", "
        + cp(entry.program + u", пользователь "_s + entry.user + u"\r\n"_s + entry.action + u"\r\n"_s);
    text += cp(u"Было в %1:\r\n"_s.arg(name)) + QByteArray(entry.before).replace('\r', "\r\n") + "\r\n";
    if (entry.after)
        text += cp(u"Стало в %1:\r\n"_s.arg(name)) + QByteArray(*entry.after).replace('\r', "\r\n") + "\r\n";
    else
        text += cp(u"Стало в %1: запись удалена.\r\n"_s.arg(name));
    return text + "\r\n";
}

} // namespace recordstorecases
