#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <bitset>

namespace store {

class RecordStore;

// The years every year box has offered from the start, always first.
QStringList firstYears();

// Two years in a row as nine characters: "2024-2025".
bool isSchoolYear(QStringView year);

// The school years that records of a data file begin with, each once, in
// the order first met: a grade sheet's year before its bar, a class list's
// year between its opening bar and ";". Only a year of two years in a row
// ("2024-2025") counts. One pass over the dashes; nothing is decoded.
QStringList recordYears(QByteArrayView bytes);

// recordYears taken one dash at a time, for a pass over the dashes of the
// bytes that looks for more than years: hand it every dash in order.
class RecordYears final
{
public:
    explicit RecordYears(QByteArrayView bytes)
        : m_bytes(bytes)
    {}
    // The dash at `at`: the year it stands in the middle of, if any, is taken.
    void takeDash(qsizetype at);
    QStringList years;

private:
    QByteArrayView m_bytes;
    std::bitset<10000> m_seen; // by the first year's number
};

// The years of the class lists and of the grade book; records that cannot
// be read add none.
QStringList dataFileYears(const RecordStore &store);

// The school year of a day, September to August: "2026-2027" on 22 December
// 2026, "2025-2026" on 31 August 2026. Empty for a day without four-digit years.
QString schoolYearOf(QDate day);

// The items of a year box: the first years, then the school years found and
// the school year of `today` and the next one, in order of time, each once.
QStringList yearItems(const QStringList &found, QDate today);

} // namespace store
