#pragma once

#include "store/books.h"
#include "store/datastore.h"
#include "store/plan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <cstddef>
#include <optional>

// What each kind of records is, in one place: the file that holds it in the
// data folder (and names it on the server), how its records are told apart,
// and what the folder keeps beside it.
namespace store {

struct RecordKind
{
    Records records;
    QStringView file; // "uhet.txt"
    // One record a line, each found by its key; otherwise the whole file is
    // one record, replaced whole.
    bool keyed;
    // The key a line is found by, as the duplicate test spells it; nothing
    // for a line without one. Null for a kind that is not keyed.
    std::optional<QByteArray> (*lineKey)(QByteArrayView line);
    // A copy of the file the folder makes anew after every change of it,
    // with an empty line appended at every attempt to append, and searched
    // first by the duplicate test; empty for none.
    QStringView copyFile;
};

// "|" year ";" class code: the first 13 characters of a class list's line.
std::optional<QByteArray> classListLineKey(QByteArrayView line);
// The key of the line's first grade sheet that has one.
std::optional<QByteArray> sheetLineKey(QByteArrayView line);

// Every kind, in the order of Records.
inline constexpr RecordKind kRecordKinds[] = {
    {Records::ClassLists, kClassListFile, true, &classListLineKey, {}},
    {Records::GradeBook, kGradeBookFile, true, &sheetLineKey, kGradeBookCopyFile},
    {Records::Plan, kPlanFile, false, nullptr, {}},
};
inline constexpr std::size_t kRecordKindCount = std::size(kRecordKinds);

constexpr const RecordKind &recordKind(Records records)
{
    return kRecordKinds[std::size_t(records)];
}

// The key of one line of `records`: nothing for a kind that is not keyed.
std::optional<QByteArray> lineKey(Records records, QByteArrayView line);

} // namespace store
