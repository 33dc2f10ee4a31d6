#pragma once

#include "monitor/class_report/grade.h"
#include "monitor/class_report/indicators.h"
#include "monitor/report.h"
#include "monitor/selection.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace monitor {

// The class report for the selection, or the refusal the grid shows. The
// texts are the windows-1251 bytes of spisok.txt and uhet.txt.
ClassReportResult runClassReport(QByteArrayView classLists, QByteArrayView gradeBook, const Selection &selection);

namespace classreport {

// The grid layout of the class report, undoing what the teacher report
// changes (except its fonts); empties the names column.
void setClassLayout(GridChange &change);
// Empties the ten body labels of the value and grade columns.
void clearResultColumns(GridChange &change);
// "Нет данных!" in the names column and the result columns empty.
void showNoData(GridChange &change);

// What the selection checks and the sheet hand to the pupil loop.
struct ClassReportInput
{
    QList<QByteArray> marksLines; // one per pupil entry, in sheet order
    QStringList names;            // one per entry
    LevelWeights weights;
    double factor = 1;
    double classNumber = 0;
    double quarter = 0;
    double hours = 0;
};

// Every pupil's row, grade and the class row; or, when a pupil has more
// entries than lessons are planned, the refusal with the hours message.
// Needs a quarter with planned lessons; a sheet without pupils has no data.
ClassReportResult classReport(const ClassReportInput &input);

// The grid of a report: the class layout, then the names, value and grade
// columns.
GridChange gridChange(const ClassReport &report);

// A value of a pupil row as the grid shows it: nothing where it shows "-"
// (fewer than two marks; average, success and quality not assessed).
std::optional<double> shownValue(const ClassPupilRow &row, ClassValue value);
// The header captions of the class report, left to right.
const std::array<QString, kGridColumnCount> &headerCaptions();

} // namespace classreport
} // namespace monitor
