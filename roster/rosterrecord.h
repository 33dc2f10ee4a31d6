#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace store {
class DataStore;
}

// The class-list record built from the three entries of the window: school
// year, class and the pupils' names typed one per line.
namespace roster {

inline constexpr auto kEmptyFieldWarning = QStringView(u"Заполните поле список,");
inline constexpr auto kFieldWarning = QStringView(u"Заполните поле список");

// The most pupils a two-digit pupil number can count.
inline constexpr int kMaxPupils = 99;

// What one press of ЗАПИСЬ does to the window and the file.
struct RosterRecord
{
    QString text;             // the record without its line end; empty when refused
    QString warning;          // the warning box to show; empty when the record was built
    QString year;             // the year without spaces, once the year has been cleaned
    QString classCode;        // two characters once the class has been accepted
    bool yearCleaned = false; // put `year` back into the year box
    bool clearClass = false;
    bool clearNames = false;

    bool built() const { return warning.isEmpty(); }
};

// Checks the entries in their fixed order and builds the record: the class
// key, each name after its pupil code and followed by a comma, then "|".
// Blank lines after the last name are dropped; a name with "," or "|", more
// than 99 names and a character windows-1251 cannot store are refused with a
// warning that names the line, and so is a year of another length than
// "2011-2012".
RosterRecord buildRosterRecord(QStringView year, QStringView classText, QStringView names);

// Appends a built record to spisok.txt under the suite's write lock, unless a
// list of the same year and class is already in the file. Returns the
// warning to show, or nothing once the record is on disk.
std::optional<QString> appendClassList(const store::DataStore &store, const RosterRecord &record,
                                       int lockTimeoutMs = 3000);

} // namespace roster
