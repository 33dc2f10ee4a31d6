#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

using namespace Qt::StringLiterals;

// The worked school of the monitor tests: nine pupils of class 7 with their
// sheet of 2010-2011 (quarter 1), and a second year of the same teacher and
// subject for the teacher report.
namespace workedschool {

inline const QStringList &marks()
{
    static const QStringList marks = {u"5555"_s,       u"5554"_s, u"4443"_s, u"222"_s, u"55000000"_s,
                                      u"5500000000"_s, u"5"_s,    QString(), u"3332"_s};
    return marks;
}

inline QString classLists()
{
    QString names = u"|2010-2011;07"_s;
    for (int i = 1; i <= 9; ++i)
        names += (i == 1 ? QString() : u"07"_s) + QStringLiteral("0%1Ученик %1,").arg(i);
    return names + u"|\r\n"_s;
}

// The class report's header captions as a table shows them, spaces folded.
inline const QStringList &classHeaders()
{
    static const QStringList headers = {u"Список учащихся"_s,
                                        u"Рейтинг (%)"_s,
                                        u"Рейтинг учебных достижений"_s,
                                        u"Процент успев."_s,
                                        u"Процент качества знаний"_s,
                                        u"Процент пропусков занятий"_s,
                                        u"Процент активности"_s,
                                        u"Степень обученности учащихся"_s,
                                        u"Дисперсия стабильности успеваемости"_s,
                                        u"Коэффиц. вариации"_s,
                                        u"Рекомендуемая оценка"_s};
    return headers;
}

// The class report of the worked class, row by row, the class row last and
// without a grade: a double is a number, a QString a text as the grid holds it.
inline const QList<QVariantList> &classRows()
{
    const QString none = u"-"_s;
    // clang-format off
    static const QList<QVariantList> rows = {
        {u"Ученик 1"_s, 33.0, 5.0,  100.0, 100.0, 0.0,  33.0, 0.64, 0.0,  0.0,  u"1. 5(+) отл."_s},
        {u"Ученик 2"_s, 33.0, 4.75, 100.0, 100.0, 0.0,  33.0, 0.56, 0.25, 0.1,  u"2. 5 отл."_s},
        {u"Ученик 3"_s, 33.0, 3.75, 100.0, 75.0,  0.0,  33.0, 0.31, 0.25, 0.13, u"3. 4(-) хор."_s},
        {u"Ученик 4"_s, 25.0, none, none,  none,  0.0,  25.0, 0.07, 0.0,  0.0,  u"4. н/а-оценки"_s},
        {u"Ученик 5"_s, 1.0,  none, none,  none,  37.0, 16.0, 0.64, 0.0,  0.0,  u"5. н/а-оценки"_s},
        {u"Ученик 6"_s, 1.0,  none, none,  none,  50.0, 16.0, 0.64, 0.0,  0.0,  u"6. н/а-проп."_s},
        {u"Ученик 7"_s, none, none, none,  none,  none, none, none, none, none, u"7  ----"_s},
        {u"Ученик 8"_s, none, none, none,  none,  none, none, none, none, none, u"8  ----"_s},
        {u"Ученик 9"_s, 33.0, 2.75, 75.0,  0.0,   0.0,  33.0, 0.13, 0.25, 0.18, u"9. 3(-) удовл."_s},
        {u"По классу:"_s, 17.66, 3.13, 63.88, 52.77, 9.66, 21.0, 0.33, 0.08, 0.04},
    };
    // clang-format on
    return rows;
}

// The class rows as texts in the report's columns: a number through `number`,
// a text through `text`, the class row's grade empty.
template <typename Number, typename Text>
QList<QStringList> classRowTexts(Number number, Text text)
{
    QList<QStringList> rows;
    for (const QVariantList &cells : classRows()) {
        QStringList row;
        for (const QVariant &cell : cells)
            row.append(cell.typeId() == QMetaType::Double ? number(cell.toDouble()) : text(cell.toString()));
        row.resize(classHeaders().size());
        rows.append(row);
    }
    return rows;
}

// The two sheets, then `more`.
inline QString gradeBook(const QString &more = {})
{
    QString sheet = u"2010-2011|Петрова|Алгебра|"_s;
    for (int i = 1; i <= 9; ++i)
        sheet += QStringLiteral("1\\070%1%2\r").arg(i).arg(marks().at(i - 1));
    sheet += u"окончание|\r\n"_s;
    sheet += u"2011-2012|Петрова|Алгебра|2\\08015432\r2\\080255\rокончание|\r\n"_s;
    return sheet + more;
}

} // namespace workedschool
