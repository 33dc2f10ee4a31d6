/*
 * Turns doubles into display text, cuts them down to whole numbers or hundredths, and parses typed
 * numbers. Output starts with a space or minus, so readNumber rejects whatever numberText returns.
 */
#include "monitor/numbertext.h"

#include <cmath>

namespace monitor {

QString numberText(double value)
{
    QString text = QString::number(value, 'g', 15);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    if (!text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char(' '));
    return text;
}

double cutInt(double value)
{
    return std::floor(value);
}

double cut2(double value)
{
    // floor goes toward minus infinity: 4.666 gives 4.66, but -0.125 gives -0.13.
    return std::floor(value * 100) / 100;
}

std::optional<double> readNumber(QStringView text)
{
    qsizetype comma = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // A comma without digits on both sides falls through to the digit test and fails.
        if (ch == QLatin1Char(',') && comma < 0 && i > 0 && i + 1 < text.size())
            comma = i;
        else if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
    }
    if (text.isEmpty())
        return std::nullopt;
    QString normal = text.toString();
    if (comma >= 0)
        normal[comma] = QLatin1Char('.');
    bool ok = false;
    const double value = normal.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace monitor
