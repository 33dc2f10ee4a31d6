#include "monitor/startup.h"

#include "store/sheetwalks.h"

namespace monitor {

namespace {

// The lists show the names as the store found them; the boxes start with the
// last of each.
StartupLists listsOf(store::SheetNames names)
{
    StartupLists lists;
    lists.teachers = std::move(names.teachers);
    lists.subjects = std::move(names.subjects);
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

Startup buildStartup(const store::GradeBook &gradeBook, const store::ClassListBook *classLists, QStringView year)
{
    Startup startup;
    store::SheetNamesAndYears found = store::sheetNamesAndYears(gradeBook, year);
    startup.lists = listsOf(std::move(found.names));
    startup.years = std::move(found.years);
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
