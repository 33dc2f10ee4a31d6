#pragma once

#include <QString>
#include <QStringList>

// The worked school of the monitor tests: nine pupils of class 7 with their
// sheet of 2010-2011 (quarter 1), and a second year of the same teacher and
// subject for the teacher report.
namespace workedschool {

inline const QStringList &marks()
{
    static const QStringList marks = {u"5555"_qs,       u"5554"_qs, u"4443"_qs, u"222"_qs, u"55000000"_qs,
                                      u"5500000000"_qs, u"5"_qs,    QString(),  u"3332"_qs};
    return marks;
}

inline QString classLists()
{
    QString names = u"|2010-2011;07"_qs;
    for (int i = 1; i <= 9; ++i)
        names += (i == 1 ? QString() : u"07"_qs) + QStringLiteral("0%1Ученик %1,").arg(i);
    return names + u"|\r\n"_qs;
}

// The class report's header captions as a table shows them, spaces folded.
inline const QStringList &classHeaders()
{
    static const QStringList headers = {u"Список учащихся"_qs,
                                        u"Рейтинг (%)"_qs,
                                        u"Рейтинг учебных достижений"_qs,
                                        u"Процент успев."_qs,
                                        u"Процент качества знаний"_qs,
                                        u"Процент пропусков занятий"_qs,
                                        u"Процент активности"_qs,
                                        u"Степень обученности учащихся"_qs,
                                        u"Дисперсия стабильности успеваемости"_qs,
                                        u"Коэффиц. вариации"_qs,
                                        u"Рекомендуемая оценка"_qs};
    return headers;
}

// The two sheets, then `more`.
inline QString gradeBook(const QString &more = {})
{
    QString sheet = u"2010-2011|Петрова|Алгебра|"_qs;
    for (int i = 1; i <= 9; ++i)
        sheet += QStringLiteral("1\\070%1%2\r").arg(i).arg(marks().at(i - 1));
    sheet += u"окончание|\r\n"_qs;
    sheet += u"2011-2012|Петрова|Алгебра|2\\08015432\r2\\080255\rокончание|\r\n"_qs;
    return sheet + more;
}

} // namespace workedschool
