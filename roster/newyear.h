#pragma once

#include "roster/rosterrecord.h"
#include "store/books.h"

#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace store {
class RecordStore;
}

// «Новый учебный год»: the class lists of a year carried into the next one.
// Pupils of classes 5 to 8 and 10 move up unless unticked, class 9 stays
// behind unless ticked (most leave after it), class 11 leaves; an unticked
// pupil of 5 to 8 or 10 may stay in the same class. Each new list is an
// ordinary class-list record, built and appended as ЗАПИСЬ does.
namespace roster {

inline constexpr int kFirstClass = 5;
inline constexpr int kLastClass = 11;

enum class Fate { Moves, Stays, Leaves };

// The ticks a class's pupils may have.
inline constexpr bool canMoveUp(int classNumber)
{
    return classNumber >= kFirstClass && classNumber < kLastClass;
}
inline constexpr bool canStay(int classNumber)
{
    return canMoveUp(classNumber) && classNumber != 9;
}
inline constexpr Fate defaultFate(int classNumber)
{
    return canMoveUp(classNumber) && classNumber != 9 ? Fate::Moves : Fate::Leaves;
}

struct PupilChoice
{
    QString name;
    Fate fate = Fate::Moves;
    friend bool operator==(const PupilChoice &, const PupilChoice &) = default;
};

// The list of a class of the year carried, each pupil with a default fate.
struct ClassPage
{
    int classNumber = 0;
    QList<PupilChoice> pupils;
    friend bool operator==(const ClassPage &, const ClassPage &) = default;
};

// "2012-2013" after "2011-2012"; empty for a year of another form.
QString nextSchoolYear(QStringView year);

// The years that class lists are on record for, in order of time, from the
// text of the lists as read.
QStringList classListYears(const store::ClassListBook &classLists);

// The first list of each class 5 to 11 of the year, in class order, without
// the empty names a blank line leaves.
QList<ClassPage> yearPages(const store::ClassListBook &classLists, QStringView year);

// Russian alphabetical order, ё as е, upper and lower case alike.
bool russianLess(QStringView a, QStringView b);

struct NewYearChoices
{
    QString fromYear;
    QList<ClassPage> pages;
    QMap<int, QString> newcomers; // class of the new year → names typed, one per line
    bool sortLists = false;       // the new lists in alphabetical order
};

// The list of a class of the new year, as it will be recorded.
struct NewClassList
{
    int classNumber = 0;
    QStringList names; // those moving up, those staying, then the newcomers
    qsizetype movedUp = 0;
    qsizetype stayed = 0;
    qsizetype newcomers = 0;
    bool alreadyListed = false; // a list of the class and year is on record: it is left alone
    RosterRecord record;        // built by ЗАПИСЬ's builder
};

struct NewYearPlan
{
    QString year;              // the new year
    QList<NewClassList> lists; // the classes of the new year that have pupils, in class order
    qsizetype pupils = 0;      // on the pages of the year carried
    QString warning;           // the first list the builder refuses; nothing is written then
};

// The new year's lists of the choices; `classLists` tells which are on record.
NewYearPlan planNewYear(const NewYearChoices &choices, const store::ClassListBook &classLists);

// Записать: every list built and not on record appended in one write session.
// The message says what was done, or why nothing was.
struct NewYearSaved
{
    QString message;
    QString details;       // the server's own words under the box
    bool written = false;  // at least one list was appended
    bool complete = false; // every list was appended and the day's copy made
};
NewYearSaved saveNewYear(const store::RecordStore &store, const NewYearPlan &plan, int lockTimeoutMs = 3000);

} // namespace roster
