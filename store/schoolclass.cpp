/*
 * Both text readers end in ofNumber, whose range check keeps every class built from a number
 * within 5 to 11; only a default-made one holds 0.
 */
#include "store/schoolclass.h"

namespace store {

std::optional<SchoolClass> SchoolClass::ofNumber(int number)
{
    if (number < kFirst || number > kLast)
        return std::nullopt;
    return SchoolClass(number);
}

std::optional<SchoolClass> SchoolClass::fromText(QStringView text)
{
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9')
        return ofNumber(text[0].unicode() - u'0');
    return fromCode(text);
}

std::optional<SchoolClass> SchoolClass::fromCode(QStringView code)
{
    if (code.size() != 2)
        return std::nullopt;
    for (const QChar ch : code) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    }
    // "07" gives 0 * 10 + 7 = 7, while "12" gives 12, which ofNumber turns down.
    return ofNumber((code[0].unicode() - u'0') * 10 + (code[1].unicode() - u'0'));
}

QString SchoolClass::code() const
{
    return QString::number(m_number).rightJustified(2, u'0');
}

QString SchoolClass::text() const
{
    return QString::number(m_number);
}

} // namespace store
