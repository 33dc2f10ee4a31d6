// monitor's start-up lists: the teachers and subjects of one year's sheets.
// Input: year NUL uhet.txt
#include "fuzz/fuzzinput.h"

#include "monitor/startup.h"
#include "store/sheetwalks.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QString year = input.text();
    const QByteArrayView gradeBook = input.rest();

    const store::GradeBook book(gradeBook.toByteArray());
    const monitor::StartupLists lists = monitor::buildStartupLists(book, year);
    // The pass over the dashes finds what the walk over the records finds.
    const store::SheetNames walked = store::sheetNames(book, year);
    FUZZ_CHECK(lists.teachers == walked.teachers && lists.subjects == walked.subjects);
    const monitor::Startup startup = monitor::buildStartup(book, nullptr, year);
    FUZZ_CHECK(startup.lists.teachers == lists.teachers && startup.lists.subjects == lists.subjects);
    FUZZ_CHECK(startup.years == book.years());
    FUZZ_CHECK(QSet<QString>(lists.teachers.cbegin(), lists.teachers.cend()).size() == lists.teachers.size());
    FUZZ_CHECK(QSet<QString>(lists.subjects.cbegin(), lists.subjects.cend()).size() == lists.subjects.size());
    FUZZ_CHECK(lists.teachers.isEmpty() ? lists.teacherText.isEmpty() : lists.teacherText == lists.teachers.last());
    FUZZ_CHECK(lists.subjects.isEmpty() ? lists.subjectText.isEmpty() : lists.subjectText == lists.subjects.last());
    for (const QString &name : lists.teachers)
        FUZZ_CHECK(!name.contains(QLatin1Char('|')));
    return 0;
}
