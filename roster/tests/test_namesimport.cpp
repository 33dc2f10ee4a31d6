/*
 * Checks the way from a table's bytes to a list of names by calling the import functions directly,
 * with no window. The main table of cases runs decoding, splitting into rows and picking names as
 * one chain, and compares the names, the notes, the warning and the class number that come out.
 * Smaller tests then take single steps: choosing the separator, telling a pasted table from plain
 * names, and reading quoted fields.
 */
#include "roster/namesimport.h"

#include "tests/support/testfiles.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace roster;

namespace {

// Without a mark in front, the decoder has only the bytes themselves to tell this text from the
// windows-1251 text of cp().
QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

QByteArray utf8Bom(const QString &text)
{
    // The mark is a literal of its own because a hex escape takes in every hex digit that follows
    // it.
    return "\xEF\xBB\xBF" + text.toUtf8();
}

} // namespace

class TestNamesImport final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A file's bytes to the names box: names, the notes told after, or the
    // warning why none were taken.
    void csvFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("classText");
        QTest::addColumn<bool>("patronymic");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("classNumber");

        // The same two pupils serve many rows below: short2 is expected when patronymics are off,
        // full2 when they are on.
        const QString three = u"Фамилия;Имя;Отчество\r\nОрлова;Анна;Сергеевна\r\nБелов;Илья;Петрович\r\n"_s;
        const QStringList short2 = {u"Орлова Анна"_s, u"Белов Илья"_s};
        const QStringList full2 = {u"Орлова Анна Сергеевна"_s, u"Белов Илья Петрович"_s};
        // The byte order mark must not stay attached to the first heading, or "Фамилия" would not
        // be recognised.
        QTest::newRow("semicolon, UTF-8 with BOM, three columns")
            << utf8Bom(three) << u"7"_s << false << short2 << QString() << QString() << QString();
        QTest::newRow("patronymic kept") << utf8Bom(three) << u"7"_s << true << full2 << QString() << QString()
                                         << QString();
        // Here the name is one cell, so leaving out the patronymic means dropping its third word.
        // The double space in "Белов  Илья" must come out as one.
        QTest::newRow("comma, windows-1251, ФИО")
            << cp(u"№,Ф.И.О.,Дата рождения\r\n1,Орлова Анна Сергеевна,01.02.2010\r\n2,Белов  Илья Петрович,"
                  u"03.04.2010\r\n"_s)
            << u"7"_s << false << short2 << QString() << QString() << QString();
        // The class column holds a plain 7, equal to the class typed: no letter is set aside, so
        // there is no note and no class number.
        QTest::newRow("tab, UTF-8, Обучающийся with patronymic")
            << utf8(u"Обучающийся\tКласс\nОрлова Анна Сергеевна\t7\nБелов Илья Петрович\t7\n"_s) << u"7"_s << true
            << full2 << QString() << QString() << QString();
        QTest::newRow("no header, one column, windows-1251")
            << cp(u"Орлова Анна\r\nБелов Илья"_s) << u"7"_s << false << short2 << QString() << QString() << QString();
        // The first column has no letters and is passed over; the three that follow are read as
        // surname, name and patronymic.
        QTest::newRow("no header, numbers and three columns")
            << utf8(u"1;Орлова;Анна;Сергеевна\n2;Белов;Илья;Петрович\n"_s) << u"7"_s << true << full2 << QString()
            << QString() << QString();
        // The title goes unreported because a known header follows it. Without such a header a
        // title is set aside with a note, as in the rows further down.
        QTest::newRow("title above the header")
            << utf8(u"Список 7А класса;;\nФамилия;Имя;\nОрлова;Анна;\nБелов;Илья;\n"_s) << u"7"_s << false << short2
            << QString() << QString() << QString();

        // The fourth line writes the class as "7 а", with a space and a small letter, and must
        // count as 7А.
        const QString parallel = u"Класс;Фамилия;Имя\r\n7А;Орлова;Анна\r\n7Б;Зайцев;Олег\r\n7 а;Белов;Илья\r\n"
                                 u"8А;Котов;Лев\r\n"_s;
        QTest::newRow("class 7А of two") << utf8(parallel) << u"7А"_s << false << short2
                                         << u"Взяты учащиеся 7А класса. Буква класса «А» в файле списков не хранится: "
                                            u"список записывается как 7 класс."_s
                                         << QString() << u"7"_s;
        QTest::newRow("class 7Б, letter typed small")
            << utf8(parallel) << u"7б"_s << false << QStringList{u"Зайцев Олег"_s}
            << u"Взяты учащиеся 7Б класса. Буква класса «Б» в файле списков не хранится: список записывается как 7 "
               u"класс."_s
            << QString() << u"7"_s;
        // A bare 7 fits both 7А and 7Б, so nothing is taken and the user is asked for the letter.
        QTest::newRow("class 7 of 7А and 7Б")
            << utf8(parallel) << u"7"_s << false << QStringList() << QString()
            << u"В таблице несколько 7 классов: 7А, 7Б. Введите в поле «Класс» класс с буквой (например, 7А) и "
               u"повторите."_s
            << QString();
        // A bare 8 fits only 8А, so it is accepted with a note. The class number stays empty, as
        // the text typed is already the number.
        QTest::newRow("class 8 of one 8А")
            << utf8(parallel) << u"8"_s << false << QStringList{u"Котов Лев"_s}
            << u"Взяты учащиеся 8А класса. Буква класса «А» в файле списков не хранится: список записывается как 8 "
               u"класс."_s
            << QString() << QString();
        QTest::newRow("class column, no class typed")
            << utf8(parallel) << QString() << false << QStringList() << QString()
            << u"В таблице есть столбец «Класс»: введите в поле «Класс» класс, список которого нужен (например, 7 "
               u"или 7А), и повторите."_s
            << QString();

        // The header is row 1, so ";" is row 3 and ";Олег", which lacks a surname, is row 4. The
        // blank line at the very end is not reported.
        QTest::newRow("empty row and a row without a name")
            << utf8(u"Фамилия;Имя\nОрлова;Анна\n;\n;Олег\nБелов;Илья\n\n"_s) << u"7"_s << false << short2
            << u"Пустые строки таблицы пропущены: строка 3.\nВ таблице нет имени: строка 4; эти строки не взяты."_s
            << QString() << QString();
        // The semicolon inside quotes must not split the field, and the doubled quotes stand for
        // one; otherwise the surname would move to another column.
        QTest::newRow("quoted field with a semicolon")
            << utf8(u"№;Примечание;Фамилия;Имя\n1;\"прибыла; из школы \"\"3\"\"\";Орлова;Анна\n2;;\"Белов\";Илья\n"_s)
            << u"7"_s << false << short2 << QString() << QString() << QString();
        // The name is still taken, and the note tells the user to replace the letter before
        // recording.
        QTest::newRow("a letter windows-1251 lacks")
            << utf8Bom(u"ФИО\nӘлиев Марат\nБелов Илья\n"_s) << u"7"_s << false
            << QStringList{u"Әлиев Марат"_s, u"Белов Илья"_s}
            << u"Строка 2 таблицы: символ «Ә» в имени «Әлиев Марат» нельзя сохранить в файле — замените его до "
               u"записи."_s
            << QString() << QString();
        // A heading that begins with ФИО names the column of names, unless it
        // is a parent's.
        QTest::newRow("ФИО ученика") << utf8(
            u"№;ФИО ученика;Дата рождения\n1;Орлова Анна Сергеевна;01.02.2010\n2;Белов Илья Петрович;"
            u"03.04.2010\n"_s) << u"7"_s
                                     << false << short2 << QString() << QString() << QString();
        QTest::newRow("Ф.И.О. обучающегося, windows-1251")
            << cp(u"Ф.И.О. обучающегося,Класс\r\nОрлова Анна,7\r\nБелов Илья,7\r\n"_s) << u"7"_s << false << short2
            << QString() << QString() << QString();
        // The parent's column comes first, so taking the first heading that starts with ФИО would
        // give Орлова Ирина.
        QTest::newRow("ФИО родителя before ФИО ученика")
            << utf8(u"ФИО родителя;ФИО ученика\nОрлова Ирина Петровна;Орлова Анна\nБелов Пётр Ильич;Белов Илья\n"_s)
            << u"7"_s << false << short2 << QString() << QString() << QString();
        // A first row of no known header that reads as no name while the rows
        // below do is a heading: set aside, and told.
        QTest::newRow("unknown heading over a column")
            << utf8(u"Список класса\nОрлова Анна\nБелов Илья\n"_s) << u"7"_s << false << short2
            << u"Первая строка таблицы «Список класса» похожа на заголовок и не взята."_s << QString() << QString();
        // Numbers and dates have no letters, which leaves the middle column for the names. The
        // note joins the cells of the heading with "; ".
        QTest::newRow("unknown heading of three columns")
            << utf8(u"№;Фамилия и имя;Дата рождения\n1;Орлова Анна;01.02.2010\n2;Белов Илья;03.04.2010\n"_s) << u"7"_s
            << false << short2
            << u"Первая строка таблицы «№; Фамилия и имя; Дата рождения» похожа на заголовок и не взята."_s << QString()
            << QString();
        QTest::newRow("title of one word over two-word names")
            << utf8(u"Журнал\nОрлова Анна\nБелов Илья\n"_s) << u"7"_s << false << short2
            << u"Первая строка таблицы «Журнал» похожа на заголовок и не взята."_s << QString() << QString();
        // Guards the previous case from going too far: each cell is one word, but the row together
        // reads as the name "Ким Ян" and must not be taken for a heading.
        QTest::newRow("first pupil of names split over cells")
            << utf8(u"Ким;Ян\nОрлова;Анна\n"_s) << u"7"_s << false << QStringList{u"Ким Ян"_s, u"Орлова Анна"_s}
            << QString() << QString() << QString();
        // The small first letter of "оглы" must not turn the row into a heading.
        QTest::newRow("first pupil with a patronymic particle")
            << utf8(u"Алиев Рашид оглы\nОрлова Анна\n"_s) << u"7"_s << true
            << QStringList{u"Алиев Рашид оглы"_s, u"Орлова Анна"_s} << QString() << QString() << QString();
        // Small letters alone do not make a heading when the rows below are written the same way,
        // and the names keep their case.
        QTest::newRow("names in lower case")
            << utf8(u"орлова анна\nбелов илья\n"_s) << u"7"_s << false << QStringList{u"орлова анна"_s, u"белов илья"_s}
            << QString() << QString() << QString();
        QTest::newRow("no letters") << utf8(u"1;2\n3;4\n"_s) << u"7"_s << false << QStringList() << QString()
                                    << u"В таблице нет имён: ни в одной ячейке нет букв."_s << QString();
        // Four columns with letters are more than surname, name and patronymic, so the import
        // refuses to guess.
        QTest::newRow("no header, four columns")
            << utf8(u"Орлова;Анна;Сергеевна;Тверь\n"_s) << u"7"_s << false << QStringList() << QString()
            << u"В таблице нет заголовка, а букв в ней 4 столбцов: не ясно, где имена.\nДобавьте над таблицей строку "
               u"заголовка: «Фамилия», «Имя», «Отчество» или один столбец «ФИО»."_s
            << QString();
    }
    void csvFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, classText);
        QFETCH(bool, patronymic);
        QFETCH(QStringList, names);
        QFETCH(QString, notes);
        QFETCH(QString, warning);
        QFETCH(QString, classNumber);
        // No separator is passed, so readTable() has to find it; the rows above use tabs,
        // semicolons and commas through this one call.
        const NamesFromTable result = namesFromTable(readTable(decodeTableFile(bytes)), classText, patronymic);
        QCOMPARE(result.warning, warning);
        // A result with a warning must carry no names at all, so a caller cannot fill the box from
        // a refused table.
        QCOMPARE(result.names, warning.isEmpty() ? names : QStringList());
        QCOMPARE(importMessage(result), notes);
        QCOMPARE(result.classNumber, classNumber);
    }

    void separators_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        // One of each is found, and the tab wins.
        QTest::newRow("tab") << u"a\tb;c,d"_s << u"\t"_s;
        // Two semicolons against one comma; the next row turns the counts round and expects the
        // comma.
        QTest::newRow("semicolon") << u"a;b;c,d"_s << u";"_s;
        QTest::newRow("comma") << u"a,b,c;d"_s << u","_s;
        // The two semicolons are inside quotes and do not count, so the single comma decides.
        QTest::newRow("quoted semicolons") << u"\"a;b;c\",d"_s << u","_s;
        // The first line has no separator, so the search goes on to the second.
        QTest::newRow("first line with any") << u"Список\r\na;b"_s << u";"_s;
        QTest::newRow("one column") << u"Орлова Анна\nБелов Илья"_s << QString();
    }
    void separators()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        const QChar found = detectSeparator(text);
        // A null character is turned into an empty string by hand, because QString built from it
        // would hold one character and not equal the expected value.
        QCOMPARE(found.isNull() ? QString() : QString(found), separator);
    }

    void pastedTables_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("table");
        QTest::newRow("cells") << u"Орлова\tАнна\n"_s << true;
        QTest::newRow("a column under its header") << u"ФИО\nОрлова Анна\n"_s << true;
        // Without a tab or a heading, lines of names are plain text, to be pasted as they are. The
        // last row differs only in its heading and counts as a table.
        QTest::newRow("names") << u"Орлова Анна\nБелов Илья"_s << false;
        QTest::newRow("one name") << u"Орлова Анна"_s << false;
        QTest::newRow("a column under ФИО ученика") << u"ФИО ученика\nОрлова Анна\n"_s << true;
        QTest::newRow("names under a heading") << u"Список класса\nОрлова Анна\nБелов Илья"_s << true;
    }
    void pastedTables()
    {
        QFETCH(QString, text);
        QFETCH(bool, table);
        QCOMPARE(isPastedTable(text), table);
    }

    void quotedLineBreak()
    {
        // The quoted break stays inside the first field, so the text gives two rows. In the second
        // row, two quotes make an empty field and four make a single quote character; the final CR
        // LF adds no third row.
        const TableRows rows = readTable(u"\"Орлова\nАнна\";7\r\n\"\";\"\"\"\"\r\n"_s, u';');
        QCOMPARE(rows, TableRows({{u"Орлова\nАнна"_s, u"7"_s}, {QString(), u"\""_s}}));
    }
};

// Needs only a core application, since no widget is created, so it runs without a display.
QTEST_GUILESS_MAIN(TestNamesImport)
#include "test_namesimport.moc"
