#pragma once

#include "monitor/numbertext.h"

#include <QString>

#include <optional>

namespace monitor {

// The class picked in List2 and the number its text reads as, read once
// when the selection is taken.
struct ClassText
{
    QString text;                 // empty when none is picked
    std::optional<double> number; // nothing when the text is not a number

    ClassText(QString shown = {}) // NOLINT(google-explicit-constructor): a selection is its texts
        : text(std::move(shown))
        , number(readNumber(text))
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

} // namespace monitor
