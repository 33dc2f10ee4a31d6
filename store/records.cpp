#include "store/records.h"

#include "store/codepage1251.h"

#include <algorithm>

namespace store {

qsizetype findBytes(QByteArrayView text, QByteArrayView key, qsizetype from)
{
    if (from < 0 || from > text.size() || key.size() > text.size() - from)
        return -1;
    return text.indexOf(key, from);
}

std::optional<QByteArray> replacedAt(QByteArrayView text, qsizetype position, QByteArrayView oldBytes,
                                     QByteArrayView newBytes)
{
    if (position < 0 || position > text.size() || oldBytes.size() > text.size() - position
        || text.sliced(position, oldBytes.size()) != oldBytes)
        return std::nullopt;
    QByteArray replaced;
    replaced.reserve(text.size() - oldBytes.size() + newBytes.size());
    replaced.append(text.first(position));
    replaced.append(newBytes);
    replaced.append(text.sliced(position + oldBytes.size()));
    return replaced;
}

qsizetype findKey(QByteArrayView text, QStringView key, qsizetype from)
{
    const auto encoded = cp1251::encode(key);
    if (!encoded)
        return -1;
    return findBytes(text, *encoded, from);
}

QString periodText(QStringView quarter, double classNumber)
{
    return quarter.toString() + QLatin1Char(' ') + periodName(classNumber).toString();
}

QString classCode(QStringView classText)
{
    if (classText.size() == 1)
        return QLatin1Char('0') + classText.toString();
    return classText.toString();
}

QString classKey(QStringView year, QStringView classCode)
{
    return QLatin1Char('|') + year.toString() + QLatin1Char(';') + classCode.toString();
}

qsizetype findClassKey(QByteArrayView text, QStringView year, QStringView code)
{
    const QString key = classKey(year, code);
    if (key.size() != kClassKeyLength)
        return -1;
    return findKey(text, key);
}

std::optional<QByteArrayView> findClassListBody(QByteArrayView text, QStringView year, QStringView code)
{
    const qsizetype bar = findClassKey(text, year, code);
    if (bar < 0)
        return std::nullopt;
    const qsizetype start = bar + 1;
    qsizetype end = text.indexOf('|', start);
    if (end < 0)
        end = text.size();
    return text.sliced(start, end - start);
}

QStringList classListNames(QByteArrayView body, qsizetype maxNames)
{
    QStringList names;
    qsizetype pos = kFirstNameIndex;
    while (pos < body.size() && (maxNames < 0 || names.size() < maxNames)) {
        const qsizetype comma = body.indexOf(',', pos);
        if (comma < 0)
            break;
        names.append(cp1251::decode(body.sliced(pos, comma - pos)));
        // Skip the next pupil's code; an entry without one (a lone comma) is
        // still an entry, with an empty name.
        const qsizetype codeEnd = std::min(comma + 1 + kPupilCodeLength, body.size());
        const qsizetype next = body.sliced(comma + 1, codeEnd - comma - 1).indexOf(',');
        pos = next < 0 ? codeEnd : comma + 1 + next;
    }
    return names;
}

QString SheetKey::text() const
{
    return year + QLatin1Char('|') + teacher + QLatin1Char('|') + subject + QLatin1Char('|') + quarter
        + QLatin1Char('\\') + classCode;
}

QString describeCharacter(QStringView ch)
{
    const bool pair = ch.size() == 2;
    const char32_t code = pair ? QChar::surrogateToUcs4(ch[0], ch[1]) : ch.front().unicode();
    const QString hex = QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    if (!QChar::isPrint(code) || QChar::isSpace(code))
        return QStringLiteral("с кодом U+%1").arg(hex);
    if (pair)
        return QStringLiteral("«%1» (U+%2)").arg(ch, hex);
    return QStringLiteral("«%1»").arg(ch);
}

} // namespace store
