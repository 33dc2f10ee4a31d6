#pragma once

#include "monitor/class_report/classreport.h"
#include "monitor/report_out/shownreport.h"
#include "monitor/teacher_report/teacherreport.h"
#include "store/codepage1251.h"
#include "tests/support/workedschool.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The worked class: nine pupils of class 7, quarter 1, and a second year of
// the same teacher and subject, as the reports read them from the two files.
namespace chartfixture {

using workedschool::classLists;
using workedschool::gradeBook;

inline QByteArray bytes(const QString &text)
{
    return cp1251::encode(text).value_or(QByteArray());
}

// The report as the window reads it from the grid after the change.
inline std::optional<monitor::ShownReport> shownReport(const monitor::GridChange &change,
                                                       const monitor::Selection &madeFor)
{
    if (!change.completed)
        return std::nullopt;
    monitor::GridTexts texts;
    for (const monitor::ReportColumn &column : monitor::reportColumns(change.completed->kind)) {
        texts.headers.append(change.captionOf(column.header).value_or(column.header));
        texts.bodies.append(change.captionOf(column.body).value_or(QString()));
    }
    return monitor::readShownReport(*change.completed, texts, madeFor, QDate(2024, 5, 20));
}

inline monitor::Selection classSelection()
{
    return {u"2010-2011"_qs, u"Петрова"_qs, u"Алгебра"_qs, u"7"_qs, u"1"_qs, u"2"_qs, u"Базовый"_qs, u"1"_qs};
}

inline monitor::Selection teacherSelection(const QString &year = u"Общий"_qs)
{
    return {year, u"Петрова"_qs, u"Алгебра"_qs, {}, u"1"_qs, u"3"_qs, u"Базовый"_qs, u"1"_qs};
}

inline std::optional<monitor::ShownReport> workedClass()
{
    const monitor::Selection s = classSelection();
    return shownReport(monitor::runClassReport(bytes(classLists()), bytes(gradeBook()), s), s);
}

inline std::optional<monitor::ShownReport> teacherReport(const QString &more = {})
{
    const monitor::Selection s = teacherSelection();
    return shownReport(monitor::runTeacherReport(bytes(gradeBook(more)), s), s);
}

} // namespace chartfixture
