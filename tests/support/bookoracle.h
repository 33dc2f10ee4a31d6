#pragma once

// What the books find against what the old finders found on the same bytes:
// each check names the first difference, or gives an empty text.
#include "store/books.h"
#include "store/codepage1251.h"
#include "store/handleaccess_p.h"
#include "tests/support/oldfinders.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace bookoracle {

using namespace Qt::StringLiterals;
using store::detail::HandleAccess;

inline oldfinders::SheetKey oldKey(const store::SheetKey &key)
{
    return {key.year, key.teacher, key.subject, key.quarter, key.schoolClass.code()};
}

// The key of a record the walk met, when it has one of a class of the
// school: a record of another class code ("04") is no sheet.
inline std::optional<store::SheetKey> keyOf(const store::SheetRecordView &record)
{
    const auto schoolClass = store::SchoolClass::fromCode(cp1251::decode(record.classCode));
    if (record.key.isEmpty() || !schoolClass)
        return std::nullopt;
    return store::SheetKey{cp1251::decode(record.year), cp1251::decode(record.teacher), cp1251::decode(record.subject),
                           cp1251::decode(record.quarter), *schoolClass};
}

inline QString joined(const QList<QByteArray> &lines)
{
    QStringList texts;
    for (const QByteArray &line : lines)
        texts.append(cp1251::decode(line));
    return u'[' + texts.join(u'/') + u']';
}

// The old finders on `text` against a sheet the book read there: the marks
// of the class report, whether gradebook could open the record, where it
// stands and what it holds.
inline QString sheetDifference(QByteArrayView text, const std::optional<store::Sheet> &sheet,
                               const store::SheetKey &key)
{
    const QString name = key.text() + u": "_s;
    const oldfinders::SheetKey old = oldKey(key);
    const qsizetype position = oldfinders::findKey(text, key.text());
    if (sheet.has_value() != (position >= 0))
        return name + (sheet ? u"found, before not"_s : u"not found, before found"_s);
    if (!sheet)
        return {};
    QList<QByteArray> lines;
    if (const auto body = oldfinders::findSheet(text, old))
        lines = oldfinders::splitMarksLines(body->body, key.quarter, key.schoolClass.code(), body->pupilCount);
    if (sheet->marks != lines)
        return name + u"marks "_s + joined(sheet->marks) + u", before "_s + joined(lines);
    const oldfinders::SheetLookup lookup = oldfinders::findRecordedSheet(text, old);
    const bool wasWhole = lookup.outcome == oldfinders::SheetLookup::Outcome::Found;
    if (sheet->whole != wasWhole)
        return name + (sheet->whole ? u"whole, before unreadable"_s : u"unreadable, before whole"_s);
    if (HandleAccess::position(sheet->handle) != position)
        return name + u"at %1, before at %2"_s.arg(HandleAccess::position(sheet->handle)).arg(position);
    if (sheet->whole && HandleAccess::bytes(sheet->handle) != lookup.sheet.record)
        return name + u"record "_s + cp1251::decode(HandleAccess::bytes(sheet->handle)) + u", before "_s
            + cp1251::decode(lookup.sheet.record);
    return {};
}

// GradeBook::sheet and contains against the old finders on the whole book.
inline QString keyDifference(QByteArrayView text, const store::GradeBook &book, const store::SheetKey &key)
{
    if (book.contains(key) != (oldfinders::findKey(text, key.text()) >= 0))
        return key.text() + u": contains differs"_s;
    return sheetDifference(text, book.sheet(key), key);
}

// The record with its line end, as the summary read a record the walk met.
inline QByteArrayView recordText(QByteArrayView text, const store::SheetRecordView &record)
{
    const qsizetype end = std::min(record.position + record.record.size() + 2, text.size());
    return text.sliced(record.position, end - record.position);
}

// GradeBook::sheetAt against the old finders on the record alone.
inline QString recordDifference(QByteArrayView text, const store::GradeBook &book, const store::SheetRecordView &record)
{
    const std::optional<store::Sheet> sheet = book.sheetAt(record);
    if (!keyOf(record))
        return sheet ? u"a record without a key of a class read as a sheet"_s : QString();
    if (!sheet)
        return u"the record at %1 not read"_s.arg(record.position);
    if (HandleAccess::position(sheet->handle) != record.position)
        return u"the record at %1 read at %2"_s.arg(record.position).arg(HandleAccess::position(sheet->handle));
    store::Sheet alone = *sheet;
    alone.handle = HandleAccess::make(0, HandleAccess::bytes(sheet->handle));
    return sheetDifference(recordText(text, record), alone, *keyOf(record));
}

// The marks gradebook shows for a whole sheet and the list of its class,
// against the old reading of both records.
inline QString typedMarksDifference(QByteArrayView gradeBookText, const store::Sheet &sheet, QByteArrayView listsText,
                                    const store::ClassListBook &lists)
{
    const store::SchoolClass schoolClass = sheet.key.schoolClass;
    if (!sheet.whole || !schoolClass.isValid())
        return {};
    const auto list = lists.find(sheet.key.year, schoolClass);
    const auto body = oldfinders::findClassListBody(listsText, sheet.key.year, schoolClass.code());
    if (list.has_value() != body.has_value())
        return sheet.key.text() + u": the list found differs"_s;
    if (!list)
        return {};
    const oldfinders::SheetLookup lookup = oldfinders::findRecordedSheet(gradeBookText, oldKey(sheet.key));
    const auto before = oldfinders::recordedMarks(lookup.sheet, *body);
    const auto now = store::typedMarks(sheet, *list);
    if (now != before)
        return sheet.key.text() + u": typed marks "_s + (now ? now->join(u'/') : u"none"_s) + u", before "_s
            + (before ? before->join(u'/') : u"none"_s);
    return {};
}

// ClassListBook::find and contains against the class report's names and
// roster's recorded list.
inline QString listDifference(QByteArrayView text, const store::ClassListBook &book, QStringView year,
                              store::SchoolClass schoolClass)
{
    const QString code = schoolClass.code();
    const QString name = oldfinders::classKey(year, code) + u": "_s;
    const std::optional<store::ClassList> list = book.find(year, schoolClass);
    const std::optional<QStringList> names = oldfinders::readPupilNames(text, year, code, -1);
    if (list.has_value() != names.has_value())
        return name + (list ? u"found, before not"_s : u"not found, before found"_s);
    if (book.contains(year, schoolClass) != names.has_value())
        return name + u"contains differs"_s;
    if (!list)
        return {};
    if (list->year != year || list->schoolClass != schoolClass)
        return name + u"found as "_s + list->year + u' ' + list->schoolClass.code();
    if (list->names != *names)
        return name + u"names "_s + list->names.join(u'/') + u", before "_s + names->join(u'/');
    const std::optional<oldfinders::RecordedList> recorded = oldfinders::findRecordedList(text, year.toString(), code);
    if (list->whole == recorded->record.isEmpty())
        return name + (list->whole ? u"whole, before not"_s : u"not whole, before whole"_s);
    if (HandleAccess::position(list->handle) != recorded->position)
        return name + u"at %1, before at %2"_s.arg(HandleAccess::position(list->handle)).arg(recorded->position);
    if (list->whole && HandleAccess::bytes(list->handle) != recorded->record)
        return name + u"record differs"_s;
    return {};
}

// The grade-sheet window's caption of the list's names: each name followed
// by CR.
inline QString namesCaption(const store::ClassList &list)
{
    QString caption;
    for (const QString &name : list.names)
        caption += name + u'\r';
    return caption;
}

} // namespace bookoracle
