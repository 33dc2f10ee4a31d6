#pragma once

#include "store/books.h"
#include "store/plan.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace store {
class RecordStore;
}

// What the curriculum window edits and how it is written.
namespace monitor::summary {

// The subjects of a year's plan table: those of the plan and those on the
// year's sheets, each once, in Russian alphabetical order.
QStringList planSubjects(const store::Plan &plan, const store::GradeBook &gradeBook, const QString &year);

// The year before "2012-2013": "2011-2012"; nothing for a text of another form.
std::optional<QString> previousYear(const QString &year);

// The lines of `from` as lines of `to`.
QList<store::PlanLine> carriedLines(const store::Plan &plan, const QString &from, const QString &to);

// Replaces the plan of `year` by `lines` in a write session: the old and
// the new lines of the year in the journal, then the plan whole. The
// warning to show, or nothing once the plan is stored (or nothing changed).
struct PlanRefusal
{
    QString message;
    QString details; // the server's own words under the box
};
std::optional<PlanRefusal> savePlan(const store::RecordStore &store, const QString &year,
                                    const QList<store::PlanLine> &lines, int lockTimeoutMs = 3000);

} // namespace monitor::summary
