#pragma once

#include "store/records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Finding the sheet and the class list of a class report in the two file
// texts (windows-1251 bytes; byte i is character i).
namespace monitor::classreport {

struct SheetBody
{
    qsizetype pupilCount = 0; // entries of the sheet, at least 1
    QByteArrayView body;      // from the first entry to the CR after the last entry's marks
};

// The first sheet whose record starts with the key, or nothing. A record cut
// before the line end of its last entry is not found.
std::optional<SheetBody> findSheet(QByteArrayView gradeBook, const store::SheetKey &key);

// The marks of the first `pupilCount` entries of a sheet body, in sheet
// order; an entry without marks gives an empty line. Only the characters
// after an entry's pupil code (or, for an entry without one, after its
// backslash) are marks.
QList<QByteArray> splitMarksLines(QByteArrayView body, QStringView quarter, QStringView classCode,
                                  qsizetype pupilCount);

// The names of the first class list of the year and class, exactly
// `pupilCount` of them, the missing names of a shorter list empty. Nothing
// when no class list has the class key.
std::optional<QStringList> readPupilNames(QByteArrayView classLists, QStringView year, QStringView classCode,
                                          qsizetype pupilCount);

} // namespace monitor::classreport
