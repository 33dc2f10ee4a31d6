#pragma once

#include "monitor/class_report/indicators.h"
#include "monitor/selection.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace monitor {

// The class report for the selection: what the grid must show. The texts are
// the windows-1251 bytes of spisok.txt and uhet.txt.
GridChange runClassReport(QByteArrayView classLists, QByteArrayView gradeBook, const Selection &selection);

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
    QString names;                // names column, one line per entry
    LevelWeights weights;
    double factor = 1;
    double classNumber = 0;
    double quarter = 0;
    double hours = 0;
};

// Computes every pupil's row, grade line and the class row, and adds the
// written grid to the change; or, when a pupil has more entries than lessons
// are planned, only the failure texts and the hours message. Needs a quarter
// with planned lessons; a sheet without pupils has no data.
void fillClassGrid(const ClassReportInput &input, GridChange &change);

} // namespace classreport
} // namespace monitor
