#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// A seeded generator of a school's class lists (spisok.txt) and grade book
// (uhet.txt), byte for byte in the suite's record formats. The same options
// give the same bytes on every platform: the only source of randomness is
// std::mt19937, whose sequence is fixed, drawn through our own arithmetic.
namespace schoolgen {

struct Options
{
    std::uint32_t seed = 1;
    // School years to write; 0: as many as the grade book needs to reach
    // targetBytes (at least one).
    int years = 0;
    qint64 targetBytes = 0;
    int firstYear = 2010;
    int subjects = 12; // 1 to subjectPoolSize()
    int teachers = 20; // 1 to teacherPoolSize()
    // No pupil has more entries in a period than the lessons planned at this
    // many hours a week, so class reports at these hours pass the hours test.
    int maxHours = 3;
    // Sheets of each pair of neighbouring years written in turn, as when two
    // years are typed in at the same time: a teacher's sheets then alternate
    // between the two years in file order.
    bool alternateYears = false;
};

// One grade sheet of the book, in file order. Indices into School's lists.
struct Sheet
{
    int year = 0;
    int teacher = 0;
    int subject = 0;
    int quarter = 0;     // 1-4; for classes 10 and 11, 1-2 (half-years)
    int classNumber = 0; // 5-11
    int pupils = 0;      // entries of the sheet, equal to its class list's names
};

struct School
{
    QStringList years;    // "2010-2011", ...
    QStringList teachers; // "Иванов", "Иванова", ...
    QStringList subjects;
    QList<Sheet> sheets;
    QByteArray classLists; // spisok.txt, windows-1251, CR LF after every record
    QByteArray gradeBook;  // uhet.txt
};

int subjectPoolSize();
int teacherPoolSize();

// Lessons planned in a period at h hours a week (the weeks of the class report).
int plannedLessons(int hours, int quarter, int classNumber);

School generate(const Options &options);

// Writes spisok.txt and uhet.txt into the directory (made when missing).
// Returns an error text, empty on success.
QString writeSchool(const School &school, const QString &directory);

} // namespace schoolgen
