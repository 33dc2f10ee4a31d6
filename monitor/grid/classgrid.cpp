/*
 * Turns a class report, or the result of a class check, into a GridChange that the window applies
 * later. Each grid column is a single text with CRs between its rows, so the columns line up only
 * while they hold the same number of CRs. A report sets the layout first, then gathers the pupil
 * rows, adds the class row and stores the finished texts.
 */
#include "monitor/class_report/classreport.h"
#include "monitor/grid/gridcolumns.h"
#include "monitor/grid/gridrender.h"
#include "monitor/numbertext.h"

namespace monitor::grid {

namespace {

using enum GridColumn;

// The value columns in the order of ClassValues.
constexpr std::array<GridColumn, 9> kValueColumns = {Rating,   Average,  Success,    Quality,  Absence,
                                                     Activity, Learning, Dispersion, Variation};

const QChar kCr(u'\r');

} // namespace

// Headers are set for the first seven columns; the other four are just made visible.
void setClassLayout(GridChange &change)
{
    const auto &captions = classreport::headerCaptions();
    change.setHeader(Average, captions[columnIndex(Average)]);
    change.setHeader(Success, captions[columnIndex(Success)]);
    change.showWideColumns(true);
    // The teacher report's verdicts stand where columns 10 and 11 are.
    change.verdictPanelShown = false;
    change.setHeader(Quality, captions[columnIndex(Quality)]);
    change.fonts.append(FontChange{Quality, std::nullopt, 8});
    change.frame6Pos = QPoint(8, 184);
    change.setBody(Names, QString());
    change.setHeader(Names, captions[columnIndex(Names)]);
    change.setHeader(Rating, captions[columnIndex(Rating)]);
    change.setHeader(Absence, captions[columnIndex(Absence)]);
    change.setHeader(Activity, captions[columnIndex(Activity)]);
}

// Names arrive without a closing CR and values with one, so names take one CR more. One pupil
// gives "name, CR, CR, class, CR" beside "value, CR, CR, value, CR": a blank row, then the class.
void appendClassRow(ClassColumns &columns, const ClassValues &classValues)
{
    for (std::size_t i = 0; i < columns.values.size(); ++i)
        columns.values[i] += kCr + numberText(classValues[i]) + kCr;
    columns.names += kCr + (kCr + classreport::kClassRowName.toString()) + kCr;
}

QString gradeLine(qsizetype place, const RecommendedGrade &grade)
{
    return classreport::gradeCell(place, grade) + kCr;
}

GridChange change(const ClassReport &report)
{
    GridChange change;
    setClassLayout(change);
    ClassColumns columns;
    // value(0) yields a default row when there are no pupils, where indexing would be out of
    // range.
    columns.names = report.pupils.value(0).name;
    for (qsizetype i = 0; i < report.pupils.size(); ++i) {
        const ClassPupilRow &pupil = report.pupils[i];
        if (i > 0)
            columns.names += kCr + pupil.name;
        for (std::size_t c = 0; c < columns.values.size(); ++c)
            columns.values[c] += classreport::valueText(pupil, ClassValue(c)) + kCr;
        columns.grades += gradeLine(i + 1, pupil.grade);
    }
    appendClassRow(columns, report.classValues);
    // Has to follow setClassLayout, which blanks this body; captions apply in order.
    change.setBody(Names, columns.names);
    for (std::size_t c = 0; c < columns.values.size(); ++c)
        change.setBody(kValueColumns[c], columns.values[c]);
    change.setBody(Grade, columns.grades + kCr);
    return change;
}

GridChange change(const ClassCheck &check)
{
    GridChange change;
    // An empty change leaves the window as it is.
    if (check.found)
        return change;
    change.setBodies({Names, Rating}, QString());
    change.setHeader(Names, QString());
    change.setBodies({Average, Success, Quality, Absence, Activity, Learning, Dispersion, Variation, Grade}, QString());
    change.message = QStringLiteral("Используйте переключатель {Класс}");
    return change;
}

} // namespace monitor::grid
