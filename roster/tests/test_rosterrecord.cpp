/*
 * Tests the way of one class list from the three typed fields to spisok.txt and back.
 * buildRosterRecord makes the record or a warning, appendClassList adds it, openClassList brings
 * recorded names back for correction, checkListCorrection decides between a refusal and a
 * question, and replaceClassList swaps the record on disk with an entry in the journal. The opened
 * list is the link between the later steps: the check and the replacement both take it as what was
 * on record. Where files are needed, a test or row works in its own temporary folder.
 */
#include "roster/rosterrecord.h"

#include "store/codepage1251.h"
#include "store/datastore.h"
#include "store/folderstore.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace roster;

namespace {

// Class 7 with three pupils: after the semicolon each entry is two digits of class, two of place,
// the name and a comma, so 0702 is the second pupil of class 7. The bars close the record on both
// sides; the line end is not part of it and is added where a file is meant.
const QString kWorked = QStringLiteral("|2011-2012;0701Орлова Анна,0702Белов Илья,0703Зайцев Олег,|");

store::SchoolClass seven()
{
    return *store::SchoolClass::ofNumber(7);
}

// Numbers as names, so a wrong place shows at once: lines(3) gives 01, 02 and 03 on lines of their
// own. The width of two is a minimum, so the hundredth line reads 100. No line break follows the
// last.
QString lines(int count, int from = 1)
{
    QStringList names;
    for (int n = from; n < from + count; ++n)
        names.append(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
    return names.join(QLatin1String("\r\n"));
}

// The warning of an append, or the empty text once it is on disk.
QString appendWarning(const store::DataStore &store, const RosterRecord &record, int lockTimeoutMs = 3000)
{
    // No warning becomes a null text, so callers can compare with QString(). A warning about the
    // day's copy is not looked at here; copyWarningAfterTheList does that.
    return appendClassList(store::FolderStore(store), record, lockTimeoutMs).warning.value_or(QString());
}

// A folder's records under other words for their places, as a store that
// keeps no files names them.
class WordedStore final : public store::RecordStore
{
public:
    explicit WordedStore(const QString &dir)
        : m_folder(dir)
    {}
    store::ReadResult read(store::Records records) const override { return m_folder.read(records); }
    std::optional<store::StoreError> unreachable() const override { return m_folder.unreachable(); }
    store::WriteStart beginWrite(int lockTimeoutMs) const override { return m_folder.beginWrite(lockTimeoutMs); }
    store::RecordsPlace place(store::Records) const override
    {
        // Two forms of the same place, for where the records are and for where they are written
        // to, since Russian needs a different case for each.
        return {QStringLiteral("в базе школы"), QStringLiteral("в базу школы")};
    }
    QString journalPlace() const override { return QStringLiteral("в журнале базы"); }

private:
    store::FolderStore m_folder;
};

} // namespace

class TestRosterRecord final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The steps of the builder: the record, or which warning and what is cleared.
    void steps_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("classText");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("shownYear"); // null when the year box is left alone
        QTest::addColumn<bool>("clearClass");
        QTest::addColumn<bool>("clearNames");

        const QString year = QStringLiteral("2011-2012");
        const QString three = QStringLiteral("Орлова Анна\r\nБелов Илья\r\nЗайцев Олег");
        const QString empty = kEmptyFieldWarning.toString();
        const QString field = kFieldWarning.toString();
        // A row that builds: no warning, nothing cleared, and the shown year is the typed one
        // without its spaces. That text is not null, so steps() expects yearCleaned even when
        // there were no spaces to remove.
        auto ok = [&](const char *name, const QString &y, const QString &c, const QString &names,
                      const QString &record) {
            QTest::newRow(name) << y << c << names << record << QString() << QString(y).remove(QLatin1Char(' '))
                                << false << false;
        };

        ok("worked example", year, QStringLiteral("7"), three, kWorked);
        ok("worked example, Enter after the last", year, QStringLiteral("7"), three + QLatin1String("\r\n"), kWorked);
        ok("line feeds alone count as line breaks", year, QStringLiteral("7"),
           QStringLiteral("Орлова Анна\nБелов Илья\nЗайцев Олег\n"), kWorked);
        ok("spaces removed from the year", QStringLiteral(" 2011 - 2012 "), QStringLiteral("7"), three, kWorked);
        ok("class 5", year, QStringLiteral("5"), QStringLiteral("Аа\r\nБб"),
           QStringLiteral("|2011-2012;0501Аа,0502Бб,|"));
        ok("class 11", year, QStringLiteral("11"), QStringLiteral("Аа\r\nБб"),
           QStringLiteral("|2011-2012;1101Аа,1102Бб,|"));
        // A class typed with its leading zero is not padded again: the code is 0501, as for 5.
        ok("class 05 keeps its code", year, QStringLiteral("05"), QStringLiteral("Аа"),
           QStringLiteral("|2011-2012;0501Аа,|"));
        // Two characters are the least the names field takes; the single А further down is
        // refused. The limit is on the whole list, so the next row may have names of one letter.
        ok("two characters are a list", year, QStringLiteral("7"), QStringLiteral("Аа"),
           QStringLiteral("|2011-2012;0701Аа,|"));
        ok("one-letter names in a longer list", year, QStringLiteral("7"), QStringLiteral("А\r\nБ\r\nВ"),
           QStringLiteral("|2011-2012;0701А,0702Б,0703В,|"));
        // The blank line keeps its place as 0702 with no name, so the pupil after it stays third,
        // as in the field. Blank lines at the end are dropped instead, one or two alike.
        ok("blank line between names", year, QStringLiteral("7"), QStringLiteral("Аа\r\n\r\nБб"),
           QStringLiteral("|2011-2012;0701Аа,0702,0703Бб,|"));
        ok("one blank line at the end dropped", year, QStringLiteral("7"), QStringLiteral("Аа\r\nБб\r\n\r\n"),
           QStringLiteral("|2011-2012;0701Аа,0702Бб,|"));
        ok("two blank lines at the end dropped", year, QStringLiteral("7"), QStringLiteral("Аа\r\nБб\r\n\r\n\r\n"),
           QStringLiteral("|2011-2012;0701Аа,0702Бб,|"));
        ok("a line of spaces is a name", year, QStringLiteral("7"), QStringLiteral("Аа\r\n   "),
           QStringLiteral("|2011-2012;0701Аа,0702   ,|"));
        // From the tenth place on the code has no padding zero: 071010 is class 07, place 10 and
        // the name 10.
        ok("twelve names", year, QStringLiteral("7"), lines(12),
           QStringLiteral("|2011-2012;070101,070202,070303,070404,070505,070606,070707,070808,070909,071010,"
                          "071111,071212,|"));
        // Both %1 are filled by one arg call, first as the place and then as the name, so n = 5
        // gives 070505 and a comma. 99 is the last place that two digits can hold; 100 names are
        // refused in refusedLists.
        QString ninetyNine = QStringLiteral("|2011-2012;");
        for (int n = 1; n <= 99; ++n)
            ninetyNine += QStringLiteral("07%1%1,").arg(n, 2, 10, QLatin1Char('0'));
        ok("99 names", year, QStringLiteral("7"), lines(99), ninetyNine + QLatin1Char('|'));

        // A refused row expects no record text. A null shown year means the year box is not
        // touched, which tells how far the builder got: the year is cleaned after the checks for
        // empty fields and for the class.
        auto refused = [&](const char *name, const QString &y, const QString &c, const QString &names,
                           const QString &warning, const QString &shown, bool clearClass, bool clearNames) {
            QTest::newRow(name) << y << c << names << QString() << warning << shown << clearClass << clearNames;
        };
        refused("empty class", year, QString(), three, empty, QString(), false, false);
        refused("empty year", QString(), QStringLiteral("7"), three, empty, QString(), false, false);
        // The year has spaces to remove but stays as typed, because an empty field is reported
        // before anything is cleaned.
        refused("empty names", QStringLiteral(" 2011 - 2012"), QStringLiteral("7"), QString(), empty, QString(), false,
                false);
        refused("only a line break", year, QStringLiteral("7"), QStringLiteral("\r\n"), empty, QString(), false, false);
        refused("only line breaks", year, QStringLiteral("7"), QStringLiteral("\r\n\r\n\r\n"), empty, QString(), false,
                false);
        refused("class 4", year, QStringLiteral("4"), three, field, QString(), true, false);
        refused("class 12", year, QStringLiteral("12"), three, field, QString(), true, false);
        refused("class 0", year, QStringLiteral("0"), three, field, QString(), true, false);
        // The field is taken as one or two plain digits, not as any text that reads as a number: a
        // comma, a space, a sign, three digits or digits of another script are refused, though
        // several of them would come to 7.
        refused("class with a comma", year, QStringLiteral("7,0"), three, field, QString(), true, false);
        refused("class with a space", year, QStringLiteral(" 7"), three, field, QString(), true, false);
        // A class letter gets a message of its own that quotes the input, and the field is kept so
        // that it can be put right.
        refused("class with a letter", year, QStringLiteral("7А"), three,
                QStringLiteral("Класс указывается числом от 5 до 11: «7А» не подходит, буквы классов (А, Б и другие) в "
                               "файлах списков не хранятся.\nИсправьте поле «Класс» и повторите запись."),
                QString(), false, false);
        refused("class of three digits", year, QStringLiteral("007"), three, field, QString(), true, false);
        refused("class with a sign", year, QStringLiteral("+7"), three, field, QString(), true, false);
        refused("class in other digits", year, QStringLiteral("٧"), three, field, QString(), true, false);
        // Here the class has passed, so the spaces are already gone from the year when the list is
        // found too short, and only the names are cleared.
        refused("one character, year cleaned first", QStringLiteral("2011 -2012"), QStringLiteral("7"),
                QStringLiteral("А"), field, year, false, true);
        // Trailing line breaks are dropped before the length is measured, leaving one character of
        // the five.
        refused("one character before blank lines", year, QStringLiteral("7"), QStringLiteral("А\r\n\r\n"), field, year,
                false, true);
    }
    void steps()
    {
        QFETCH(QString, year);
        QFETCH(QString, classText);
        QFETCH(QString, names);
        QFETCH(QString, record);
        QFETCH(QString, warning);
        QFETCH(QString, shownYear);
        QFETCH(bool, clearClass);
        QFETCH(bool, clearNames);

        const RosterRecord result = buildRosterRecord(year, classText, names);
        QCOMPARE(result.text, record);
        QCOMPARE(result.warning, warning);
        QCOMPARE(result.yearCleaned, !shownYear.isNull());
        if (result.yearCleaned)
            QCOMPARE(result.year, shownYear);
        QCOMPARE(result.clearClass, clearClass);
        QCOMPARE(result.clearNames, clearNames);
        // A record is one line of the file, so a line break from the names field must not get into
        // it.
        QVERIFY(!result.text.contains(QLatin1Char('\n')));
        QVERIFY(!result.text.contains(QLatin1Char('\r')));
    }

    // Lists the record format cannot carry: refused with what and where,
    // nothing cleared.
    void refusedLists_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QStringList>("said");

        const QString year = QStringLiteral("2011-2012");
        QTest::newRow("comma in a name") << year << QStringLiteral("Орлова, Анна\r\nБб")
                                         << QStringList{QStringLiteral("строке 1"), QStringLiteral("«,»")};
        QTest::newRow("bar in a name") << year << QStringLiteral("Аа\r\nБб\r\nВ|в")
                                       << QStringList{QStringLiteral("строке 3"), QStringLiteral("«|»")};
        // The comma is the one reported although the bar stands before it in the line.
        QTest::newRow("bar before a comma in a name")
            << year << QStringLiteral("Аа\r\nВ|в,г") << QStringList{QStringLiteral("строке 2"), QStringLiteral("«,»")};
        QTest::newRow("bar in the last name before blank lines")
            << year << QStringLiteral("Аа\r\n|\r\n\r\n")
            << QStringList{QStringLiteral("строке 2"), QStringLiteral("«|»")};
        // The message gives both the limit, 99, and the first line beyond it, as place 100 would
        // need a third digit.
        QTest::newRow("100 names") << year << lines(100)
                                   << QStringList{QStringLiteral("99"), QStringLiteral("строка 100")};
        // U+0151 is not in windows-1251, the code page of the files; the line is named so that the
        // letter can be found.
        QTest::newRow("character outside the code page")
            << year << QStringLiteral("Аа\r\nБ\u0151б")
            << QStringList{QStringLiteral("«\u0151»"), QStringLiteral("строке 2")};
        // A character beyond U+FFFF takes two QChars. The warning has to quote the pair as one
        // character, as half of it could not be shown; the next rows also want its single code.
        QTest::newRow("character outside the plane")
            << year << QStringLiteral("Аа\r\nБб\r\n\U0001F600")
            << QStringList{QStringLiteral("«\U0001F600»"), QStringLiteral("строке 3")};
        QTest::newRow("letter outside the plane, whole")
            << year << QStringLiteral("Аа\r\n\U0001D400нна")
            << QStringList{QStringLiteral("Символ «\U0001D400» (U+1D400) в строке 2 списка")};
        QTest::newRow("letter outside the plane in the year")
            << QStringLiteral("2011-201\U0001D7D0") << QStringLiteral("Аа")
            << QStringList{QStringLiteral("Символ «\U0001D7D0» (U+1D7D0) в поле «Учебный год»")};
        // The dash U+2013 is in windows-1251 and passes this check, so the warning has to name the
        // tick U+2713 behind it.
        QTest::newRow("character outside the code page in the year")
            << QStringLiteral("2011\u20132012\u2713") << QStringLiteral("Аа")
            << QStringList{QStringLiteral("«\u2713»"), QStringLiteral("Учебный год")};
        QTest::newRow("bar in the year") << QStringLiteral("2011|2012") << QStringLiteral("Аа")
                                         << QStringList{QStringLiteral("«|»"), QStringLiteral("Учебный год")};
        // A line break has no shape to quote, so the warning gives its code. Of the pair the
        // carriage return comes first.
        QTest::newRow("line break in the year") << QStringLiteral("2011\r\n2012") << QStringLiteral("Аа")
                                                << QStringList{QStringLiteral("U+000D"), QStringLiteral("Учебный год")};
    }
    void refusedLists()
    {
        QFETCH(QString, year);
        QFETCH(QString, names);
        QFETCH(QStringList, said);

        const RosterRecord result = buildRosterRecord(year, QStringLiteral("7"), names);
        QVERIFY(!result.built());
        QVERIFY(result.text.isEmpty());
        for (const QString &part : said)
            QVERIFY2(result.warning.contains(part), qPrintable(result.warning));
        QVERIFY(!result.clearClass);
        QVERIFY(!result.clearNames);
    }

    // Of every character windows-1251 holds, only those that divide the
    // records are refused as such: "," and "|" in a name, "|" in a year.
    void dividingMarks()
    {
        const QString divides = QStringLiteral("разделяет записи");
        QString inName;
        QString inYear;
        // Each byte is decoded by itself and tried at the same spot, between two letters of the
        // second name and at the end of the year. Going up by byte value puts the comma (0x2C)
        // before the bar (0x7C), which fixes the order of the results.
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString ch = cp1251::decode(QByteArrayView(&byte, 1));
            if (buildRosterRecord(u"2011-2012", u"7", QStringLiteral("Аа\r\nБ") + ch + u'б').warning.contains(divides))
                inName += ch;
            if (ch.at(0).category() != QChar::Other_Control
                && buildRosterRecord(QStringLiteral("2011-201") + ch, u"7", u"Аа").warning.contains(divides))
                inYear += ch;
        }
        QCOMPARE(inName, QStringLiteral(",|"));
        QCOMPARE(inYear, QStringLiteral("|"));
    }

    // The append: under the write lock, refused for a year and class on record.
    void append()
    {
        QTemporaryDir dir;
        const store::DataStore store(dir.path());
        const QString path = store.dataFilePath(store::kClassListFile);
        const RosterRecord seven = buildRosterRecord(u"2011-2012", u"7", u"Орлова Анна\r\nБелов Илья\r\nЗайцев Олег");
        QCOMPARE(appendWarning(store, seven), QString());
        const QByteArray first = *cp1251::encode(kWorked + QLatin1String("\r\n"));
        QCOMPARE(fileBytes(path, {}), first);

        // Same year and class: nothing written, even with other names.
        const RosterRecord again = buildRosterRecord(u"2011 - 2012", u"7", u"Другое Имя\r\nЕщё Одно");
        // The builder has removed the spaces from the year, so it matches the recorded one; the
        // names play no part in the comparison.
        QCOMPARE(appendWarning(store, again),
                 QStringLiteral("Список 7 класса за 2011-2012 учебный год уже записан.\n"
                                "Чтобы исправить его, нажмите «Исправить» (F2): "
                                "записанные имена появятся в поле списка."));
        QCOMPARE(fileBytes(path, {}), first);

        // Another class of the year, the same class of another year: recorded.
        QCOMPARE(appendWarning(store, buildRosterRecord(u"2011-2012", u"10", u"Аа")), QString());
        QCOMPARE(appendWarning(store, buildRosterRecord(u"2012-2013", u"7", u"Аа")), QString());
        QCOMPARE(fileBytes(path, {}), first + *cp1251::encode(u"|2011-2012;1001Аа,|\r\n|2012-2013;0701Аа,|\r\n"));

        // Another program holds the lock: told so, nothing written.
        store::WriteLock other(store);
        // acquire gives back an error or nothing, so a false result means the lock is held. The
        // append below waits 0 ms and so gives up at once; with the helper's usual 3000 it would
        // wait for the lock first.
        QVERIFY(!other.acquire(0));
        const QString busy = appendWarning(store, buildRosterRecord(u"2012-2013", u"8", u"Аа"), 0);
        QVERIFY2(busy.contains(QStringLiteral("заняты")), qPrintable(busy));
        // Each of the two records added since the first has 21 bytes: 11 up to the semicolon, 4 of
        // code, 2 of name, comma, bar and CR LF. Twice 21 is 42, so the refused class 8 left no
        // bytes.
        QCOMPARE(fileBytes(path, {}).size(), first.size() + 42);
    }

    // Исправить: the recorded names of the year and class typed, one per
    // line, or why there are none.
    void openClassList_data()
    {
        QTest::addColumn<QString>("file"); // spisok.txt
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("classText");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("position");

        // Takes 22 bytes in the file, one for each character, which is the position given in the
        // first row. A position of -1 stands for no list opened.
        const QString other = QStringLiteral("|2011-2012;0801Ким,|\r\n");
        const QString worked = kWorked + QStringLiteral("\r\n");
        const QString names = QStringLiteral("Орлова Анна\r\nБелов Илья\r\nЗайцев Олег");
        const QString ask = QStringLiteral("Чтобы исправить записанный список, введите учебный год (в виде 2011-2012) "
                                           "и класс от 5 до 11 и нажмите «Исправить» (F2).");
        QTest::newRow("worked, behind another") << other + worked << "2011-2012"
                                                << "7" << names << "" << 22;
        QTest::newRow("the year typed with spaces") << worked << "2011 - 2012"
                                                    << "7" << names << "" << 0;
        // With two records of one year and class the first is the one opened.
        QTest::newRow("the first of two") << worked + QStringLiteral("|2011-2012;0701Другая,|\r\n") << "2011-2012"
                                          << "7" << names << "" << 0;
        // The blank place between the names comes back as an empty line, so the other names keep
        // their lines; the bare comma at the end gives none.
        QTest::newRow("a blank line between names, one at the end")
            << QStringLiteral("|2011-2012;0701Аа,0702,0703Бб,,|\r\n") << "2011-2012"
            << "7"
            << "Аа\r\n\r\nБб"
            << "" << 0;
        QTest::newRow("not recorded")
            << other << "2011-2012"
            << "7"
            << ""
            << "Список 7 класса за 2011-2012 учебный год не записан: исправлять нечего. Введите имена и нажмите "
               "«ЗАПИСЬ»."
            << -1;
        // The list is there but has no closing bar, so it is reported as damaged and not as
        // missing, and its names are not offered.
        QTest::newRow("no closing bar") << QStringLiteral("|2011-2012;0701Аа,\r\n") << "2011-2012"
                                        << "7"
                                        << ""
                                        << "Список 7 класса за 2011-2012 учебный год в файле spisok.txt повреждён: "
                                           "он не закрыт чертой «|» или в нём перевод строки. Исправить его здесь "
                                           "нельзя."
                                        << -1;
        // A class outside 5 to 11 or a year not in the form 2011-2012 is answered with what to
        // type, before any talk of a list.
        QTest::newRow("class 12") << worked << "2011-2012"
                                  << "12"
                                  << "" << ask << -1;
        QTest::newRow("year of four characters") << worked << "2011"
                                                 << "7"
                                                 << "" << ask << -1;
    }

    void openClassList()
    {
        QFETCH(QString, file);
        QFETCH(QString, year);
        QFETCH(QString, classText);
        QFETCH(QString, names);
        QFETCH(QString, warning);
        QFETCH(int, position);

        QTemporaryDir dir;
        const store::DataStore store(dir.path());
        QVERIFY(writeText(store.dataFilePath(store::kClassListFile), file));
        const OpenedList opened = roster::openClassList(store::FolderStore(store), year, classText);
        QCOMPARE(opened.warning, warning);
        QCOMPARE(opened.names, names);
        QCOMPARE(opened.year, QString(year).remove(QLatin1Char(' ')));
        QCOMPARE(opened.list.has_value(), position >= 0);
        if (opened.list) {
            // The list that stands at the position, as the book finds it.
            const QByteArray bytes = cp(file);
            // Cutting the file at the position makes the expected record the first one the book
            // meets, so its names must be those opened. The last comparison finds the list in the
            // whole file and must give an equal one.
            const auto found = store::ClassListBook(bytes.sliced(position)).find(opened.year, seven());
            QVERIFY(found);
            QCOMPARE(opened.list->names, found->names);
            QCOMPARE(opened.list->schoolClass, seven());
            QVERIFY(opened.list->whole);
            QCOMPARE(store::ClassListBook(bytes).find(opened.year, seven()), opened.list);
        }
    }

    // The damaged list and the journal named in the store's own words.
    void placesInTheStoresWords()
    {
        QTemporaryDir dir;
        // Class 7 lacks its closing bar and class 8 is whole, so one file serves both checks: the
        // damage in one record does not keep the next from being opened.
        QVERIFY(writeText(dir.filePath(QStringLiteral("spisok.txt")),
                          QStringLiteral("|2011-2012;0701Аа,\r\n|2011-2012;0801Аа,|\r\n")));
        const WordedStore store(dir.path());
        QCOMPARE(roster::openClassList(store, u"2011-2012", u"7").warning,
                 QStringLiteral("Список 7 класса за 2011-2012 учебный год в базе школы повреждён: он не закрыт чертой "
                                "«|» или в нём перевод строки. Исправить его здесь нельзя."));
        const OpenedList opened = roster::openClassList(store, u"2011-2012", u"8");
        QVERIFY(opened.list);
        const ListCorrection correction =
            checkListCorrection(store, *opened.list, buildRosterRecord(u"2011-2012", u"8", u"Аа\r\nБб"));
        QVERIFY2(correction.question.endsWith(QStringLiteral("Прежний список останется в журнале базы.")),
                 qPrintable(correction.question));
    }

    // ЗАПИСЬ of an opened list: names spelt anew and pupils added at the end
    // replace it after a question; a pupil removed or moved is refused.
    void listCorrection_data()
    {
        QTest::addColumn<QString>("recorded"); // the opened list's record
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("warning"); // the start of the refusal; empty for a question
        QTest::addColumn<QString>("counts");  // in the question

        const QString three = QStringLiteral("Орлова Анна\r\nБелов Илья\r\nЗайцев Олег");
        const QString refused =
            QStringLiteral("Список не исправлен: учащихся нельзя убирать из списка или переставлять");
        // The name at place 2 differs by one letter and counts as corrected. In the refused rows
        // that quote a line, the name now at the place is one recorded at another place, or is
        // empty.
        QTest::newRow("a name spelt anew") << kWorked << "Орлова Анна\r\nБелов Илия\r\nЗайцев Олег"
                                           << ""
                                           << "исправлено имён: 1, добавлено учащихся: 0";
        QTest::newRow("two pupils added") << kWorked << three + "\r\nКим Ян\r\nЛи Ан"
                                          << ""
                                          << "исправлено имён: 0, добавлено учащихся: 2";
        // Place 2 was recorded without a name, so filling it counts as a correction; only the name
        // behind the last recorded place counts as added.
        QTest::newRow("a blank line filled, a pupil added") << "|2011-2012;0701Аа,0702,0703Бб,|"
                                                            << "Аа\r\nВв\r\nБб\r\nГг"
                                                            << ""
                                                            << "исправлено имён: 1, добавлено учащихся: 1";
        // The empty entry at the old end is no place of its own, so the third name counts as added
        // and not as filling it.
        QTest::newRow("added after an old blank end") << "|2011-2012;0701Аа,0702Бб,,|"
                                                      << "Аа\r\nБб\r\nВв"
                                                      << ""
                                                      << "исправлено имён: 0, добавлено учащихся: 1";
        QTest::newRow("nothing changed") << kWorked << three << "Список не изменился: записывать нечего."
                                         << "";
        QTest::newRow("the last pupil removed")
            << kWorked << "Орлова Анна\r\nБелов Илья" << refused + " (имён в списке: 2 вместо 3)."
            << "";
        QTest::newRow("a pupil removed, another added")
            << kWorked << "Орлова Анна\r\nЗайцев Олег\r\nКим Ян"
            << refused + " (строка 2: было «Белов Илья», стало «Зайцев Олег»)."
            << "";
        QTest::newRow("two pupils swapped") << kWorked << "Белов Илья\r\nОрлова Анна\r\nЗайцев Олег"
                                            << refused + " (строка 1: было «Орлова Анна», стало «Белов Илья»)."
                                            << "";
        QTest::newRow("a name erased") << kWorked << "Орлова Анна\r\n\r\nЗайцев Олег"
                                       << refused + " (строка 2: было «Белов Илья», стало «»)."
                                       << "";
    }

    void listCorrection()
    {
        QFETCH(QString, recorded);
        QFETCH(QString, typed);
        QFETCH(QString, warning);
        QFETCH(QString, counts);

        const auto opened = store::ClassListBook(cp(recorded)).find(u"2011-2012", seven());
        QVERIFY(opened);
        const RosterRecord built = buildRosterRecord(u"2011-2012", u"7", typed);
        QVERIFY(built.built());
        QTemporaryDir dir;
        const ListCorrection correction = checkListCorrection(store::FolderStore(dir.path()), *opened, built);
        if (warning.isEmpty())
            QCOMPARE(correction.warning, QString());
        else
            QVERIFY2(correction.warning.startsWith(warning), qPrintable(correction.warning));
        if (!warning.isEmpty()) {
            QVERIFY(correction.question.isEmpty());
            // The reason given to the user is that marks are kept by the pupil's place in the
            // list: a shifted name would come to stand against another pupil's marks.
            if (warning.startsWith(u"Список не исправлен"))
                QVERIFY(correction.warning.contains(QStringLiteral("оценки по месту ученика в списке")));
            return;
        }
        QCOMPARE(correction.question,
                 QStringLiteral("Заменить записанный список 7 класса за 2011-2012 учебный год?\n\n") + counts
                     + QStringLiteral(".\n\nПрежний список останется в журнале zhurnal.txt."));
        QCOMPARE(correction.journalAction,
                 QStringLiteral("Исправлен список 7 класса за 2011-2012 учебный год: ") + counts + QLatin1Char('.'));
    }

    // The correction on disk: only the list's bytes change, and the journal
    // holds the old and the new; a list changed meanwhile, a full disk or a
    // read-only folder change nothing.
    void replaceClassList_data()
    {
        QTest::addColumn<QString>("fault"); // none, changed, full, read-only
        QTest::addColumn<QString>("warning");
        QTest::newRow("replaced") << "none"
                                  << "";
        QTest::newRow("changed meanwhile") << "changed"
                                           << "изменила другая программа";
        QTest::newRow("full disk") << "full"
                                   << "Список не исправлен, имена остались в поле.";
        QTest::newRow("read-only folder") << "read-only"
                                          << "zapis.lock";
    }

    void replaceClassList()
    {
        QFETCH(QString, fault);
        QFETCH(QString, warning);

        QTemporaryDir tmp;
        // Declared after tmp, so it is destroyed first, while the directory it was made in still
        // exists.
        std::unique_ptr<Tmpfs> disk;
        QString dir = tmp.path();
        // These two faults need a file system of their own, which can be filled or made read-only
        // without touching the rest of the machine; where none can be mounted the row is skipped
        // and not failed.
        if (fault == u"full" || fault == u"read-only") {
            disk = std::make_unique<Tmpfs>(tmp.filePath(QStringLiteral("disk")), 64);
            if (!disk->mounted())
                QSKIP("mounting a tmpfs is not permitted here");
            dir = disk->path();
        }
        const store::DataStore store(dir);
        const QString path = store.dataFilePath(store::kClassListFile);
        // Other lists of more than a page around the worked one.
        QString others;
        for (int n = 0; others.size() < 5000; ++n)
            others += QStringLiteral("|2010-2011;0501Ученик %1,|\r\n").arg(n);
        // The same filler stands on both sides. The corrected record is 11 bytes longer, 0704 plus
        // a name of 6 and a comma, so everything behind it has to move and is compared byte for
        // byte.
        const QByteArray before = cp(others + kWorked + QStringLiteral("\r\n") + others);
        QVERIFY(writeBytes(path, before));
        // Two known bytes to begin with, so a journal that was not touched can be told by
        // comparison.
        QVERIFY(writeBytes(store.dataFilePath(store::kJournalFile), "\r\n"));
        const OpenedList opened = roster::openClassList(store::FolderStore(store), u"2011-2012", u"7");
        QVERIFY(opened.list);
        const RosterRecord built = buildRosterRecord(u"2011-2012", u"7", opened.names + QStringLiteral("\r\nКим Ян"));
        const QString corrected =
            QStringLiteral("|2011-2012;0701Орлова Анна,0702Белов Илья,0703Зайцев Олег,0704Ким Ян,|");
        QCOMPARE(built.text, corrected);

        QByteArray expected = cp(others + corrected + QStringLiteral("\r\n") + others);
        // The faults are set after opening. Here the same year and class now have other names, so
        // the opened list is out of date: the other program's version must stay and stale must be
        // set.
        if (fault == u"changed") {
            const QByteArray changed = cp(others + QStringLiteral("|2011-2012;0701Орлова Анна,|\r\n") + others);
            QVERIFY(writeBytes(path, changed));
            expected = changed;
        } else if (fault == u"full") {
            QVERIFY(disk->fillAllButOnePage());
            expected = before;
        } else if (fault == u"read-only") {
            // The lock file cannot be made in a read-only folder, so the warning names zapis.lock
            // and the list stays as it was.
            QVERIFY(disk->remountReadOnly());
            expected = before;
        }
        const ListReplace replaced =
            roster::replaceClassList(store::FolderStore(store), *opened.list, built, QStringLiteral("Исправлен"));
        QCOMPARE(replaced.warning.has_value(), !warning.isEmpty());
        if (replaced.warning)
            QVERIFY2(replaced.warning->contains(warning), qPrintable(*replaced.warning));
        QCOMPARE(replaced.stale, fault == u"changed");
        QCOMPARE(fileBytes(path), expected);
        const QByteArray journal = fileBytes(store.dataFilePath(store::kJournalFile));
        if (fault == u"none") {
            QVERIFY(journal.contains(cp(QStringLiteral("\r\nИсправлен\r\nБыло в spisok.txt:\r\n") + kWorked
                                        + QStringLiteral("\r\nСтало в spisok.txt:\r\n") + corrected
                                        + QStringLiteral("\r\n\r\n"))));
            QVERIFY(journal.contains(", roster, "));
        } else if (fault != u"full") {
            QCOMPARE(journal, QByteArray("\r\n"));
        }
    }

    // A day's copy that fails is told after the list, which is written; once
    // the copy can be made nothing is said.
    void copyWarningAfterTheList()
    {
        QTemporaryDir dir;
        const QString lists = dir.filePath(QStringLiteral("spisok.txt"));
        const QString archive = dir.filePath(QStringLiteral("arhiv"));
        QVERIFY(writeBytes(lists, cp(kWorked) + "\r\n"));
        // A plain file under the archive folder's name keeps the folder from being made, so the
        // copy fails while the list itself can be written.
        QVERIFY(writeBytes(archive, "a file where the folder goes"));
        // The day is passed in as a function, so the copy's folder has a known name, 2024-09-02.
        const store::FolderStore folder =
            store::FolderStore(dir.path()).withDailyCopies([] { return QDate(2024, 9, 2); });
        const QByteArray eight = cp(kWorked) + "\r\n" + cp(u"|2011-2012;0801Аа,|\r\n");

        const ListAppend appended = appendClassList(folder, buildRosterRecord(u"2011-2012", u"8", u"Аа"));
        QVERIFY(!appended.warning);
        QVERIFY(appended.copyWarning);
        QVERIFY2(appended.copyWarning->startsWith(QStringLiteral("Записано, но копию данных за сегодня (папка arhiv) "
                                                                 "сделать не удалось:")),
                 qPrintable(*appended.copyWarning));
        QCOMPARE(fileBytes(lists), eight);

        QVERIFY(QFile::remove(archive));
        const ListAppend next = appendClassList(folder, buildRosterRecord(u"2011-2012", u"9", u"Бб"));
        QVERIFY(!next.warning && !next.copyWarning);
        // The copy has the lists of 7 and 8 but not the 9 just appended: it holds the file as it
        // was before this write.
        QCOMPARE(fileBytes(archive + QStringLiteral("/2024-09-02/spisok.txt")), eight);
    }

    void appendWithoutDataDirectory()
    {
        QTemporaryDir dir;
        // Neither basa nor copi exists under the temporary folder. The append has to say so and
        // name the folder it looked for.
        const store::DataStore store(dir.filePath(QStringLiteral("basa/copi")));
        const QString warning = appendWarning(store, buildRosterRecord(u"2011-2012", u"7", u"Аа"));
        QVERIFY2(warning.contains(QStringLiteral("Папка данных не найдена")), qPrintable(warning));
        QVERIFY2(warning.contains(QStringLiteral("copi")), qPrintable(warning));
    }
};

QTEST_GUILESS_MAIN(TestRosterRecord)
#include "test_rosterrecord.moc"
