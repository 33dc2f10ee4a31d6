#pragma once

#include "store/books.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace store {
class RecordStore;
class WriteSession;
struct WriteResult;
} // namespace store

// The class-list record built from the three entries of the window: school
// year, class and the pupils' names typed one per line.
namespace roster {

inline constexpr auto kEmptyFieldWarning = QStringView(u"Заполните поле список,");
inline constexpr auto kFieldWarning = QStringView(u"Заполните поле список");

// The most pupils a two-digit pupil number can count.
inline constexpr int kMaxPupils = 99;

// What one press of ЗАПИСЬ does to the window and the file: the record to
// append, its text empty when refused, and what the window shows.
struct RosterRecord : store::NewRecord
{
    QStringList names;              // as recorded, one per line typed
    QString warning;                // the warning box to show; empty when the record was built
    QString year;                   // the year without spaces, once the year has been cleaned
    store::SchoolClass schoolClass; // valid once the class has been accepted
    bool yearCleaned = false;       // put `year` back into the year box
    bool clearClass = false;
    bool clearNames = false;

    bool built() const { return warning.isEmpty(); }
};

// Checks the entries in their fixed order and builds the class-list record
// of the names. Blank lines after the last name are dropped; a name holding a
// mark that divides the records, more than 99 names and a character
// windows-1251 cannot store are refused with a warning that names the line,
// and so is a year of another length than "2011-2012". A class with a letter
// stays in its box, with a warning that the class is a number.
RosterRecord buildRosterRecord(QStringView year, QStringView classText, QStringView names);

// Appends a built record to the class lists in a write session, unless a
// list of the same year and class is on record.
struct ListAppend
{
    std::optional<QString> warning; // why nothing was written
    QString details;                // the server's own words under the warning box
    // Written, but its answer was lost (and found on the server), or the
    // day's copy of the data failed.
    std::optional<QString> copyWarning;
};
ListAppend appendClassList(const store::RecordStore &store, const RosterRecord &record, int lockTimeoutMs = 3000);
// The same append in a session already open: Duplicate when the list is on
// record.
store::WriteResult appendClassList(store::WriteSession &session, const RosterRecord &record);

// The note under the names once a list is on disk: "Записано: 7 класс,
// 2011-2012 учебный год, учащихся: 3"; `done` names what was done.
QString recordedNote(const RosterRecord &record, QStringView done = u"Записано");

// ---- Correcting a recorded list ---------------------------------------------

// A class list as it stands on record: the first of its year and class,
// which every reader takes.
using RecordedList = store::ClassList;

// What Исправить does to the window: the recorded names to show, one per
// line, or the warning why there are none.
struct OpenedList
{
    std::optional<RecordedList> list;
    QString names;   // CR LF lines
    QString warning; // empty when the list was found
    QString details; // the server's own words under the warning box
    QString year;    // the year without spaces
    bool yearCleaned = false;
};

inline constexpr auto kReplaceTypedQuestion = QStringView(u"В поле набраны имена. Заменить их записанным списком?");

// Исправить: the recorded list of the year and class typed. The year is
// cleaned of spaces as ЗАПИСЬ cleans it; a list that is not a whole record
// is not taken.
OpenedList openClassList(const store::RecordStore &store, QStringView year, QStringView classText);

// The note under the names while a list is open for correction.
QString correctionNote(const RecordedList &list);

// ЗАПИСЬ while `opened` is open: the built list checked against it. Names
// may be spelt anew and pupils added at the end; a pupil removed or moved
// is refused, since the sheets give marks by the pupil's place in the list.
struct ListCorrection
{
    QString warning;       // the refusal; empty when the list may replace the recorded one
    QString question;      // the confirmation box
    QString journalAction; // what the journal says was done
};
ListCorrection checkListCorrection(const store::RecordStore &store, const RecordedList &opened,
                                   const RosterRecord &built);

// The correction the teacher said Yes to, in a write session: the list must
// still stand as it was read; the store's correction journals the old and the
// new record and replaces the list. The warning to show,
// or nothing once the list is on disk; `stale` tells that the recorded list
// is no longer the one opened.
struct ListReplace
{
    std::optional<QString> warning;
    QString details; // the server's own words under the warning box
    bool stale = false;
    std::optional<QString> copyWarning; // replaced, but its answer was lost or the day's copy failed
};
ListReplace replaceClassList(const store::RecordStore &store, const RecordedList &opened, const RosterRecord &built,
                             const QString &journalAction, int lockTimeoutMs = 3000);

} // namespace roster
