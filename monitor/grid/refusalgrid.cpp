/*
 * Turns a refused report into the label changes that stand in its place. A missing quarter yields
 * a message and nothing else. Refusals of the class report take the class layout first and then
 * what clearForClass writes over it. That order matters, because the layout empties the names
 * column and would wipe a text put there earlier. Refusals of the teacher report build on
 * startedTeacherChange instead.
 */
#include "monitor/grid/gridrender.h"
#include "monitor/grid/gridsteps.h"

namespace monitor::grid {

namespace {

using enum GridColumn;
using Reason = Refusal::Reason;

void clearValueColumns(GridChange &change)
{
    // Names and Grade are left out, so that callers can place their own writes to them before or
    // after this.
    change.setBodies({Rating, Average, Success, Quality, Absence, Activity, Learning, Dispersion, Variation},
                     QString());
}

// Empties the ten body labels of the value and grade columns.
void clearResultColumns(GridChange &change)
{
    clearValueColumns(change);
    change.setBody(Grade, QString());
}

// "Нет данных!" in the names column and the result columns empty.
void showNoData(GridChange &change)
{
    change.setBody(Names, QStringLiteral("Нет данных!"));
    clearResultColumns(change);
}

// After the class layout: what a refusal of the class report clears.
void clearForClass(Reason reason, GridChange &change)
{
    switch (reason) {
    case Reason::NoClassPicked:
        // Names what is missing; the names column stays empty from the layout.
        clearResultColumns(change);
        change.message = QStringLiteral("Выберите класс: щёлкните его номер в списке «Класс».");
        return;
    case Reason::HalfYearClass:
        change.clearClassSelection = true;
        change.clearQuarter = true;
        change.setBody(Names, QStringLiteral("10-11 класс результаты по двум полугодиям!"));
        clearResultColumns(change);
        return;
    // No names text is set here: the layout has already emptied that column.
    case Reason::HoursOutOfRange:
        // The grades of an earlier report would stand beside nothing.
        change.clearClassSelection = true;
        change.clearQuarter = true;
        clearResultColumns(change);
        change.message = QStringLiteral("Кол-во часов в неделю: целое число от 1 до 7.");
        return;
    // Only the quarter selector is cleared, so the picked class stays for the next try.
    case Reason::QuarterOutOfRange:
        change.clearQuarter = true;
        change.setBody(Names, QString());
        return;
    case Reason::ClassOutOfRange:
        change.clearClassSelection = true;
        showNoData(change);
        return;
    // Both selectors stay as they are, since only the hours have to change. The names text is
    // written after the value columns, and the tests compare this order.
    case Reason::TooManyEntries:
        clearValueColumns(change);
        change.setBody(Names, QStringLiteral("Увеличьте количество часов!"));
        change.setBody(Grade, QString());
        change.message = QStringLiteral("Используйте переключатель {Кол-во часов}");
        return;
    // Takes the remaining class refusals, such as NoSheet or EmptySheet, which leave both
    // selectors alone.
    default:
        showNoData(change);
        return;
    }
}

} // namespace

GridChange change(const Refusal &refusal)
{
    GridChange change;
    switch (refusal.reason) {
    // Returns before the layout, so the grid keeps whatever it showed.
    case Reason::QuarterNeeded:
        change.message = QStringLiteral("Введите четверть (полугодие)");
        return change;
    case Reason::NoClassPicked:
    case Reason::IncompleteSelection:
    case Reason::HalfYearClass:
    case Reason::HoursOutOfRange:
    case Reason::QuarterOutOfRange:
    case Reason::ClassOutOfRange:
    case Reason::NoPlannedLessons:
    case Reason::NoSheet:
    case Reason::NoClassList:
    case Reason::EmptySheet:
    case Reason::TooManyEntries:
        setClassLayout(change);
        clearForClass(refusal.reason, change);
        return change;
    case Reason::NothingSelected:
        return startedTeacherChange();
    case Reason::NoMarks:
        // The assignment replaces the blank change made above, so it has to precede the other
        // writes.
        change = startedTeacherChange();
        change.setBody(Names, QString());
        clearValueColumns(change);
        change.setHeader(Names, QString());
        change.setBody(Names, QStringLiteral("Нет данных!"));
        return change;
    case Reason::SingleMark:
        change = startedTeacherChange();
        change.setBody(Names, QString());
        return change;
    }
    // Reached only by a value that matches no case above; the change is then blank.
    return change;
}

} // namespace monitor::grid
