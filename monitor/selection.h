#pragma once

#include <QString>

namespace monitor {

// The selection row as the reports read it: the texts of its controls.
struct Selection
{
    QString year;      // Combo6
    QString teacher;   // Combo8
    QString subject;   // Combo7
    QString classText; // selected item of List2, empty when none
    QString quarter;   // Combo2
    QString hours;     // Combo3
    QString level;     // Combo4
    QString category;  // Combo5
    friend bool operator==(const Selection &, const Selection &) = default;
};

} // namespace monitor
