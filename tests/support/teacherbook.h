/*
 * Builds grade-sheet records in windows-1251 and a matching report selection, and holds the
 * verdict strings a report is compared with. history() fixes the teacher, subject, class and
 * quarter and hands over to sheet(), which joins the record as a QString and encodes it last,
 * through bytes(). select() defaults to the same teacher and subject and sets the same class and
 * quarter, so given the same year it points at what history() wrote.
 */
#pragma once

#include "monitor/selection.h"
#include "store/codepage1251.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

// Grade books of one teacher for the teacher report's tests, and the
// verdict texts to the character.
namespace teacherbook {

using monitor::Selection;

// The verdict texts, to the character.
inline const QString kSplitClass =
    QString::fromUtf16(u" Крайняя неравномерность оценок свидетельствует о просчётах учителя,вероятно процесс обуче"
                       u"ния пущен на самотёк. Учащимся   не уделялось должного внимания, и как следствие они не по"
                       u"лучили необходимых знаний.В классе существует резкое разделение учащихся на {ЭЛИТУ} и элем"
                       u"ентарно {ЗАПУЩЕННЫХ} детей. ");
// Opens like kSplitClass, then has a lone "в" between double spaces and ends before the sentence
// on the split class. The literals join in mid-word, so a space added at a break would change the
// text.
inline const QString kUneven =
    QString::fromUtf16(u" Крайняя неравномерность оценок свидетельствует о просчётах учителя,вероятно процесс обуче"
                       u"ния пущен на самотёк. Учащимся  в  не уделялось должного внимания, и как следствие они не "
                       u"получили необходимых знаний. ");
inline const QString kBiased =
    QString::fromUtf16(u" Анализ свидетельствует о необъективности текущих оценок, выставленных   учащимся за данны"
                       u"й период. ");
inline const QString kReal =
    QString::fromUtf16(u" Анализ свидетельствует о реальной успеваемости  учащихся  за данный период. ");
inline const QString kNearCritical =
    QString::fromUtf16(u" Анализ свидетельствует о подходе к критической успеваемости учащихся  за данный период. ");
inline const QString kCritical =
    QString::fromUtf16(u" Анализ свидетельствует о критической успеваемости  учащихся  за данный период. ");
inline const QString kProfHighest =
    QString::fromUtf16(u" уровень усвоения учебного материала за данный период- высший. ");
// The same characters as kBaseEnough and kHumEnough: a match on this text alone does not tell
// which of the three was meant.
inline const QString kProfEnough =
    QString::fromUtf16(u"  уровень усвоения учебного материала за данный период- достаточный. ");
inline const QString kProfFair =
    QString::fromUtf16(u"  уровень усвоения учебного материала за данный период- удовлетворительный.");
// No space after the full stop, as in kBaseLow; kHumLow has one.
inline const QString kProfLow = QString::fromUtf16(u"  уровень усвоения учебного материала за данный период- низкий.");
inline const QString kBaseHighest =
    QString::fromUtf16(u"  уровень усвоения учебного материала за данный период- высший. ");
inline const QString kBaseEnough =
    QString::fromUtf16(u"  уровень усвоения учебного материала за данный период- достаточный. ");
inline const QString kBaseFair =
    QString::fromUtf16(u" уровень усвоения учебного материала за данный период- удовлетворительный. ");
inline const QString kBaseLow = QString::fromUtf16(u"  уровень усвоения учебного материала за данный период- низкий.");
inline const QString kHumHighest =
    QString::fromUtf16(u"  уровень усвоения учебного материала за данный период- высший. ");
inline const QString kHumEnough =
    QString::fromUtf16(u"  уровень усвоения учебного материала за данный период- достаточный. ");
inline const QString kHumFair =
    QString::fromUtf16(u"  уровень усвоения учебного материала за данный период- удовлетворительный. ");
inline const QString kHumLow = QString::fromUtf16(u"  уровень усвоения учебного материала за данный период- низкий. ");

inline QByteArray bytes(const QString &text)
{
    // value() throws on text the code page cannot hold, so such text gives no bytes at all.
    return cp1251::encode(text).value();
}

// One grade-sheet record as gradebook writes it, with its line end.
inline QByteArray sheet(const QString &year, const QString &teacherName, const QString &subject, const QString &quarter,
                        const QString &classCode, const QStringList &entries)
{
    QString text = year + u'|' + teacherName + u'|' + subject + u'|';
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The carriage return goes between entries; the one before the closing word comes after
        // the loop. Entries 5 and 44 in quarter 1 of class 07 give 1\07015, a return, 1\070244, a
        // return and окончание|.
        if (i > 0)
            text += u'\r';
        // Pupils are numbered from 1 by their place in the list. An empty entry still writes its
        // number, so the pupils after it keep theirs. classCode goes in as given: pass 07, not 7.
        text += quarter + u'\\' + classCode + QString::number(i + 1).rightJustified(2, u'0') + entries[i];
    }
    text += u"\rокончание|\r\n";
    return bytes(text);
}

// A sheet of Петров in История for class 7, first quarter.
inline QByteArray history(const QString &year, const QStringList &entries)
{
    return sheet(year, u"Петров"_s, u"История"_s, u"1"_s, u"07"_s, entries);
}

inline Selection select(const QString &year, const QString &teacherName = u"Петров"_s,
                        const QString &subject = u"История"_s, const QString &level = u"Базовый"_s)
{
    Selection selection;
    selection.year = year;
    selection.teacher = teacherName;
    selection.subject = subject;
    // Without the leading zero that history() puts in the sheet as 07.
    selection.classText = u"7"_s;
    selection.quarter = u"1"_s;
    selection.hours = u"3"_s;
    selection.level = level;
    selection.category = u"1"_s;
    return selection;
}

} // namespace teacherbook
