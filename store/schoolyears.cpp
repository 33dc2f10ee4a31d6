/*
 * Collects school years from raw record bytes and builds the list of a year box. recordYears hands
 * each dash to RecordYears, which checks the bytes around it; dataFileYears does this for both
 * record kinds. yearItems then joins such years with the fixed first ones and those around today.
 */
#include "store/schoolyears.h"

#include "store/recordstore.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace store {

namespace {

// The number of four ASCII digits, or -1.
template <typename Char>
int fourDigits(const Char *at)
{
    // Four characters are read unchecked, so callers test the length first. A byte above 127 fails
    // the digit test whether char is signed or not.
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto c = char16_t(at[i]);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

QStringList firstYears()
{
    return {QStringLiteral("2010-2011"), QStringLiteral("2011-2012"), QStringLiteral("2012-2013")};
}

bool isSchoolYear(QStringView year)
{
    if (year.size() != 9 || year[4] != u'-')
        return false;
    const int first = fourDigits(year.utf16());
    // Without the test for -1, "abcd-0000" would pass, as -1 + 1 equals 0.
    return first >= 0 && fourDigits(year.utf16() + 5) == first + 1;
}

void RecordYears::takeDash(qsizetype at)
{
    // A year is 9 bytes, its dash the fifth, and a mark after it.
    const qsizetype p = at - 4;
    // With >= the byte after the year must exist too, so a year that ends the text is not taken.
    if (p < 0 || p + 9 >= m_bytes.size())
        return;
    const char *text = m_bytes.data();
    // The start of the bytes counts as a line start.
    const char before = p == 0 ? '\n' : text[p - 1];
    const char after = text[p + 9];
    if ((before != '\n' && before != '|') || (after != '|' && after != ';'))
        return;
    const int first = fourDigits(text + p);
    if (first < 0 || fourDigits(text + p + 5) != first + 1 || m_seen.test(first))
        return;
    m_seen.set(first);
    years.append(QString::fromLatin1(text + p, 9));
}

QStringList recordYears(QByteArrayView bytes)
{
    RecordYears found(bytes);
    for (qsizetype at = bytes.indexOf('-'); at >= 0; at = bytes.indexOf('-', at + 1))
        found.takeDash(at);
    return std::move(found.years);
}

QStringList dataFileYears(const RecordStore &store)
{
    QStringList years;
    for (const Records records : {Records::ClassLists, Records::GradeBook}) {
        const ReadResult read = store.read(records);
        // A year met in both kinds stands twice here; yearItems drops the repeat.
        if (!read.error)
            years += recordYears(read.bytes);
    }
    return years;
}

QString schoolYearOf(QDate day)
{
    if (!day.isValid())
        return {};
    // May 2025 belongs to the year begun in 2024, September 2025 to 2025.
    const int first = day.month() >= 9 ? day.year() : day.year() - 1;
    if (first < 1000 || first + 1 > 9999)
        return {};
    return QStringLiteral("%1-%2").arg(first).arg(first + 1);
}

QStringList yearItems(const QStringList &found, QDate today)
{
    QStringList items = firstYears();
    QStringList later;
    std::copy_if(found.begin(), found.end(), std::back_inserter(later),
                 [](const QString &y) { return isSchoolYear(y); });
    const QString current = schoolYearOf(today);
    if (!current.isEmpty())
        later << current << schoolYearOf(today.addYears(1));
    // Next year's text is empty when today falls in 9998-9999.
    later.removeAll(QString());
    // Nine characters each: the text order is the order of time.
    std::sort(later.begin(), later.end());
    // std::unique drops only neighbours, so the sort must come first.
    later.erase(std::unique(later.begin(), later.end()), later.end());
    for (const QString &year : std::as_const(later)) {
        // A found year older than the first years still goes after them.
        if (!items.contains(year))
            items.append(year);
    }
    return items;
}

} // namespace store
