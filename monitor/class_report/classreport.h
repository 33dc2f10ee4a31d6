#pragma once

#include "monitor/class_report/grade.h"
#include "monitor/class_report/indicators.h"
#include "monitor/report.h"
#include "monitor/selection.h"
#include "store/books.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace monitor {

// The class report for the selection, or why it stops.
ClassReportResult runClassReport(const store::ClassListBook &classLists, const store::GradeBook &gradeBook,
                                 const Selection &selection);
namespace classreport {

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

// The names of the list for a sheet of `pupilCount` entries: the first
// `pupilCount`, the rows past the end of a shorter list empty.
QStringList pupilNames(const store::ClassList &list, qsizetype pupilCount);

// Every pupil's row, grade and the class row; or, when a pupil has more
// entries than lessons are planned, TooManyEntries. Needs a quarter with
// planned lessons; a sheet without pupils is an EmptySheet.
ClassReportResult classReport(const ClassReportInput &input);

// ---- The report's columns, as every view of it shows them -------------------

inline constexpr qsizetype kColumnCount = 11;

// The header captions, left to right: the names, the nine values, the grade.
inline constexpr std::array<const char16_t *, kColumnCount> kHeaderCaptions = {
    u"      Список     учащихся",
    u"Рейтинг (%)",
    u"Рейтинг учебных достижений",
    u"Процент успев.",
    u"Процент качества знаний",
    u"Процент пропусков занятий",
    u"Процент активности",
    u"Степень     обученности учащихся",
    u"Дисперсия стабильности успеваемости",
    u"                       Коэффиц. вариации",
    u"    Рекомендуемая оценка ",
};
const std::array<QString, kColumnCount> &headerCaptions();

// Beside the class row's values.
inline constexpr auto kClassRowName = QStringView(u"По классу:");

// A value of a pupil row as the report shows it: nothing where it shows "-"
// (fewer than two marks; average, success and quality not assessed).
std::optional<double> shownValue(const ClassPupilRow &row, ClassValue value);
// The text of a value cell: the number's text, or "-".
QString valueText(const ClassPupilRow &row, ClassValue value);

} // namespace classreport
} // namespace monitor
