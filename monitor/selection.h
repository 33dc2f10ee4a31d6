#pragma once

#include "monitor/numbertext.h"
#include "store/schoolclass.h"

#include <QString>

#include <optional>

namespace monitor {

// The class picked in List2, the number its text reads as and the class it
// names, read once when the selection is taken.
struct ClassText
{
    QString text;                 // empty when none is picked
    std::optional<double> number; // nothing when the text is not a number
    // Nothing when the text names no class of the school.
    std::optional<store::SchoolClass> schoolClass;

    ClassText(QString shown = {}) // NOLINT(google-explicit-constructor): a selection is its texts
        : text(std::move(shown))
        , number(readNumber(text))
        , schoolClass(store::SchoolClass::fromText(text))
    {}
    bool isEmpty() const { return text.isEmpty(); }
    friend bool operator==(const ClassText &a, const ClassText &b) { return a.text == b.text; }
};

// The selection row as the reports read it: the texts of its controls.
struct Selection
{
    QString year;        // Combo6
    QString teacher;     // Combo8
    QString subject;     // Combo7
    ClassText classText; // selected item of List2
    QString quarter;     // Combo2
    QString hours;       // Combo3
    QString level;       // Combo4
    QString category;    // Combo5
    friend bool operator==(const Selection &, const Selection &) = default;
};

// "четверть", or "полугодие" for a class with half-years; a text that names
// no class counts quarters.
inline QString periodName(const ClassText &classText)
{
    const bool halfYear = classText.schoolClass && classText.schoolClass->isHalfYear();
    return halfYear ? QStringLiteral("полугодие") : QStringLiteral("четверть");
}

// The selection's period in words: "2 четверть", "1 полугодие".
inline QString periodText(const Selection &selection)
{
    return selection.quarter + u' ' + periodName(selection.classText);
}

} // namespace monitor
