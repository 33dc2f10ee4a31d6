#pragma once

#include "monitor/markstats.h"
#include "monitor/selection.h"

#include <QDate>

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <variant>

// A report as one value: what the reports compute from the file texts, and
// what the grid, the copied and saved tables, the printed page and the
// chart are rendered from. Numbers are the doubles as computed and cut.
namespace monitor {

// The marks 5, 4, 3, 2 and the missed lessons of one sheet entry.
struct PupilTally
{
    MarkCounts marks;
    qsizetype missed = 0;
    friend bool operator==(const PupilTally &, const PupilTally &) = default;
};

// ---- Class report -----------------------------------------------------------

// The nine values of a pupil row in column order: R, A, P, Q, B, Act, D, V, C.
using ClassValues = std::array<double, 9>;
enum ClassValue : std::size_t {
    kRating,
    kAverage,
    kSuccess,
    kQuality,
    kAbsence,
    kActivity,
    kLearning,
    kDispersion,
    kVariation
};

// The recommended grade of a pupil.
enum class GradeStatus {
    FewMarks,       // fewer than two marks: no values, "----"
    MissedLessons,  // not assessed: half the lessons or more missed
    TooFewForHours, // not assessed: too few marks for the hours
    Graded,         // the grade of the band that holds the average
};

// Where a grade stands in its band: "4(-)", "4", "4(+)".
enum class GradeShade { Minus, Plain, Plus };

// Its value and its caption, rendered from the value (classreport::gradeCaption).
struct RecommendedGrade
{
    GradeStatus status = GradeStatus::FewMarks;
    QString text;   // "4(-) хор.", "н/а-проп.", "н/а-оценки"; empty for FewMarks
    int number = 0; // Graded: 5 to 2
    GradeShade shade = GradeShade::Plain;

    bool graded() const { return status == GradeStatus::Graded; }
    // Average, success and quality are shown as "-".
    bool notAssessed() const { return status == GradeStatus::MissedLessons || status == GradeStatus::TooFewForHours; }
    // The caption tells every value apart: grades are alike when they read alike.
    friend bool operator==(const RecommendedGrade &a, const RecommendedGrade &b)
    {
        return a.status == b.status && a.text == b.text;
    }
};

struct ClassPupilRow
{
    QString name; // may be empty when the class list is short
    PupilTally tally;
    std::optional<ClassValues> values; // with two marks or more
    RecommendedGrade grade;
    friend bool operator==(const ClassPupilRow &, const ClassPupilRow &) = default;
};

struct ClassReport
{
    QList<ClassPupilRow> pupils; // in sheet order
    ClassValues classValues{};   // the class row: the sums over all pupils, cut
    PupilTally totals;           // every pupil's marks and missed lessons
    friend bool operator==(const ClassReport &, const ClassReport &) = default;
};

// ---- Teacher report ---------------------------------------------------------

// Each value cut as the grid shows it.
struct TeacherValues
{
    double average = 0;    // A
    double success = 0;    // P
    double quality = 0;    // Q
    double learning = 0;   // D
    double dispersion = 0; // V
    double variation = 0;  // C
    friend bool operator==(const TeacherValues &, const TeacherValues &) = default;
};

struct TeacherYearRow
{
    QString year; // the year piece
    qsizetype markCount = 0;
    std::optional<TeacherValues> values; // with two marks or more
    // The verdicts of a row with values; the mastery verdict may be empty.
    // Views of the verdict texts, which live as long as the program.
    QStringView unevenness;
    QStringView mastery;
    friend bool operator==(const TeacherYearRow &a, const TeacherYearRow &b)
    {
        return a.year == b.year && a.markCount == b.markCount && a.values == b.values && a.unevenness == b.unevenness
            && a.mastery == b.mastery;
    }
};

struct TeacherReport
{
    QString teacher;
    QList<TeacherYearRow> rows; // one per year piece, in order
    friend bool operator==(const TeacherReport &, const TeacherReport &) = default;
};

// ---- Outcomes -----------------------------------------------------------------

// Why a report stops before its end. Each view says it in its own way.
struct Refusal
{
    enum class Reason {
        // The class report, in the order it tests the selection.
        QuarterNeeded,       // the quarter box holds "--"
        NoClassPicked,       // no item of the class list is selected
        IncompleteSelection, // a box empty, or a number that cannot be read
        HalfYearClass,       // classes 10 and 11 with quarter 3 or 4
        HoursOutOfRange,     // hours not from 1 to 7
        QuarterOutOfRange,   // quarter not from 1 to 4
        ClassOutOfRange,     // class not from 5 to 11
        NoPlannedLessons,    // a category without factor, or no lessons planned
        NoSheet,             // no sheet has the selection's key
        NoClassList,         // the sheet's class has no list that year
        EmptySheet,          // a sheet without pupil entries
        TooManyEntries,      // a pupil has more entries than lessons are planned
        // The teacher report.
        NothingSelected, // year, teacher, subject, level and category all empty
        NoMarks,         // no year row holds a mark
        SingleMark,      // a year row holds a single mark
    };

    Refusal(Reason why = Reason::NoSheet) // NOLINT(google-explicit-constructor): a refusal is its reason
        : reason(why)
    {}

    Reason reason;
    double classNumber = 0; // HalfYearClass, ClassOutOfRange, TooManyEntries
    double hours = 0;       // HoursOutOfRange, TooManyEntries
    qsizetype pupil = 0;    // TooManyEntries: the pupil's place in the sheet, from 1
    QString year;           // SingleMark: the year piece of the row
    friend bool operator==(const Refusal &, const Refusal &) = default;
};

using ClassReportResult = std::variant<Refusal, ClassReport>;
using TeacherReportResult = std::variant<Refusal, TeacherReport>;

// A report that ran to its end. Views dispatch over it with std::visit, so
// that a new kind fails to build until every view handles it.
using Report = std::variant<ClassReport, TeacherReport>;

// The report in the grid: its value, the selection it was made for and the day.
struct MadeReport
{
    Report value;
    Selection selection;
    QDate date;
};

// An overload set for std::visit.
template <typename... Handlers>
struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};

} // namespace monitor
