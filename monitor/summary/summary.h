#pragma once

#include "store/books.h"
#include "store/plan.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The school's summary of one period: every class's pupils by their grades
// in all subjects, by the same rules as the class report's recommended grade.
namespace monitor::summary {

inline constexpr int kFirstClass = 5;
inline constexpr int kLastClass = 11;

// "1 четверть" … "4 четверть (2 полугодие)": P from 1 to 4.
QString periodCaption(int period);
// The sheets' quarter field of a class in period P: the quarter for classes
// 5 to 9; for 10 and 11 the half-year at P = 2 and 4, nothing at P = 1 and 3.
std::optional<int> sheetQuarter(int classNumber, int period);

// A pupil's grade in a subject: 2 to 5, or 0 for not assessed ("н/а").
using Grade = int;
inline constexpr Grade kNotAssessed = 0;

// Pupil-subject grades.
struct GradeCounts
{
    std::array<qsizetype, 6> of{}; // by grade: [0] н/а, [2] to [5]

    qsizetype graded() const { return of[2] + of[3] + of[4] + of[5]; }
    qsizetype counted() const { return graded() + of[kNotAssessed]; }
    void add(Grade grade) { ++of[grade]; }
    GradeCounts &operator+=(const GradeCounts &other);
    friend bool operator==(const GradeCounts &, const GradeCounts &) = default;
};

// A pupil by the first rule that holds over the counted subjects.
enum class Standing { Failing, NotAssessed, Excellent, Good, Fair, NoRecords };

// How many of each grade a pupil has.
Standing standing(const GradeCounts &grades);

// The figures of a table row, rounded half up: the percentages and СОУ to
// one decimal, the average grade to two; nothing for a division by zero.
struct Figures
{
    std::optional<double> success;  // % успеваемости
    std::optional<double> quality;  // % качества
    std::optional<double> learning; // СОУ
    std::optional<double> average;  // средний балл
    friend bool operator==(const Figures &, const Figures &) = default;
};

struct PupilCounts
{
    qsizetype listed = 0;  // names of the class list
    qsizetype counted = 0; // pupils with at least one counted subject
    qsizetype excellent = 0;
    qsizetype good = 0;
    qsizetype goodOneFour = 0;
    qsizetype fair = 0;
    qsizetype fairOneThree = 0;
    qsizetype failing = 0;
    qsizetype failingOneTwo = 0;
    qsizetype notAssessed = 0;
    GradeCounts grades;   // every pupil-subject grade
    qsizetype missed = 0; // "0" entries of the counted pupils

    // Computed once the counts above are whole (complete): the listed
    // pupils not counted, and the figures, success and quality over the
    // pupils, the rest over their grades.
    qsizetype noRecords = 0;
    Figures figures;

    // Sums the counts above; the sum is then completed.
    PupilCounts &operator+=(const PupilCounts &other);
    void complete();
    friend bool operator==(const PupilCounts &, const PupilCounts &) = default;
};

// The figures, rounded as Figures are; nothing for a division by zero.
std::optional<double> successPercent(const PupilCounts &counts);
std::optional<double> qualityPercent(const PupilCounts &counts);
std::optional<double> successPercent(const GradeCounts &grades);
std::optional<double> qualityPercent(const GradeCounts &grades);
// СОУ over the grades, н/а weighing 7.
std::optional<double> learningDegree(const GradeCounts &grades);
// Средний балл over the grades 2 to 5.
std::optional<double> averageGrade(const GradeCounts &grades);
// All four over the grades.
Figures gradeFigures(const GradeCounts &grades);

struct ClassRow
{
    int classNumber = 0;
    bool byHalfYears = false; // classes 10 and 11 at P = 1 and 3: nothing counted, not even the list
    PupilCounts counts;
    friend bool operator==(const ClassRow &, const ClassRow &) = default;
};

// A row of grades, its count and figures computed with it.
struct SubjectRow
{
    int classNumber = 0; // 0 in a teacher's total
    QString subject;
    QStringList teachers; // in the order of their first sheets
    GradeCounts grades;
    qsizetype counted = grades.counted();
    Figures figures = gradeFigures(grades);
    friend bool operator==(const SubjectRow &, const SubjectRow &) = default;
};

// One pupil of a class's summary sheet.
struct SheetPupil
{
    QString name;
    QList<std::optional<Grade>> grades; // per subject of the class; nothing for no entry or an empty one
    qsizetype missed = 0;
    Standing standing = Standing::NoRecords;
    friend bool operator==(const SheetPupil &, const SheetPupil &) = default;
};

struct ClassSheet
{
    int classNumber = 0;
    QStringList subjects;
    QList<SheetPupil> pupils;
    friend bool operator==(const ClassSheet &, const ClassSheet &) = default;
};

// A pupil on one of the lists: the standing (or its subset of one grade)
// and the subjects concerned.
struct ListedPupil
{
    enum class List { Excellent, OneFour, OneThree, Failing, NotAssessed };
    List list = List::Excellent;
    int classNumber = 0;
    QString name;
    QStringList subjects; // with the 4, the 3, the 2s, the н/а; none for the excellent
    friend bool operator==(const ListedPupil &, const ListedPupil &) = default;
};

// What the summary could not count, or counted without the plan: a sheet
// with more entries than the plan's lessons is not counted, as the class
// report refuses it; empty entries are told per sheet.
struct Check
{
    enum class Kind { NoSheet, Repeated, NoHours, NoList, BeyondList, TooManyEntries, EmptyEntries, PlanLine };
    Kind kind = Kind::NoSheet;
    QString text;
    friend bool operator==(const Check &, const Check &) = default;
};

struct Summary
{
    QString year;
    int period = 0;
    QList<ClassRow> classes;           // 5 to 11
    std::array<PupilCounts, 3> groups; // "5–9 классы", "10–11 классы", "Всего"
    QList<SubjectRow> subjects;        // by class, then subject
    QList<SubjectRow> teachers;        // by teacher, then subject and class: one teacher each
    QList<SubjectRow> teacherTotals;   // one per teacher of `teachers`, in order: their rows summed
    QList<ClassSheet> sheets;          // 5 to 11, classes with a list and sheets
    QList<ListedPupil> lists;
    QList<Check> checks;
    friend bool operator==(const Summary &, const Summary &) = default;
};

// The summary of a year and period P (1 to 4) from the class lists, the
// grade book and the plan. One pass over the grade book. An empty entry is
// no entry; classes 10 and 11 count nothing at P = 1 and 3; a sheet the
// class report refuses is not counted.
Summary schoolSummary(const store::ClassListBook &classLists, const store::GradeBook &gradeBook,
                      const store::Plan &plan, const QString &year, int period);

// The school years of the grade book's sheets, each once, in ascending order.
QStringList sheetYears(const store::GradeBook &gradeBook);

// The latest period P of the year with a sheet the summary takes; nothing
// when the year has none.
std::optional<int> latestPeriod(const store::GradeBook &gradeBook, const QString &year);

} // namespace monitor::summary
