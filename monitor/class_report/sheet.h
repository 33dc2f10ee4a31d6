#pragma once

#include "store/records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Finding a sheet and its marks lines in the grade book's text
// (windows-1251 bytes; byte i is character i).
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

} // namespace monitor::classreport
