#pragma once

#include "store/books.h"
#include "store/recordstore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The curriculum, plan.txt: the hours per week of each subject in each class,
// one windows-1251 line per year, class and subject, ended by CR LF:
// "2011-2012|07|Математика|3|". For a key written twice the first line counts.
namespace store {

inline constexpr auto kPlanFile = QStringView(u"plan.txt");
inline constexpr int kPlanFirstClass = 5;
inline constexpr int kPlanLastClass = 11;
inline constexpr int kPlanMaxHours = 7;

struct PlanLine
{
    QString year; // "2011-2012"
    int classNumber = 0;
    QString subject; // exactly as on the sheets
    int hours = 0;
    friend bool operator==(const PlanLine &, const PlanLine &) = default;
};

// A line the plan does not take.
struct PlanProblem
{
    enum class Kind { Malformed, Repeated };
    Kind kind = Kind::Malformed;
    int lineNumber = 0; // 1-based, in the file
    QString text;       // the line as it reads
    QString reason;     // in words, for a malformed line: "часы не от 1 до 7"
    friend bool operator==(const PlanProblem &, const PlanProblem &) = default;
};

struct Plan
{
    QList<PlanLine> lines; // the line that counts for each key, in file order
    QList<PlanProblem> problems;
    // The whole text as read: the record a new plan of a year replaces.
    RecordHandle handle;

    // The hours of a subject in a class, or nothing when the plan has none.
    std::optional<int> hours(QStringView year, int classNumber, QStringView subject) const;
    // The lines of one year, in file order.
    QList<PlanLine> ofYear(QStringView year) const;
    // The years with lines, each once, in ascending order.
    QStringList years() const;
};

// Blank lines are skipped; a last line without its line end counts.
Plan readPlan(QByteArrayView text);
// The plan as the store holds it now, or as a write session reads it under
// the lock.
BookRead<Plan> readPlan(const RecordStore &store);
BookRead<Plan> readPlan(WriteSession &session);

// "2011-2012|07|Математика|3|" without its line end, or nothing when the
// subject holds a character windows-1251 lacks.
std::optional<QByteArray> planLineBytes(const PlanLine &line);

// The lines of `year` in `text`, each with its line end: what a new plan of
// the year replaces, malformed lines of the year included.
QByteArray planYearText(QByteArrayView text, QStringView year);

// The file with every line of `year` (as planYearText finds them) left out
// and `lines` appended at the end; every other line stays byte for byte
// (blank lines go).
// Nothing when a line cannot be written in windows-1251.
std::optional<QByteArray> planWithYear(QByteArrayView text, QStringView year, const QList<PlanLine> &lines);

// The correction that gives the plan read `lines` as the lines of `year`:
// records Plan, old the whole text as read, replacement the whole text of
// planWithYear; the journal shows the year's lines as they were and become. Nothing when the year or a line cannot be
// written in windows-1251.
std::optional<Correction> planCorrection(const Plan &plan, QStringView year, const QList<PlanLine> &lines);
// The correction's text is the plan's as read: it changes nothing.
bool changesNothing(const Correction &correction);

} // namespace store
