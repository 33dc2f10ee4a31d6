/*
 * Builds class list and grade book contents as bytes for the report tests, plus the selection that
 * goes with them. One helper per record kind assembles the text, and the two file builders join
 * several records and pass the result to cp in one call. Pupils and marks are tied by position
 * alone: entry i gets number i + 1 in both kinds of record.
 */
#pragma once

#include "monitor/selection.h"
#include "tests/support/testfiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The class report's files for its tests: class 7 of 2011-2012 with nine
// pupils and sheets of several quarters and classes, and the selection of
// the worked quarter with edits of it.
namespace classbook {

using monitor::Selection;

// The order is the numbering: Орлова Анна becomes 01 and Попов Лев 09, so moving a name gives that
// pupil different marks from kWorkedMarks.
inline const QStringList kNames = {
    QStringLiteral("Орлова Анна"), QStringLiteral("Белов Илья"), QStringLiteral("Зайцев Олег"),
    QStringLiteral("Котова Вера"), QStringLiteral("Лис Марк"),   QStringLiteral("Мухин Пётр"),
    QStringLiteral("Нова Ия"),     QStringLiteral("Орлов Ян"),   QStringLiteral("Попов Лев")};

inline QString classList(const QString &yearClass, const QStringList &names)
{
    // "|" year ";" and then each entry: class code, number, name, comma.
    QString record = QLatin1Char('|') + yearClass.chopped(2);
    // The last two characters are the class code repeated in every entry: "2011-2012;07" with
    // kNames starts "|2011-2012;0701Орлова Анна,0702Белов Илья,".
    const QString code = yearClass.right(2);
    for (int i = 0; i < names.size(); ++i)
        record += code + QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')) + names[i] + QLatin1Char(',');
    return record + QStringLiteral("|\r\n");
}

inline QString sheet(const QString &quarter, const QString &code, const QStringList &marks)
{
    QString record = QStringLiteral("2011-2012|Учитель А|История|");
    for (int i = 0; i < marks.size(); ++i) {
        if (i > 0)
            record += QLatin1Char('\r');
        // Quarter 1, code 07 and marks 5554 at index 1 give "1\07025554". An empty mark string
        // still writes its entry, which then ends after the pupil number.
        record +=
            quarter + QLatin1Char('\\') + code + QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')) + marks[i];
    }
    return record + QStringLiteral("\rокончание|\r\n");
}

// The worked column: class 7, quarter 1, nine pupils.
inline const QStringList kWorkedMarks = {
    QStringLiteral("5555"),     QStringLiteral("5554"),       QStringLiteral("4443"), QStringLiteral("222"),
    QStringLiteral("55000000"), QStringLiteral("5500000000"), QStringLiteral("5"),    QString(),
    QStringLiteral("3332")};

inline QByteArray classLists()
{
    // Code 0701 occurs in three of these records: the class's own, a second list for the same year
    // and class, and one with Общий in place of the year.
    return cp(classList(QStringLiteral("2011-2012;08"), {QStringLiteral("Чужой")})
              + classList(QStringLiteral("2011-2012;07"), kNames)
              + classList(QStringLiteral("2011-2012;07"), {QStringLiteral("Второй список")})
              + classList(QStringLiteral("2011-2012;10"), {QStringLiteral("Старший")})
              + classList(QStringLiteral("Общий;07"), {QStringLiteral("Общий")}));
}

inline QByteArray gradeBook()
{
    // The last record is spelled out because sheet() fixes the year as 2011-2012.
    return cp(sheet(QStringLiteral("1"), QStringLiteral("08"), {QStringLiteral("2222")})
              + sheet(QStringLiteral("1"), QStringLiteral("07"), kWorkedMarks)
              + sheet(QStringLiteral("2"), QStringLiteral("07"),
                      {QStringLiteral("545"), QStringLiteral("4034"), QStringLiteral("55")})
              + sheet(QStringLiteral("4"), QStringLiteral("07"),
                      {QStringLiteral("555555"), QStringLiteral("0000000005"), QStringLiteral("55555500")})
              + sheet(QStringLiteral("2"), QStringLiteral("10"), {QStringLiteral("55555555")})
              + sheet(QStringLiteral("1"), QStringLiteral("06"), {QStringLiteral("5555")})
              + QStringLiteral("Общий|Учитель А|История|1\\0701555555\rокончание|\r\n"));
}

inline Selection workedSelection()
{
    // The class is "7" here but "07" in the records.
    return Selection{QStringLiteral("2011-2012"), QStringLiteral("Учитель А"), QStringLiteral("История"),
                     QStringLiteral("7"),         QStringLiteral("1"),         QStringLiteral("2"),
                     QStringLiteral("Базовый"),   QStringLiteral("1")};
}

// Edits of the worked selection: "field=value".
inline Selection edited(const QStringList &edits)
{
    Selection s = workedSelection();
    // Edits apply in order, so a later one for the same field wins.
    for (const QString &edit : edits) {
        // The first '=' splits, so "quarter=" sets an empty quarter.
        const qsizetype eq = edit.indexOf(QLatin1Char('='));
        const QString field = edit.left(eq);
        const QString value = edit.mid(eq + 1);
        if (field == u"class") {
            s.classText = value;
            continue;
        }
        QString *target = field == u"year" ? &s.year
            : field == u"teacher"          ? &s.teacher
            : field == u"quarter"          ? &s.quarter
            : field == u"hours"            ? &s.hours
            : field == u"level"            ? &s.level
            : field == u"category"         ? &s.category
                                           : nullptr;
        Q_ASSERT(target);
        *target = value;
    }
    return s;
}

} // namespace classbook
