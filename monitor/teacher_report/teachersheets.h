#pragma once

#include "monitor/markstats.h"
#include "monitor/selection.h"
#include "store/books.h"
#include "store/records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Gathering a teacher's grade sheets by school year, record by record of the
// grade book (windows-1251 bytes: byte i is character i).
namespace monitor::teacherreport {

inline constexpr auto kAllYears = QStringView(u"Общий");
inline constexpr qsizetype kYearLength = store::kYearLength;

// A year text cut into pieces of nine characters; the last may be shorter.
QStringList yearPieces(QStringView yearText);

// The marks of one sheet body (everything between the key and the CR before
// the end word): every "\" goes with the character before it (the quarter)
// and the four after it (the pupil code), and every CR goes; the rest is
// appended to marks in order.
void appendSheetMarks(QByteArray &marks, QByteArrayView body);

// The sheets of one teacher and subject, found in one pass over the grade
// book: every "|teacher|subject|" of a record with nine characters of the
// record before it starts the sheet of the year those nine characters spell.
struct TeacherSheets
{
    // The year of each sheet in file order, runs of equal neighbours merged.
    QList<QByteArray> yearRuns;
    // Nine-byte year -> the marks of all its sheets, in file order.
    QHash<QByteArray, QByteArray> marks;
};

// years: gather only these nine-byte years; every year when not given.
TeacherSheets gatherSheets(const store::GradeBook &gradeBook, QStringView teacher, QStringView subject,
                           const std::optional<QList<QByteArray>> &years = std::nullopt);

// One row of the report: a year piece and the marks gathered for it.
struct YearMarks
{
    QString year;
    QByteArray marks;
    friend bool operator==(const YearMarks &, const YearMarks &) = default;
};

// The rows of the selection in year-list order. A year named by the year
// text, or met again in the file for "Общий", gathers all sheets of that year
// each time; rows of one year share one marks buffer.
QList<YearMarks> gatherYearMarks(const store::GradeBook &gradeBook, const Selection &selection);

} // namespace monitor::teacherreport
