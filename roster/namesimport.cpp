/*
 * Turns a table of pupils, read from a file or pasted, into a list of names with messages for the
 * user. Bytes become text in decodeTableFile, and readTable splits text into rows of cells at the
 * separator it is given, which detectSeparator can find. namesFromTable then locates the name
 * columns by their headings, or else by where letters stand, filters by class and builds one name
 * per row. A refusal is returned in result.warning, while remarks that do not stop the import
 * gather in result.notes. isPastedTable reuses the heading tests to tell a table from a plain
 * list.
 */
#include "roster/namesimport.h"

#include "store/codepage1251.h"
#include "store/records.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace roster {

// Tries the surest sign first: a byte order mark, then UTF-8 that decodes without an error, then
// Windows-1251. The single-byte code page comes last because nothing here could reject it. Russian
// text in it seldom passes as UTF-8: "Да" is C4 E0, and after C4 UTF-8 needs a byte from 80 to BF.
QString decodeTableFile(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.sliced(2));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder's call operator returns a lazy proxy, and storing it in a QString is what runs
    // the decoding. With auto here, hasError would be asked before any byte was read.
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return cp1251::decode(bytes);
}

// Counts the candidates outside quotes in the first line that has any, so a title line without
// them is passed over. "Фамилия;Имя;Класс, буква" has two semicolons and one comma and gives the
// semicolon. On a tie the earlier candidate wins, since max_element returns the first maximum. A
// null QChar means that none was found.
QChar detectSeparator(QStringView text)
{
    constexpr std::array<QChar, 3> candidates = {u'\t', u';', u','};
    std::array<qsizetype, 3> counts{};
    bool quoted = false;
    for (const QChar ch : text) {
        if (ch == u'"') {
            // A doubled quote inside a quoted cell flips the flag twice and so leaves it
            // unchanged.
            quoted = !quoted;
        } else if (!quoted && (ch == u'\n' || ch == u'\r')) {
            if (std::any_of(counts.begin(), counts.end(), [](qsizetype n) { return n > 0; }))
                break;
        } else if (!quoted) {
            for (size_t i = 0; i < candidates.size(); ++i)
                counts[i] += ch == candidates[i];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end());
    return *most == 0 ? QChar() : candidates[size_t(most - counts.begin())];
}

// Reads the text in one pass, with `quoted` deciding whether separators and line breaks count.
// With a null separator each line becomes a single cell, which suits a plain column of names.
TableRows readTable(QStringView text, QChar separator)
{
    TableRows rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool rowStarted = false;
    // A blank line still makes a row, of one empty cell, so that the row numbers told to the user
    // keep step with the table.
    const auto endRow = [&] {
        row.append(field);
        field.clear();
        rows.append(row);
        row.clear();
        rowStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            // A doubled quote stands for one quote: "а""б" in the text is read as а"б. A single
            // one ends the quoted part, and what follows it up to the separator is added to the
            // same cell.
            if (ch != u'"')
                field += ch;
            else if (i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else
                quoted = false;
            continue;
        }
        // A quote opens a quoted cell only at the start of a field; further in, as in д"Артаньян,
        // it is kept as a character.
        if (ch == u'"' && field.isEmpty()) {
            quoted = rowStarted = true;
        } else if (!separator.isNull() && ch == separator) {
            row.append(field);
            field.clear();
            rowStarted = true;
        } else if (ch == u'\r' || ch == u'\n') {
            // CR LF is one line end; without the skip the LF would add an empty row after every
            // line of a Windows file.
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRow();
        } else {
            field += ch;
            rowStarted = true;
        }
    }
    // The last line may have no line break. rowStarted is needed for a final line holding just "",
    // which leaves both field and row empty. After a closing line break all three tests fail, and
    // no extra row appears.
    if (rowStarted || !field.isEmpty() || !row.isEmpty())
        endRow();
    const auto empty = [](const QStringList &cells) {
        return std::all_of(cells.begin(), cells.end(), [](const QString &c) { return c.trimmed().isEmpty(); });
    };
    // Removing rows from the end alone leaves the index of every other row as it was.
    while (!rows.isEmpty() && empty(rows.last()))
        rows.removeLast();
    return rows;
}

namespace {

enum class Column { FullName, Surname, FirstName, Patronymic, Class, Other };

// A header cell by its letters alone, lower case, ё as е: "Ф.И.О." is "фио".
QString headerKey(QStringView cell)
{
    QString key;
    for (const QChar ch : cell) {
        if (ch.isLetter())
            key += ch.toLower() == u'ё' ? QChar(u'е') : ch.toLower();
    }
    return key;
}

// "ФИО ученика", "Ф.И.О. обучающегося", "Ф. И. О.": ФИО as a word of its own
// at the start of the cell, in any case, and not the name of a parent or a
// teacher ("ФИО родителя", "ФИО классного руководителя"), which exports of
// class lists often hold beside the pupil's.
bool isFullNameHeading(QStringView cell)
{
    // The last dot is optional, which also lets "Ф.И.О.ученика" match: the expression stops before
    // that dot, and a dot is no letter. "Фиолетовый" fails, because a letter follows "фио".
    static const QRegularExpression abbreviation(u"^\\s*(?:фио|ф\\.\\s*и\\.\\s*о\\.?)(?!\\p{L})"_s,
                                                 QRegularExpression::CaseInsensitiveOption
                                                     | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = abbreviation.match(cell.toString());
    if (!match.hasMatch())
        return false;
    // These are stems, looked for anywhere in the rest of the cell once its spaces are gone: "ФИО
    // классного руководителя" leaves "классногоруководителя", which contains "руковод".
    static const QStringList adults = {u"родител"_s, u"мать"_s,     u"матер"_s,  u"отец"_s,   u"отца"_s,
                                       u"опекун"_s,  u"представ"_s, u"учител"_s, u"руковод"_s};
    const QString rest = headerKey(cell.sliced(match.capturedEnd()));
    return std::none_of(adults.begin(), adults.end(), [&rest](const QString &adult) { return rest.contains(adult); });
}

// The whole key has to match, so "Имя отца" becomes "имяотца" and falls to Other instead of
// passing for the pupil's first name. Extra words are accepted only after ФИО, through
// isFullNameHeading.
Column columnOf(QStringView cell)
{
    static const QStringList fullNames = {QStringLiteral("фио"),
                                          QStringLiteral("обучающийся"),
                                          QStringLiteral("обучающаяся"),
                                          QStringLiteral("обучающиеся"),
                                          QStringLiteral("учащийся"),
                                          QStringLiteral("учащаяся"),
                                          QStringLiteral("учащиеся"),
                                          QStringLiteral("ученик"),
                                          QStringLiteral("ученица"),
                                          QStringLiteral("фамилияимя"),
                                          QStringLiteral("фамилияимяотчество")};
    const QString key = headerKey(cell);
    if (fullNames.contains(key) || isFullNameHeading(cell))
        return Column::FullName;
    if (key == u"фамилия")
        return Column::Surname;
    if (key == u"имя")
        return Column::FirstName;
    if (key == u"отчество")
        return Column::Patronymic;
    if (key == u"класс")
        return Column::Class;
    return Column::Other;
}

bool isEmptyRow(const QStringList &row)
{
    return std::all_of(row.begin(), row.end(), [](const QString &c) { return c.trimmed().isEmpty(); });
}

bool hasLetters(QStringView cell)
{
    return std::any_of(cell.begin(), cell.end(), [](QChar c) { return c.isLetter(); });
}

// The words of a cell if it reads as a pupil's name, or of a part of one:
// words of letters (a hyphen, an apostrophe or the dot of an initial may
// stand in them), each beginning with a capital, save the particles of
// patronymics and surnames ("оглы", "фон"), and none of them a word that
// headings use and names do not ("Фамилия и имя", "Список класса", "Ученики").
// Empty for any other cell.
QStringList nameWords(QStringView cell)
{
    static const QStringList particles = {u"оглы"_s, u"кызы"_s, u"угли"_s, u"улы"_s, u"уулу"_s, u"ибн"_s,
                                          u"фон"_s,  u"ван"_s,  u"дер"_s,  u"де"_s,  u"ди"_s,   u"да"_s};
    static const QStringList headingWords = {
        u"фамилия"_s,     u"фамилии"_s,  u"имя"_s,        u"имена"_s,       u"отчество"_s,    u"фио"_s,
        u"ученик"_s,      u"ученика"_s,  u"ученики"_s,    u"учеников"_s,    u"ученица"_s,     u"учащийся"_s,
        u"учащаяся"_s,    u"учащиеся"_s, u"учащихся"_s,   u"обучающийся"_s, u"обучающаяся"_s, u"обучающиеся"_s,
        u"обучающихся"_s, u"класс"_s,    u"класса"_s,     u"список"_s,      u"номер"_s,       u"дата"_s,
        u"рождения"_s,    u"пол"_s,      u"примечание"_s, u"name"_s,        u"surname"_s,     u"student"_s,
        u"pupil"_s,       u"class"_s};
    const QStringList words = cell.toString().simplified().split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : words) {
        const bool letters = std::all_of(word.begin(), word.end(), [](QChar c) {
            return c.isLetter() || c == u'-' || c == u'\'' || c == u'’' || c == u'.';
        });
        const QString key = headerKey(word);
        // One unfit word rejects the whole cell. A lone hyphen passes the character test but has
        // an empty key, so it is caught here too.
        if (!letters || key.isEmpty() || headingWords.contains(key))
            return {};
        if (!word.front().isUpper() && !particles.contains(key))
            return {};
    }
    return words;
}

// A first row that no known header matches is a heading all the same, not
// a pupil, when it holds letters and reads as no name while a row below
// does: no cell of it reads as a name (nameWords), and a cell of one word
// counts as a name only when the rows below split their names over cells
// (a name of one word stands in them). Lines of lower-case names are left
// alone: no row of them reads as a name.
bool startsWithHeading(const TableRows &rows)
{
    if (rows.size() < 2 || !std::any_of(rows.first().begin(), rows.first().end(), hasLetters))
        return false;
    // The smallest word count is kept because one single-word cell below is enough to show that
    // names may be split over cells.
    qsizetype fewestBelow = 0; // the fewest words of a name below, 0 for no name
    for (qsizetype r = 1; r < rows.size(); ++r) {
        for (const QString &cell : rows.at(r)) {
            const qsizetype words = nameWords(cell).size();
            if (words > 0 && (fewestBelow == 0 || words < fewestBelow))
                fewestBelow = words;
        }
    }
    if (fewestBelow == 0)
        return false;
    // If the names below have two or more words, a first line "Седьмой" has too few and is a
    // heading. If they are split as "Орлова" and "Анна", the limit is 1 and "Седьмой" counts as a
    // name. The cap at 2 keeps a first row "Белов Илья" a name even when all the names below have
    // three words.
    const qsizetype fewestOfName = std::min<qsizetype>(fewestBelow, 2);
    return std::none_of(rows.first().begin(), rows.first().end(),
                        [fewestOfName](const QString &cell) { return nameWords(cell).size() >= fewestOfName; });
}

// A class as the table or the class box spells it: "7А", "7 а", "7-А", "7".
struct ClassName
{
    int number = 0;
    QString letter;
};

// Reads one or two digits and at most one letter, after dropping spaces and hyphens and raising
// the case: "10 - б" gives 10 and "Б", so differently spelled cells compare equal. "123", "А7" and
// "7 класс" give nullopt. An empty letter is a valid result.
std::optional<ClassName> parseClass(QStringView text)
{
    const QString plain = text.toString().simplified().remove(u' ').remove(u'-').toUpper();
    qsizetype digits = 0;
    while (digits < plain.size() && plain[digits].isDigit())
        ++digits;
    if (digits == 0 || digits > 2)
        return std::nullopt;
    const QString letter = plain.mid(digits);
    if (letter.size() > 1 || (letter.size() == 1 && !letter[0].isLetter()))
        return std::nullopt;
    return ClassName{plain.left(digits).toInt(), letter};
}

// Gives an empty string for column -1 and for a row too short to reach the column, so callers need
// no checks of their own. simplified also turns a line break inside a quoted cell into a space,
// which keeps a name on one line.
QString cell(const QStringList &row, qsizetype column)
{
    return column >= 0 && column < row.size() ? row.at(column).simplified() : QString();
}

// Where the names are: the columns of each part, -1 for none.
struct NameColumns
{
    qsizetype full = -1;
    qsizetype surname = -1;
    qsizetype firstName = -1;
    qsizetype patronymic = -1;
    qsizetype classColumn = -1;
    // A first name, patronymic or class heading alone does not make a row a header; there must be
    // a column that can give the surname.
    bool found() const { return full >= 0 || surname >= 0; }
};

NameColumns headerColumns(const QStringList &row)
{
    NameColumns columns;
    for (qsizetype c = 0; c < row.size(); ++c) {
        qsizetype *slot = nullptr;
        switch (columnOf(row.at(c))) {
        case Column::FullName:
            slot = &columns.full;
            break;
        case Column::Surname:
            slot = &columns.surname;
            break;
        case Column::FirstName:
            slot = &columns.firstName;
            break;
        case Column::Patronymic:
            slot = &columns.patronymic;
            break;
        case Column::Class:
            slot = &columns.classColumn;
            break;
        case Column::Other:
            break;
        }
        // The first of two columns of a kind counts.
        if (slot && *slot < 0)
            *slot = c;
    }
    return columns;
}

// "строки 3, 7" for the notes.
QString rowNumbers(const QList<qsizetype> &rows)
{
    QStringList numbers;
    for (const qsizetype r : rows)
        numbers.append(QString::number(r + 1));
    return (rows.size() == 1 ? QStringLiteral("строка ") : QStringLiteral("строки "))
        + numbers.join(QStringLiteral(", "));
}

// The rows within which a header is looked for: a title may stand above it.
constexpr qsizetype kHeaderSearchRows = 10;

} // namespace

// Works in three stages: find the columns, settle which class is wanted, then collect the names
// row by row. Each return with a warning comes before any name is added or when none was found, so
// a warning never accompanies names. Row indexes are 0-based here and are shown to the user plus
// one.
NamesFromTable namesFromTable(const TableRows &rows, QStringView classText, bool patronymic)
{
    NamesFromTable result;
    qsizetype first = 0;
    NameColumns columns;
    for (qsizetype r = 0; r < std::min(rows.size(), kHeaderSearchRows); ++r) {
        const NameColumns found = headerColumns(rows.at(r));
        if (found.found()) {
            columns = found;
            // Rows above the header, such as a title, are left out along with it.
            first = r + 1;
            break;
        }
    }
    if (!columns.found()) {
        if (startsWithHeading(rows)) {
            first = 1;
            QStringList cells = rows.first();
            for (QString &text : cells)
                text = text.simplified();
            cells.removeAll(QString());
            result.notes.append(
                u"Первая строка таблицы «%1» похожа на заголовок и не взята."_s.arg(cells.join(u"; "_s)));
        }
        // No header: the columns holding letters are the name's parts.
        QList<qsizetype> named;
        // Columns of bare numbers drop out here: rows like "1", "Орлова", "Анна" leave columns 1
        // and 2, read as surname and first name.
        for (qsizetype r = first; r < rows.size(); ++r) {
            const QStringList &row = rows.at(r);
            for (qsizetype c = 0; c < row.size(); ++c) {
                if (hasLetters(row.at(c)) && !named.contains(c))
                    named.append(c);
            }
        }
        // The columns were gathered in the order their letters turned up. If the first row has
        // letters only in column 2 and the next also in column 1, the list is 2, 1, and unsorted
        // it would swap surname and first name.
        std::sort(named.begin(), named.end());
        if (named.size() == 1) {
            columns.full = named.at(0);
        } else if (named.size() == 2 || named.size() == 3) {
            columns.surname = named.at(0);
            columns.firstName = named.at(1);
            if (named.size() == 3)
                columns.patronymic = named.at(2);
        } else {
            result.warning = named.isEmpty()
                ? QStringLiteral("В таблице нет имён: ни в одной ячейке нет букв.")
                : QStringLiteral("В таблице нет заголовка, а букв в ней %1 столбцов: не ясно, где имена.\nДобавьте над "
                                 "таблицей строку заголовка: «Фамилия», «Имя», «Отчество» или один столбец «ФИО».")
                      .arg(named.size());
            return result;
        }
    }

    // Stays empty when the table has no class column; classText is then not read and no row is
    // filtered by class.
    std::optional<ClassName> wanted;
    QStringList lettersMet;
    if (columns.classColumn >= 0) {
        wanted = parseClass(classText);
        if (!wanted) {
            result.warning =
                QStringLiteral("В таблице есть столбец «Класс»: введите в поле «Класс» класс, список которого нужен "
                               "(например, 7 или 7А), и повторите.");
            return result;
        }
        // Collects the different letters met with the wanted number, to see whether a number alone
        // picks out one class.
        for (qsizetype r = first; r < rows.size(); ++r) {
            const auto rowClass = parseClass(cell(rows.at(r), columns.classColumn));
            if (rowClass && rowClass->number == wanted->number && !lettersMet.contains(rowClass->letter))
                lettersMet.append(rowClass->letter);
        }
        std::sort(lettersMet.begin(), lettersMet.end());
        // "7" typed against rows of 7А and 7Б would mix two classes in one list, so the user is
        // asked for the letter. With only 7А in the table, "7" is enough.
        if (wanted->letter.isEmpty() && lettersMet.size() > 1) {
            QStringList classes;
            for (const QString &letter : std::as_const(lettersMet))
                classes.append(QString::number(wanted->number) + letter);
            result.warning =
                QStringLiteral("В таблице несколько %1 классов: %2. Введите в поле «Класс» класс с буквой (например, "
                               "%3) и повторите.")
                    .arg(QString::number(wanted->number), classes.join(QStringLiteral(", ")), classes.first());
            return result;
        }
    }

    QList<qsizetype> emptyRows;
    QList<qsizetype> nameless;
    QList<qsizetype> classless;
    for (qsizetype r = first; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        if (isEmptyRow(row)) {
            emptyRows.append(r);
            continue;
        }
        if (wanted) {
            const auto rowClass = parseClass(cell(row, columns.classColumn));
            // A class that cannot be read is reported, whereas a row of another class is passed
            // over below without a note, as it is simply not asked for.
            if (!rowClass) {
                classless.append(r);
                continue;
            }
            if (rowClass->number != wanted->number || (!wanted->letter.isEmpty() && rowClass->letter != wanted->letter))
                continue;
        }
        QString name;
        // The full-name column takes precedence over separate ones, even in a row where its cell
        // is empty.
        if (columns.full >= 0) {
            QStringList words = cell(row, columns.full).split(u' ', Qt::SkipEmptyParts);
            // "Орлова Анна Петровна" is cut to "Орлова Анна" when patronymics are not wanted; a
            // shorter name stays whole.
            if (!patronymic && words.size() > 2)
                words = words.mid(0, 2);
            name = words.join(u' ');
        } else {
            QStringList parts = {cell(row, columns.surname), cell(row, columns.firstName)};
            if (patronymic)
                parts.append(cell(row, columns.patronymic));
            // Without a surname the name stays empty and the row is reported as nameless, whatever
            // its other cells hold. Other missing parts are just removed, so that join leaves no
            // double space; a null QString compares equal to an empty one.
            if (!parts.first().isEmpty()) {
                parts.removeAll(QString());
                name = parts.join(u' ');
            }
        }
        if (name.isEmpty()) {
            nameless.append(r);
            continue;
        }
        const QStringView bad = cp1251::firstUnrepresentableCharacter(name);
        // The name is taken all the same: the note names the row and the character, and the user
        // replaces it in the list before recording.
        if (!bad.isEmpty()) {
            // The arg call with several arguments fills all places in one pass, so a "%1" inside a
            // name is not replaced in turn.
            result.notes.append(
                QStringLiteral("Строка %1 таблицы: символ %2 в имени «%3» нельзя сохранить в файле — замените его "
                               "до записи.")
                    .arg(QString::number(r + 1), store::describeCharacter(bad), name));
        }
        result.names.append(name);
    }

    if (!emptyRows.isEmpty())
        result.notes.append(QStringLiteral("Пустые строки таблицы пропущены: %1.").arg(rowNumbers(emptyRows)));
    if (!nameless.isEmpty())
        result.notes.append(QStringLiteral("В таблице нет имени: %1; эти строки не взяты.").arg(rowNumbers(nameless)));
    if (!classless.isEmpty())
        result.notes.append(
            QStringLiteral("В таблице не указан класс: %1; эти строки не взяты.").arg(rowNumbers(classless)));
    // Tested before the general case, so that the warning names the class that was asked for.
    // Notes gathered so far stay in the result.
    if (wanted && result.names.isEmpty()) {
        result.warning =
            QStringLiteral("В таблице нет учащихся %1 класса.").arg(QString::number(wanted->number) + wanted->letter);
        return result;
    }
    if (result.names.isEmpty()) {
        result.warning = QStringLiteral("В таблице нет имён.");
        return result;
    }
    if (wanted) {
        // At most one letter can be left in lettersMet when the user typed none, because several
        // ended in the warning above. An empty letter, from rows that say just "7", needs no note.
        const QString letters = wanted->letter.isEmpty() ? lettersMet.value(0) : wanted->letter;
        if (!letters.isEmpty()) {
            result.notes.append(
                QStringLiteral("Взяты учащиеся %1 класса. Буква класса «%2» в файле списков не хранится: список "
                               "записывается как %3 класс.")
                    .arg(QString::number(wanted->number) + letters, letters, QString::number(wanted->number)));
        }
        // Set only when a letter was typed: "7А" gives "7", while a plain "7" already is the
        // number and classNumber is left as it was.
        if (!wanted->letter.isEmpty())
            result.classNumber = QString::number(wanted->number);
    }
    return result;
}

// A tab settles it at once. Otherwise the first line must hold a known name heading, or the text
// must read as a heading over names. "Орлова Анна" above "Белов Илья" meets neither test and
// counts as plain text.
bool isPastedTable(QStringView text)
{
    if (text.contains(u'\t'))
        return true;
    // For text of one line indexOf gives -1, and left with a negative length returns the whole
    // view.
    const QStringView first = text.left(text.indexOf(u'\n'));
    const TableRows rows = readTable(first, detectSeparator(first));
    return (!rows.isEmpty() && headerColumns(rows.first()).found()) || startsWithHeading(readTable(text));
}

// Joins the notes alone, one per line, and gives an empty string when there are none;
// result.warning is not part of it.
QString importMessage(const NamesFromTable &result)
{
    return result.notes.join(QStringLiteral("\n"));
}

} // namespace roster
