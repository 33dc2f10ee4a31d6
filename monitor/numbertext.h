#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace monitor {

// How the grid shows a number: a leading space for a value of 0 or more,
// "." as the decimal point, no zero before the point below 1, no trailing
// zeros, at most 15 significant digits: " 4.66", " .36", " 100", " 0".
QString numberText(double value);

// Int(x): the largest integer not greater than x.
double cutInt(double value);
// Int(100 * x) / 100.
double cut2(double value);

// A selection text read as a number: digits with at most one decimal comma
// ("3", "1,05"). Anything else (a dot, spaces, a sign, letters, an exponent)
// cannot be read.
std::optional<double> readNumber(QStringView text);

} // namespace monitor
