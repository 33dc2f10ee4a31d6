#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Pupils' names from a table: a CSV file or cells pasted from a spreadsheet,
// as the regional journal and office programs give them.
namespace roster {

using TableRows = QList<QStringList>;

// The characters of a table file: UTF-8 with or without its byte-order mark,
// UTF-16 with its mark, else windows-1251.
QString decodeTableFile(QByteArrayView bytes);

// The separator of the table's cells: tab, ";" or ",", whichever stands most
// often outside quotes in the first line that holds any (tab first, then ";",
// on a tie); a null character for a table of one column.
QChar detectSeparator(QStringView text);

// The rows of a table, RFC 4180 style: a quoted field may hold the
// separator, line breaks and doubled quotes. Lines end with CR LF, LF or
// CR; empty rows at the end are dropped, those between rows kept empty.
TableRows readTable(QStringView text, QChar separator);
inline TableRows readTable(QStringView text)
{
    return readTable(text, detectSeparator(text));
}

// What a table gives the names box.
struct NamesFromTable
{
    QStringList names;   // one "Фамилия Имя" (or with the patronymic) per pupil, in the table's order
    QString warning;     // why no names were taken; empty when they were
    QStringList notes;   // to tell once the names are in the box: rows without a name, letters set aside
    QString classNumber; // the class without its letter, when the class typed had one
};

// The names of the rows: from the columns a header names (Фамилия, Имя,
// Отчество, or one column ФИО / Обучающийся or a heading that begins with
// ФИО, "ФИО ученика"; other columns ignored), or, without a header, from the
// one or three columns that hold letters; a first row that reads as a
// heading rather than a name is then set aside, with a note. A
// "Класс" column keeps the rows of the class typed ("7" or "7А"); its
// letter is not kept. `patronymic` keeps the third part of a name.
NamesFromTable namesFromTable(const TableRows &rows, QStringView classText, bool patronymic);

// Pasted text that is a table rather than names: cells separated by tabs,
// or a first line that is a header or reads as a heading over names.
bool isPastedTable(QStringView text);

// The notes as one message, or empty when there are none.
QString importMessage(const NamesFromTable &result);

} // namespace roster
