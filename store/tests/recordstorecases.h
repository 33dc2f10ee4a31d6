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

inline store::JournalEntry entryFor(const QByteArray &before, const std::optional<QByteArray> &after)
{
    return store::JournalEntry{QDateTime(QDate(2024, 5, 31), QTime(14, 2, 11)),
                               u"gradebook"_s,
                               u"ivanova"_s,
                               u"Исправлено."_s,
                               QString(),
                               before,
                               after};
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

// A correction or removal after its journal entry leaves every other byte;
// one whose old record no longer stands there is refused as Changed.
inline void changesAfterTheJournalData()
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

    QTest::newRow("a list corrected") << Records::ClassLists << kLists << qsizetype(kLists.indexOf(list)) << list
                                      << std::optional<QByteArray>(corrected)
                                      << QByteArray(kLists).replace(list, corrected);
    QTest::newRow("a sheet corrected") << Records::GradeBook << kBook << second << kSecondSheet
                                       << std::optional<QByteArray>(sheet) << kFirstSheet + "\r\n" + sheet + "\r\n";
    QTest::newRow("a sheet removed with its line end") << Records::GradeBook << kBook << qsizetype(0) << kFirstSheet
                                                       << std::optional<QByteArray>() << kSecondSheet + "\r\n";
    QTest::newRow("the last sheet, without a line end, removed")
        << Records::GradeBook << kFirstSheet + "\r\n" + kSecondSheet << second << kSecondSheet
        << std::optional<QByteArray>() << kFirstSheet + "\r\n";
    // Typed on the line of another by hand: the line end stays for that one.
    QTest::newRow("a sheet removed from another's line")
        << Records::GradeBook << kFirstSheet + kBook << kFirstSheet.size() << kFirstSheet << std::optional<QByteArray>()
        << kBook;
    QTest::newRow("changed meanwhile") << Records::GradeBook << kBook << second << sheet
                                       << std::optional<QByteArray>(kSecondSheet) << QByteArray();
    QTest::newRow("removed meanwhile") << Records::GradeBook << kBook << second << sheet << std::optional<QByteArray>()
                                       << QByteArray();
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
