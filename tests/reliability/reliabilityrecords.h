#pragma once

#include "gradebook/sheetform.h"
#include "monitor/selection.h"

#include <QString>
#include <QStringView>

// What the reliability tests and their helper process write and look for.
namespace reliability {

inline constexpr auto kWorkedList = QStringView(u"|2011-2012;0701Орлова Анна,0702Белов Илья,0703Зайцев Олег,|\r\n");
inline constexpr auto kWorkedNames = QStringView(u"Орлова Анна\rБелов Илья\rЗайцев Олег\r");

inline QString teacherName(int n)
{
    return QStringLiteral("Учитель %1").arg(n);
}

// The worked sheet of a teacher: 2011-2012, История, class 7, quarter 2.
inline gradebook::SheetForm workedForm(const QString &teacher)
{
    return gradebook::SheetForm{
        QStringLiteral("2011-2012"), teacher,   QStringLiteral("История"),          QStringLiteral("7"),
        QStringLiteral("2"),         QString(), QStringLiteral("545\r\n4034\r\n55")};
}

// The class report of that sheet.
inline monitor::Selection workedReportSelection(const QString &teacher)
{
    return monitor::Selection{QStringLiteral("2011-2012"), teacher,
                              QStringLiteral("История"),   QStringLiteral("7"),
                              QStringLiteral("2"),         QStringLiteral("3"),
                              QStringLiteral("Базовый"),   QStringLiteral("1")};
}

// Record `index` of writer `writer`: its numbers, then 20 to 4019 letters
// that depend on both, then "#". Long ones cross the page size.
inline QString numberedRecord(int writer, int index)
{
    const int length = 20 + (index * 37 + writer * 101) % 4000;
    QString text = QStringLiteral("%1 %2 ").arg(writer).arg(index);
    text.reserve(text.size() + length + 1);
    for (int i = 0; i < length; ++i)
        text.append(QChar(u'а' + (writer + i) % 32));
    text.append(QLatin1Char('#'));
    return text;
}

} // namespace reliability
