/*
 * Gathers what the monitor window opens with from books already read, and checks a picked class
 * against the class lists. The opening year is settled first, because the teacher and subject
 * lists are then built for that year alone. The one-year and all-years builders differ only in the
 * store walk they call and share the step that preselects names.
 */
#include "monitor/startup.h"

#include "store/schoolyears.h"
#include "store/sheetwalks.h"

#include <algorithm>

namespace monitor {

namespace {

// The lists show the names as the store found them; the boxes start with the
// last of each.
StartupLists listsOf(store::SheetNames names)
{
    StartupLists lists;
    lists.teachers = std::move(names.teachers);
    lists.subjects = std::move(names.subjects);
    // last() needs a non-empty list, so with no names the box text stays empty.
    if (!lists.teachers.isEmpty())
        lists.teacherText = lists.teachers.last();
    if (!lists.subjects.isEmpty())
        lists.subjectText = lists.subjects.last();
    return lists;
}

} // namespace

StartupLists buildStartupLists(const store::GradeBook &gradeBook, QStringView year)
{
    return listsOf(store::sheetNamesAndYears(gradeBook, year).names);
}

StartupLists buildAllYearsLists(const store::GradeBook &gradeBook)
{
    return listsOf(store::sheetNamesOfAllYears(gradeBook));
}

Startup buildStartup(const store::GradeBook &gradeBook, const store::ClassListBook *classLists, QDate today)
{
    Startup startup;
    startup.years = gradeBook.years();
    // School years of nine characters each: the text order is the order of time.
    const auto latest = std::max_element(startup.years.cbegin(), startup.years.cend());
    startup.year = latest != startup.years.cend() ? *latest : store::schoolYearOf(today);
    if (startup.year.isEmpty())
        startup.year = store::firstYears().constFirst();
    startup.lists = buildStartupLists(gradeBook, startup.year);
    // Added only after the opening year is chosen, so a year known only from the class lists
    // cannot become it. Years found in both books stay twice.
    if (classLists)
        startup.years += classLists->years();
    return startup;
}

ClassCheck checkClassList(const store::ClassListBook &classLists, QStringView year, QStringView classText)
{
    ClassCheck check;
    const auto schoolClass = store::SchoolClass::fromText(classText);
    if (!schoolClass)
        return check;
    if (auto list = classLists.find(year, *schoolClass)) {
        check.found = true;
        check.pupils = std::move(list->names);
    }
    return check;
}

} // namespace monitor
