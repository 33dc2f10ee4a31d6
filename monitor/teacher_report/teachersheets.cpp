/*
 * Turns a selection's year text into report rows, taking the years from the book for "Общий" and
 * from the text itself otherwise.
 */
#include "monitor/teacher_report/teachersheets.h"

#include "store/sheetwalks.h"

namespace monitor::teacherreport {

QStringList yearPieces(QStringView yearText)
{
    QStringList pieces;
    // "2010-2011abc" gives "2010-2011" and "abc"; an empty text gives no piece.
    for (qsizetype at = 0; at < yearText.size(); at += kYearLength)
        pieces.append(yearText.mid(at, kYearLength).toString());
    return pieces;
}

QList<YearMarks> gatherYearMarks(const store::GradeBook &gradeBook, const Selection &selection)
{
    QList<YearMarks> rows;
    if (selection.year == kAllYears) {
        const store::TeacherSheets sheets = store::teacherSheets(gradeBook, selection.teacher, selection.subject);
        rows.reserve(sheets.yearRuns.size());
        for (const QString &year : sheets.yearRuns)
            rows.append({year, sheets.marks.value(year)});
        return rows;
    }

    const QStringList pieces = yearPieces(selection.year);
    const store::TeacherSheets sheets = store::teacherSheets(gradeBook, selection.teacher, selection.subject, pieces);
    rows.reserve(pieces.size());
    // A piece without sheets still gets a row, with empty marks, whereas the "Общий" branch lists
    // just the years the store found.
    for (const QString &piece : pieces)
        rows.append({piece, sheets.marks.value(piece)});
    return rows;
}

} // namespace monitor::teacherreport
