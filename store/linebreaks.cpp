/*
 * Rewrites line breaks to one form in a single pass, looking one character ahead to take CR LF as
 * one break.
 */
#include "store/linebreaks.h"

namespace store {

QString normalizeLineBreaks(QStringView text, QStringView lineBreak)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            // "a\r\n\nb" has two breaks: the pair, then the lone LF.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            result += lineBreak;
        } else if (c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            result += lineBreak;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace store
