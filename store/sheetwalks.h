#pragma once

#include "store/books.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QStringList>
#include <QStringView>

#include <optional>

// What the reports gather from every record of the grade book, each in one
// walk over it, decoding only what they return.
namespace store {

// ---- A teacher's sheets ---------------------------------------------------

// The marks of one sheet body (everything between the key and the CR before
// the end word): every "\" goes with the character before it (the quarter)
// and the four after it (the pupil code), and every CR goes; the rest is
// appended to marks in order.
void appendSheetMarks(QByteArray &marks, QByteArrayView body);

// The sheets of one teacher and subject by school year. Every
// "|teacher|subject|" of a record with nine characters of the record before
// it starts the sheet of the year those nine characters spell; its marks run
// to the tail before the next bar, or to the record's end.
struct TeacherSheets
{
    // The year of each sheet in book order, runs of equal neighbours merged.
    QStringList yearRuns;
    // Year -> the marks of all its sheets, in book order, one byte per mark.
    QHash<QString, QByteArray> marks;
};

// years: gather only these; every year when not given. A year of another
// length than nine characters, or one windows-1251 cannot hold, has no sheet.
TeacherSheets teacherSheets(const GradeBook &book, QStringView teacher, QStringView subject,
                            const std::optional<QStringList> &years = std::nullopt);

// ---- The names of the sheets ----------------------------------------------

// The teachers and subjects of sheets, each name once, in the order first met.
struct SheetNames
{
    QStringList teachers;
    QStringList subjects;
};

// The names of the sheets of one year: every "year|" of a record opens a
// teacher field, each field ending at a bar or at the record's end; a
// teacher field without a bar after it has no subject field.
SheetNames sheetNames(const GradeBook &book, QStringView year);

// sheetNames of one year and the book's years (GradeBook::years) in one pass
// over the dashes of the book, for a year with a dash and no line break; any
// other year takes the walk and the years' own pass.
struct SheetNamesAndYears
{
    SheetNames names;
    QStringList years;
};
SheetNamesAndYears sheetNamesAndYears(const GradeBook &book, QStringView year);

// The same over every sheet, whatever its year: a sheet begins a line of a
// record (a lone LF starts one) with nine characters and a bar.
SheetNames sheetNamesOfAllYears(const GradeBook &book);

} // namespace store
