#pragma once

#include "store/books.h"

#include <QDate>
#include <QStringList>

namespace monitor {

struct StartupLists
{
    QStringList teachers; // each name once, in the order of its first sheet
    QStringList subjects;
    QString teacherText; // the last name added, or empty
    QString subjectText;
};

// The teachers and subjects of the sheets of one year (store::sheetNames, by
// the one pass of store::sheetNamesAndYears).
StartupLists buildStartupLists(const store::GradeBook &gradeBook, QStringView year);

// The same over every sheet, whatever its year: the names "Общий" reports on.
StartupLists buildAllYearsLists(const store::GradeBook &gradeBook);

// What the window finds in the books it has read at start: the year it opens
// on, the lists of that year and the years its year box offers.
struct Startup
{
    QString year;
    StartupLists lists;
    QStringList years; // the grade book's, then the class lists', as each book finds them
};

// The year: the latest school year of the grade book's sheets, or the school
// year of `today` when they carry none (the first year box item when `today`
// has none). Its lists as buildStartupLists builds them, and the years of the
// grade book and of the class lists; classLists null: they could not be read
// and add none.
Startup buildStartup(const store::GradeBook &gradeBook, const store::ClassListBook *classLists, QDate today);

struct ClassCheck
{
    bool found = false; // false: no list of the class that year
    QStringList pupils; // the names of the list found, shown as a hint
    friend bool operator==(const ClassCheck &, const ClassCheck &) = default;
};

// Class pick: is a class list recorded for the year and class?
ClassCheck checkClassList(const store::ClassListBook &classLists, QStringView year, QStringView classText);

} // namespace monitor
