#pragma once

#include "monitor/markstats.h"
#include "monitor/selection.h"
#include "store/books.h"
#include "store/records.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The rows of a teacher report: the marks of a teacher's grade sheets by
// school year, as the store gathers them.
namespace monitor::teacherreport {

inline constexpr auto kAllYears = QStringView(u"Общий");
inline constexpr qsizetype kYearLength = store::kYearLength;

// A year text cut into pieces of nine characters; the last may be shorter.
QStringList yearPieces(QStringView yearText);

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
