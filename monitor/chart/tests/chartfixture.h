#pragma once

#include "monitor/chart/chartseries.h"
#include "monitor/class_report/classreport.h"
#include "monitor/report.h"
#include "monitor/teacher_report/teacherreport.h"
#include "store/codepage1251.h"
#include "tests/support/workedschool.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

// The worked class: nine pupils of class 7, quarter 1, and a second year of
// the same teacher and subject, as the reports read them from the two files.
namespace chartfixture {

using workedschool::classLists;
using workedschool::gradeBook;

inline QByteArray bytes(const QString &text)
{
    return cp1251::encode(text).value_or(QByteArray());
}

// The report as the window holds it after the run; nothing for a refusal.
template <typename Result>
std::optional<monitor::MadeReport> madeReport(const Result &result, const monitor::Selection &madeFor)
{
    if (std::holds_alternative<monitor::Refusal>(result))
        return std::nullopt;
    return monitor::MadeReport{std::get<1>(result), madeFor, QDate(2024, 5, 20)};
}

inline monitor::Selection classSelection()
{
    return {u"2010-2011"_s, u"Петрова"_s, u"Алгебра"_s, u"7"_s, u"1"_s, u"2"_s, u"Базовый"_s, u"1"_s};
}

inline monitor::Selection teacherSelection(const QString &year = u"Общий"_s)
{
    return {year, u"Петрова"_s, u"Алгебра"_s, {}, u"1"_s, u"3"_s, u"Базовый"_s, u"1"_s};
}

inline std::optional<monitor::MadeReport> workedClass()
{
    const monitor::Selection s = classSelection();
    return madeReport(
        monitor::runClassReport(store::ClassListBook(bytes(classLists())), store::GradeBook(bytes(gradeBook())), s), s);
}

inline std::optional<monitor::MadeReport> teacherReport(const QString &more = {})
{
    const monitor::Selection s = teacherSelection();
    return madeReport(monitor::runTeacherReport(store::GradeBook(bytes(gradeBook(more))), s), s);
}

// A chart of `content` under a title and a subtitle as long as a report's.
template <typename Chart>
monitor::chart::ChartModel model(const Chart &content)
{
    return {
        u"Данные по классу: 9 класс, Физика, 2 четверть"_s, u"2012-2013 учебный год, учитель: Соколова"_s, content, {}};
}

} // namespace chartfixture
