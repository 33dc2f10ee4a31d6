/*
 * Runs a gradebook sheet through its whole round trip: typed fields are tested, joined with a
 * class list into one text record, found again in a book and split back into the pupils' lines.
 * The small builders at the top make the matching key, class list and record text that the tables
 * share, so a change to one of them must be carried into the others. Most slots take their rows
 * from the slot of the same name ending in _data and work on bytes in memory. The last two tests
 * write real files into a temporary folder and go through the form's operations, so they also
 * cover the wording of messages and a failing daily copy.
 */
#include "gradebook/sheetform.h"
#include "gradebook/sheetrecord.h"
#include "store/books.h"
#include "store/codepage1251.h"
#include "store/folderstore.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace gradebook;
using Failure = SelectionCheck::Failure;
using Outcome = SheetBuild::Outcome;

namespace {

// The class list of the worked example, as its body (without the bars).
const QString kWorkedBody = QStringLiteral("2011-2012;0701Орлова Анна,0702Белов Илья,0703Зайцев Олег,");

// The key that recordOf() and kWorkedBody are written for. Its fields run year, teacher, subject,
// quarter, class. The result of ofNumber() is dereferenced without a test, which holds for 7 but
// needs a number that is a class.
store::SheetKey workedKey()
{
    // The quarter stands before the class here, while SheetForm takes the class text before the
    // quarter. Both are given by position, so mixing up the two orders would swap 7 and 2.
    return {QStringLiteral("2011-2012"), QStringLiteral("Учитель А"), QStringLiteral("История"), QStringLiteral("2"),
            *store::SchoolClass::ofNumber(7)};
}

// Wraps entries in the head of workedKey() and the end word. Entries are parted by \r and the last
// one is passed without it, as the suffix brings its own. An entry is quarter, backslash, pupil
// code, marks: 2\0701545 is quarter 2, pupil 0701, marks 545.
QString recordOf(const QString &entries)
{
    return QStringLiteral("2011-2012|Учитель А|История|") + entries + QStringLiteral("\rокончание|");
}

// A code that is no class, such as "" or "007", gives the default SchoolClass instead of an empty
// optional, so a row can state "no class" by its code alone and still be compared or searched for.
store::SchoolClass classOf(const QString &code)
{
    return store::SchoolClass::fromCode(code).value_or(store::SchoolClass());
}

// The list of the key's year and class in a class-list file of the one body.
store::ClassList listOf(const QString &body, const store::SheetKey &key = workedKey())
{
    // The body gets the bars and line end of a file here, so callers pass it without them. The key
    // must name the year and class of the body.
    const auto list = store::ClassListBook(cp(u'|' + body + u"|\r\n"_s)).find(key.year, key.schoolClass);
    // QVERIFY returns from its function without a value, so it cannot stand in a helper that
    // returns a list. qFatal ends the whole run instead, which suits a mistake in the table rather
    // than in the tested code.
    if (!list)
        qFatal("no list of the key in the body");
    return *list;
}

// The records of a folder, in a store that names their places in words of
// its own, as a store on a server does.
class WordedStore final : public store::RecordStore
{
public:
    explicit WordedStore(const QString &folder)
        : m_folder(folder)
    {}
    // Reading, reachability and writing go straight to the folder store, so this store differs
    // from a plain folder in its words alone. A message that names a place in any other words then
    // shows up in the tests.
    store::ReadResult read(store::Records records) const override { return m_folder.read(records); }
    std::optional<store::StoreError> unreachable() const override { return m_folder.unreachable(); }
    store::WriteStart beginWrite(int lockTimeoutMs) const override { return m_folder.beginWrite(lockTimeoutMs); }
    // The two wordings are two Russian cases, "on the server" and "to the server", since a
    // sentence may need either. The records asked for make no difference here.
    store::RecordsPlace place(store::Records) const override { return {u"на сервере"_s, u"на сервер"_s}; }
    QString journalPlace() const override { return u"в журнале сервера"_s; }

private:
    store::FolderStore m_folder;
};

} // namespace

// Holds no fields, so nothing passes from one slot to the next, and a single test or row can be
// run alone with the same result.
class TestSheetRecord final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows fix the order of the tests as well as their results: class empty, quarter empty,
    // teacher or subject empty, quarter range, class range, and last the half-year rule. Rows with
    // several faults show which one wins: class 4 with quarter 9 and no subject reports the
    // subject, and class 12 with quarter 5 reports the quarter.
    void checkSelection_data()
    {
        QTest::addColumn<QString>("classText");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("teacher");
        QTest::addColumn<QString>("subject");
        // False leaves out the test for an empty teacher or subject; the class and quarter tests
        // still run, as the row of class 10 with quarter 4 shows.
        QTest::addColumn<bool>("teacherTest");
        QTest::addColumn<Failure>("failure");
        // The code is the typed class padded to two digits, 7 giving 07, while longer text stays
        // as typed. It is empty when a test fails before the class is accepted, but a half-year
        // failure comes after that and keeps the code.
        QTest::addColumn<QString>("classCode");
        // What the failure clears: c = class box, q = quarter box, l = marks box and pupil list.
        QTest::addColumn<QString>("clears");

        const QString t = QStringLiteral("Учитель А");
        const QString s = QStringLiteral("История");
        // clang-format off
        QTest::newRow("class 7 is 07")
            << "7"   << "2"   << t  << s  << true  << Failure::None                  << "07" << "";
        QTest::newRow("class 10 stays")
            << "10"  << "1"   << t  << s  << true  << Failure::None                  << "10" << "";
        QTest::newRow("class 07 as typed")
            << "07"  << "4"   << t  << s  << true  << Failure::None                  << "07" << "";
        QTest::newRow("class empty comes first")
            << ""    << ""    << "" << "" << true  << Failure::ClassEmpty            << ""   << "cl";
        QTest::newRow("quarter empty before teacher")
            << "7"   << ""    << "" << "" << true  << Failure::QuarterEmpty          << ""   << "ql";
        QTest::newRow("subject empty before ranges")
            << "4"   << "9"   << t  << "" << true  << Failure::TeacherOrSubjectEmpty << ""   << "";
        QTest::newRow("teacher empty")
            << "7"   << "1"   << "" << s  << true  << Failure::TeacherOrSubjectEmpty << ""   << "";
        QTest::newRow("record skips teacher test")
            << "7"   << "1"   << "" << "" << false << Failure::None                  << "07" << "";
        QTest::newRow("quarter 5")
            << "7"   << "5"   << t  << s  << true  << Failure::QuarterOutOfRange     << ""   << "ql";
        QTest::newRow("quarter 0")
            << "7"   << "0"   << t  << s  << true  << Failure::QuarterOutOfRange     << ""   << "ql";
        QTest::newRow("quarter test before class test")
            << "12"  << "5"   << t  << s  << true  << Failure::QuarterOutOfRange     << ""   << "ql";
        QTest::newRow("class 4")
            << "4"   << "1"   << t  << s  << true  << Failure::ClassOutOfRange       << ""   << "cl";
        QTest::newRow("class 12")
            << "12"  << "1"   << t  << s  << true  << Failure::ClassOutOfRange       << ""   << "cl";
        QTest::newRow("class 5 and 11 pass")
            << "5"   << "3"   << t  << s  << true  << Failure::None                  << "05" << "";
        // Classes 10 and 11 take quarters 1 and 2, while class 9 may still have quarter 4. This
        // failure clears the quarter box alone: the class was accepted, so the class box, marks
        // and pupil list stay.
        QTest::newRow("class 11 quarter 3")
            << "11"  << "3"   << t  << s  << true  << Failure::HalfYearQuarter       << "11" << "q";
        QTest::newRow("class 10 quarter 4")
            << "10"  << "4"   << t  << s  << false << Failure::HalfYearQuarter       << "10" << "q";
        QTest::newRow("class 11 quarter 2")
            << "11"  << "2"   << t  << s  << true  << Failure::None                  << "11" << "";
        QTest::newRow("class 9 quarter 4")
            << "9"   << "4"   << t  << s  << true  << Failure::None                  << "09" << "";
        // Text that is not plain digits counts as out of range, not as a failure of its own: a
        // trailing space, a decimal comma, a letter and a sign are all refused.
        QTest::newRow("class with a space")
            << "7 "  << "1"   << t  << s  << true  << Failure::ClassOutOfRange       << ""   << "cl";
        QTest::newRow("class 7,0")
            << "7,0" << "1"   << t  << s  << true  << Failure::ClassOutOfRange       << ""   << "cl";
        QTest::newRow("class letter")
            << "a"   << "1"   << t  << s  << true  << Failure::ClassOutOfRange       << ""   << "cl";
        QTest::newRow("class signed")
            << "+7"  << "1"   << t  << s  << true  << Failure::ClassOutOfRange       << ""   << "cl";
        QTest::newRow("quarter 1,5")
            << "7"   << "1,5" << t  << s  << true  << Failure::QuarterOutOfRange     << ""   << "ql";
        // The quarter is stricter than the class: a leading zero is refused here, while 07 passes
        // as a class.
        QTest::newRow("quarter 01")
            << "7"   << "01"  << t  << s  << true  << Failure::QuarterOutOfRange     << ""   << "ql";
        // More digits than a 64-bit integer holds. It must end as out of range and not wrap round
        // to some number that might pass.
        QTest::newRow("huge number")
            << "99999999999999999999999" << "1" << t << s << true << Failure::ClassOutOfRange << "" << "cl";
        // A number of the range, but no class: its list is never found.
        QTest::newRow("class 007")
            << "007" << "2"   << t  << s  << true  << Failure::None                  << "007" << "";
        // The range and half-year tests go by the value, so 0011 counts as 11 and quarter 3 is
        // refused, yet the code keeps all four characters as typed.
        QTest::newRow("class 0011 quarter 3")
            << "0011" << "3"  << t  << s  << true  << Failure::HalfYearQuarter       << "0011" << "q";
        QTest::newRow("class 004")
            << "004" << "1"   << t  << s  << true  << Failure::ClassOutOfRange       << ""   << "cl";
        // clang-format on
    }

    void checkSelection()
    {
        QFETCH(QString, classText);
        QFETCH(QString, quarter);
        QFETCH(QString, teacher);
        QFETCH(QString, subject);
        QFETCH(bool, teacherTest);
        QFETCH(Failure, failure);
        QFETCH(QString, classCode);
        QFETCH(QString, clears);

        // The qualifier is needed: inside this class the plain name means the test slot, which
        // hides the function of the same name. The other slots named after a function do the same.
        const SelectionCheck check = gradebook::checkSelection({classText, quarter, teacher, subject}, teacherTest);
        QCOMPARE(check.failure, failure);
        QCOMPARE(check.classCode, classCode);
        // The class is the code's, when the code is a class's.
        QCOMPARE(check.schoolClass, classOf(classCode));
        QCOMPARE(check.clearsClass(), clears.contains(QLatin1Char('c')));
        QCOMPARE(check.clearsQuarter(), clears.contains(QLatin1Char('q')));
        QCOMPARE(check.clearsMarksAndPupils(), clears.contains(QLatin1Char('l')));
        // One failure alone brings a message. For the others the expected text is QString(), which
        // compares equal to any empty string.
        const bool warns = failure == Failure::TeacherOrSubjectEmpty;
        QCOMPARE(check.message(), warns ? QStringLiteral("Заполните поля:Учитель, Предмет") : QString());
        if (check.passed())
            QCOMPARE(check.quarter, quarter);
    }

    // A list in the file is a bar, the year, a semicolon, then entries closed by commas, each a
    // four-digit pupil code and a name. The text for the form drops the codes and ends each name
    // with \r, so 0702Белов Илья becomes "Белов Илья\r".
    void classListAndNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("classCode");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("names");

        const QString worked = QLatin1Char('|') + kWorkedBody + QStringLiteral("|\r\n");
        QTest::newRow("worked example") << worked << "2011-2012"
                                        << "07" << true << "Орлова Анна\rБелов Илья\rЗайцев Олег\r";
        // With two lists of the same year and class the first one wins, and the pupil of the
        // second does not appear.
        QTest::newRow("first of two lists") << worked + QStringLiteral("|2011-2012;0701Другой,|\r\n") << "2011-2012"
                                            << "07" << true << "Орлова Анна\rБелов Илья\rЗайцев Олег\r";
        QTest::newRow("later list of another class")
            << QStringLiteral("|2011-2012;1001Юрьев,|\r\n") + worked << "2011-2012"
            << "07" << true << "Орлова Анна\rБелов Илья\rЗайцев Олег\r";
        QTest::newRow("class 10") << QStringLiteral("|2011-2012;0701Орлов,|\r\n|2011-2012;1001Юрьев,1002Яковлев,|\r\n")
                                  << "2011-2012"
                                  << "10" << true << "Юрьев\rЯковлев\r";
        // The year must match whole: 2011 is the beginning of 2011-2012 and still finds nothing.
        QTest::newRow("year of four characters") << worked << "2011"
                                                 << "07" << false << "";
        QTest::newRow("other year") << worked << "2012-2013"
                                    << "07" << false << "";
        QTest::newRow("empty file") << ""
                                    << "2011-2012"
                                    << "07" << false << "";
        // A pupil with a code but no name keeps an empty line. Dropping it would move the third
        // name up to the second line, away from the marks typed beside it.
        QTest::newRow("blank name in the middle") << QStringLiteral("|2011-2012;0701а,0702,0703в,|\r\n") << "2011-2012"
                                                  << "07" << true << "а\r\rв\r";
        // The empty entry that the last comma closes has no code and gives no line. In the next
        // row 0703 has a code and no name, so its blank line stays and only the entry behind it is
        // dropped.
        QTest::newRow("lone comma at the end") << QStringLiteral("|2011-2012;0701а,0702б,,|\r\n") << "2011-2012"
                                               << "07" << true << "а\rб\r";
        QTest::newRow("two blank lines at the end")
            << QStringLiteral("|2011-2012;0701а,0702б,0703,,|\r\n") << "2011-2012"
            << "07" << true << "а\rб\r\r";
        QTest::newRow("one blank name") << QStringLiteral("|2011-2012;0701,|\r\n") << "2011-2012"
                                        << "07" << true << "\r";
        // classOf() turns 007 into the default class, and a search for that finds no list, even
        // though the file has one for class 7.
        QTest::newRow("code that is no class") << worked << "2011-2012"
                                               << "007" << false << "";
        // The end of the file closes a list as a bar would, so both pupils are still read.
        QTest::newRow("no closing bar") << QStringLiteral("|2011-2012;0701а,0702б,") << "2011-2012"
                                        << "07" << true << "а\rб\r";
    }

    void classListAndNames()
    {
        QFETCH(QString, file);
        QFETCH(QString, year);
        QFETCH(QString, classCode);
        QFETCH(bool, found);
        QFETCH(QString, names);

        const auto list = store::ClassListBook(cp(file)).find(year, classOf(classCode));
        QCOMPARE(list.has_value(), found);
        // Names are compared only for a list that was found, since list is dereferenced here.
        if (found)
            QCOMPARE(pupilListText(*list), names);
    }

    // Marks are matched to pupils by position: the first line goes to the first entry of the class
    // list, and so on. The rows cover too few lines, too many, blank ones, and lists with odd
    // entries.
    void buildSheetRecord_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<store::SheetKey>("key");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("record");
        // The marks text brought to a single line end at its end. A text ending in a mark gets a
        // bare \r, and surplus line ends are cut: "55\r\n\r\n\r\n\r\n" becomes "55\r\n". It is
        // filled in for refused sheets too.
        QTest::addColumn<QString>("closedMarks");

        const store::SheetKey key = workedKey();
        const QString worked = recordOf(QStringLiteral("2\\0701545\r2\\07024034\r2\\070355"));
        QTest::newRow("worked example") << kWorkedBody << key << "545\r\n4034\r\n55" << Outcome::Built << worked
                                        << "545\r\n4034\r\n55\r";
        QTest::newRow("final line end") << kWorkedBody << key << "545\r\n4034\r\n55\r\n"
                                        << Outcome::Built << worked << "545\r\n4034\r\n55\r\n";
        // A pupil without a typed line still gets an entry, 2\0703 with nothing behind the code,
        // so the record names the whole class.
        QTest::newRow("fewer lines than pupils")
            << kWorkedBody << key << "545\r\n4034" << Outcome::Built
            << recordOf(QStringLiteral("2\\0701545\r2\\07024034\r2\\0703")) << "545\r\n4034\r";
        // A blank line between others holds its pupil's place. If it were skipped, 55 would go to
        // pupil 0702 instead of 0703.
        QTest::newRow("empty line") << kWorkedBody << key << "545\r\n\r\n55" << Outcome::Built
                                    << recordOf(QStringLiteral("2\\0701545\r2\\0702\r2\\070355")) << "545\r\n\r\n55\r";
        // Three pupils and four lines with marks: the sheet is refused and the record stays empty,
        // rather than dropping the fourth line.
        QTest::newRow("four lines") << kWorkedBody << key << "545\r\n4034\r\n55\r\n5" << Outcome::MoreLinesThanPupils
                                    << ""
                                    << "545\r\n4034\r\n55\r\n5\r";
        // Blank lines at the end are cut before the lines are counted, otherwise this text would
        // have more lines than the three pupils.
        QTest::newRow("two line ends at the end") << kWorkedBody << key << "545\r\n4034\r\n55\r\n\r\n"
                                                  << Outcome::Built << worked << "545\r\n4034\r\n55\r\n";
        QTest::newRow("blank lines at the end")
            << kWorkedBody << key << "545\r\n\r\n55\r\n\r\n\r\n\r\n"
            << Outcome::Built << recordOf(QStringLiteral("2\\0701545\r2\\0702\r2\\070355")) << "545\r\n\r\n55\r\n";
        QTest::newRow("four lines before blank lines") << kWorkedBody << key << "545\r\n4034\r\n55\r\n5\r\n\r\n"
                                                       << Outcome::MoreLinesThanPupils << ""
                                                       << "545\r\n4034\r\n55\r\n5\r\n";
        QTest::newRow("only line ends") << kWorkedBody << key << "\r\n\r\n\r\n\r\n\r\n"
                                        << Outcome::Built << recordOf(QStringLiteral("2\\0701\r2\\0702\r2\\0703"))
                                        << "\r\n";
        // The entry without a code counts as a pupil here, although pupilListText() shows no line
        // for it. The third mark is therefore taken and recorded without a code, as 2\3.
        QTest::newRow("lone comma at the end")
            << QStringLiteral("2011-2012;0701а,0702б,,") << key << "5\r\n4\r\n3" << Outcome::Built
            << recordOf(QStringLiteral("2\\07015\r2\\07024\r2\\3")) << "5\r\n4\r\n3\r";
        // With neither code nor marks the entry shrinks to the quarter and the backslash, and is
        // still written.
        QTest::newRow("lone comma, its line untyped")
            << QStringLiteral("2011-2012;0701а,0702б,,") << key << "5\r\n4" << Outcome::Built
            << recordOf(QStringLiteral("2\\07015\r2\\07024\r2\\")) << "5\r\n4\r";
        QTest::newRow("one pupil of class 5")
            << QStringLiteral("2010-2011;0501Ким,")
            << store::SheetKey{QStringLiteral("2010-2011"), QStringLiteral("Т"), QStringLiteral("П"),
                               QStringLiteral("1"), *store::SchoolClass::ofNumber(5)}
            << "5432" << Outcome::Built << QStringLiteral("2010-2011|Т|П|1\\05015432\rокончание|") << "5432\r";
        // An empty teacher and subject leave their bars in place, giving three in a row after the
        // year. Building the record does not test for empty fields.
        QTest::newRow("half-year of class 10")
            << QStringLiteral("2011-2012;1001Юрьев,1002Яковлев,")
            << store::SheetKey{QStringLiteral("2011-2012"), QString(), QString(), QStringLiteral("2"),
                               *store::SchoolClass::ofNumber(10)}
            << "55\r\n44" << Outcome::Built << QStringLiteral("2011-2012|||2\\100155\r2\\100244\rокончание|")
            << "55\r\n44\r";
        // A name may hold text that looks like the start of a list's entries. The codes must still
        // come out as 0701 and 0702, not be read from inside the name.
        QTest::newRow("name holding ;07 keeps the codes")
            << QStringLiteral("2011-2012;0701а;07x,0702б,") << key << "5\r\n4" << Outcome::Built
            << recordOf(QStringLiteral("2\\07015\r2\\07024")) << "5\r\n4\r";

        QString big = QStringLiteral("2011-2012;0701");
        // Each pass closes the open entry with "n," and opens the next code, so 101 passes close
        // 0701n to 07101n and leave 07102 open without a comma. The width of 2 is a minimum, so
        // codes from the hundredth pupil on grow by a digit.
        for (int i = 1; i <= 101; ++i)
            big += QStringLiteral("n,07%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        QTest::newRow("101 pupils") << big << key << "555" << Outcome::TooLarge << ""
                                    << "555\r";
    }

    void buildSheetRecord()
    {
        QFETCH(QString, body);
        QFETCH(store::SheetKey, key);
        QFETCH(QString, marks);
        QFETCH(Outcome, outcome);
        QFETCH(QString, record);
        QFETCH(QString, closedMarks);

        // The list is looked up by the row's own key, so a row with another year or class must
        // carry a body that fits it.
        const SheetBuild build = gradebook::buildSheetRecord(key, listOf(body, key), marks);
        QCOMPARE(build.outcome, outcome);
        QCOMPARE(build.record.text, record);
        QCOMPARE(build.closedMarks, closedMarks);
        if (outcome == Outcome::Built) {
            QCOMPARE(build.record.key, key.text());
            QCOMPARE(build.record.records, store::Records::GradeBook);
        }
    }

    // The duplicate test of Запись: the sheet's key anywhere in the book.
    void sheetOnRecord_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<store::SheetKey>("key");
        QTest::addColumn<bool>("onRecord");

        const QString worked = recordOf(QStringLiteral("2\\0701545\r2\\07024034\r2\\070355")) + QStringLiteral("\r\n");
        store::SheetKey key = workedKey();
        QTest::newRow("same sheet") << worked << key << true;
        QTest::newRow("behind other lines")
            << QStringLiteral("\r\n\r\n") + worked + QStringLiteral("\r\n") << key << true;
        QTest::newRow("empty book") << QString() << key << false;
        // Each row below changes one field of the key and then starts again from workedKey(), so a
        // miss can come from that field alone. The row keeps a copy of the key, so later changes
        // do not reach it.
        key.quarter = QStringLiteral("1");
        QTest::newRow("other quarter") << worked << key << false;
        key = workedKey();
        // The shorter name is the beginning of the recorded one. Fields must match whole, or one
        // teacher's sheet would count as another's.
        key.teacher = QStringLiteral("Учитель");
        QTest::newRow("teacher a prefix") << worked << key << false;
        key = workedKey();
        key.subject = QStringLiteral("история");
        QTest::newRow("case counts") << worked << key << false;
        key = workedKey();
        key.schoolClass = *store::SchoolClass::ofNumber(8);
        QTest::newRow("other class") << worked << key << false;
    }

    void sheetOnRecord()
    {
        QFETCH(QString, book);
        QFETCH(store::SheetKey, key);
        QFETCH(bool, onRecord);
        QCOMPARE(store::GradeBook(cp(book)).contains(key), onRecord);
    }

    // The recorded sheet of a key, found as every reader finds it, with its
    // marks read back as the pupils' lines; what is not a whole record of the
    // class list is not taken.
    void recordedSheet_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("found");     // the record found; empty for none
        QTest::addColumn<bool>("whole");        // one Исправить and Удалить take
        QTest::addColumn<QStringList>("marks"); // {"<none>"} when they cannot be read

        const QString worked = recordOf(QStringLiteral("2\\0701545\r2\\07024034\r2\\070355"));
        const QString other = recordOf(QStringLiteral("1\\07015\r1\\07024\r1\\07033")) + QStringLiteral("\r\n");
        const QStringList workedMarks{QStringLiteral("545"), QStringLiteral("4034"), QStringLiteral("55")};
        const QStringList none{QStringLiteral("<none>")};
        QTest::newRow("worked") << worked + QStringLiteral("\r\n") << kWorkedBody << worked << true << workedMarks;
        QTest::newRow("behind another sheet")
            << other + worked + QStringLiteral("\r\n") + other << kWorkedBody << worked << true << workedMarks;
        // Same key, other marks: the sheet found must be the one that stands first in the book,
        // with 545 and not 5 for the first pupil.
        const QString second = recordOf(QStringLiteral("2\\07015\r2\\07025\r2\\07035"));
        QTest::newRow("the first of two")
            << worked + QStringLiteral("\r\n") + second << kWorkedBody << worked << true << workedMarks;
        const QString withoutMarks = recordOf(QStringLiteral("2\\0701545\r2\\0702\r2\\0703"));
        QTest::newRow("entries without marks") << withoutMarks << kWorkedBody << withoutMarks << true
                                               << QStringList{QStringLiteral("545"), QString(), QString()};
        // The last entry has no code, matching the class list with a lone comma in this row, so
        // its mark 3 can still be given back as the third line.
        const QString lastWithoutCode = recordOf(QStringLiteral("2\\07015\r2\\07024\r2\\3"));
        QTest::newRow("a last entry without pupil code")
            << lastWithoutCode << QStringLiteral("2011-2012;0701Орлова Анна,0702Белов Илья,,") << lastWithoutCode
            << true << QStringList{QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3")};
        // The record is whole in form, but 0799 is not the second pupil of the list, so its marks
        // cannot be laid out as lines. Whole and readable against a list are thus two separate
        // answers.
        const QString otherCodes = recordOf(QStringLiteral("2\\07015\r2\\07994\r2\\07033"));
        QTest::newRow("codes of another list") << otherCodes << kWorkedBody << otherCodes << true << none;
        QTest::newRow("not recorded") << other << kWorkedBody << QString() << false << none;
        // The sheet is found by its key but is not whole. The undamaged record behind it has an
        // end word of its own, which must not be taken as the end of this one. The text <damaged>
        // only says that a sheet is expected; it is never compared.
        QTest::newRow("cut before its end word") << QStringLiteral("2011-2012|Учитель А|История|2\\0701545\r\n") + other
                                                 << kWorkedBody << QStringLiteral("<damaged>") << false << none;
        // Entries are parted by \r alone. A line feed behind the first one breaks the record
        // there, even though its end word follows later.
        QTest::newRow("a line feed inside") << recordOf(QStringLiteral("2\\0701545\r\n2\\07024034\r2\\070355"))
                                            << kWorkedBody << QStringLiteral("<damaged>") << false << none;
    }

    void recordedSheet()
    {
        QFETCH(QString, book);
        QFETCH(QString, body);
        QFETCH(QString, found);
        QFETCH(bool, whole);
        QFETCH(QStringList, marks);

        const auto sheet = store::GradeBook(cp(book)).sheet(workedKey());
        QCOMPARE(sheet.has_value(), !found.isEmpty());
        if (!sheet)
            return;
        QCOMPARE(sheet->key, workedKey());
        QCOMPARE(sheet->whole, whole);
        // A damaged sheet is checked no further than its key and its whole flag, as its row gives
        // neither a real record text nor marks.
        if (!whole)
            return;
        QVERIFY(store::holdsRecord(*sheet, {store::Records::GradeBook, workedKey().text(), found}));
        QCOMPARE(store::typedMarks(*sheet, listOf(body)).value_or(QStringList{QStringLiteral("<none>")}), marks);
    }

    // Typed marks, recorded and read back, are the lines typed (up to the
    // blank ones at the end), and give the same record when recorded again;
    // other marks give another record.
    void marksReadBackAsTyped_data()
    {
        // The expected lines number three, one for each pupil of the worked list, however few were
        // typed: "5" comes back as "5" and two empty lines.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("worked") << "545\r\n4034\r\n55" << QStringList{"545", "4034", "55"};
        QTest::newRow("a blank line between") << "545\r\n\r\n55" << QStringList{"545", "", "55"};
        QTest::newRow("one line") << "5" << QStringList{"5", "", ""};
        QTest::newRow("two blank lines first") << "\r\n\r\n5\r\n" << QStringList{"", "", "5"};
        QTest::newRow("blank lines at the end") << "545\r\n\r\n\r\n\r\n" << QStringList{"545", "", ""};
    }

    void marksReadBackAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);
        const store::ClassList list = listOf(kWorkedBody);
        const SheetBuild build = gradebook::buildSheetRecord(workedKey(), list, typed);
        QCOMPARE(build.outcome, Outcome::Built);
        // The record text has no line end of its own, so the one that closes it in the book is
        // added here.
        const QByteArray book = cp(build.record.text) + "\r\n";
        const auto sheet = store::GradeBook(book).sheet(workedKey());
        QVERIFY(sheet && sheet->whole);
        QVERIFY(store::holdsRecord(*sheet, build.record));
        const auto marks = store::typedMarks(*sheet, list);
        // Compared as an optional, so missing marks fail here. QCOMPARE leaves the slot on a
        // failure, which is why marks can be dereferenced in the next step.
        QCOMPARE(marks, std::optional<QStringList>(lines));
        QCOMPARE(gradebook::buildSheetRecord(workedKey(), list, marks->join(QLatin1String("\r\n"))).record,
                 build.record);
        // The added 0 changes the last line, 55 to 550, or lands on a line of its own after a
        // final line end. In the two rows that end in a line end this makes more lines than
        // pupils, so the build is refused and its empty record must not match either.
        QVERIFY(!store::holdsRecord(*sheet, gradebook::buildSheetRecord(workedKey(), list, typed + u"0"_s).record));
    }

    // Pupils whose line differs, a pupil on one sheet only counted as well.
    void changedLines_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("changed");
        QTest::newRow("none") << QStringList{"545", "", "55"} << QStringList{"545", "", "55"} << 0;
        QTest::newRow("one mark") << QStringList{"545", "4034", "55"} << QStringList{"545", "4035", "55"} << 1;
        // Counts pupils, not marks: emptying one line and filling another makes two changes,
        // whatever the lines hold.
        QTest::newRow("a line emptied and one filled")
            << QStringList{"545", "", "55"} << QStringList{"", "4", "55"} << 2;
        // The lists are compared by position and the longer one sets the length. The third pupil
        // counts as changed although the line is empty.
        QTest::newRow("a pupil added to the list") << QStringList{"5", "4"} << QStringList{"5", "4", ""} << 1;
    }

    void changedLines()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, changed);
        // The table holds an int while the function counts in qsizetype; the cast gives both sides
        // of the comparison one type.
        QCOMPARE(gradebook::changedLines(before, after), qsizetype(changed));
    }

    void checkRecordFields_data()
    {
        QTest::addColumn<QString>("teacher");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("marks");
        // Parts the warning must hold, or nothing for no warning.
        QTest::addColumn<QStringList>("warning");

        QTest::newRow("plain fields") << "Учитель А"
                                      << "История"
                                      << "545\r\n4" << QStringList();
        // Empty fields bring no warning here. This check looks at the characters only;
        // checkSelection() is what reports an empty teacher or subject.
        QTest::newRow("empty fields") << ""
                                      << ""
                                      << "" << QStringList();
        // The bar parts the fields of a record and the backslash parts the quarter from the pupil
        // code. Either one inside a field would shift what is read back, so the warning names both
        // the field and the character.
        QTest::newRow("bar in teacher") << "Иванова|Петрова"
                                        << "История"
                                        << "5" << QStringList{QStringLiteral("«Учитель»"), QStringLiteral("«|»")};
        QTest::newRow("backslash in subject")
            << "Иванова"
            << "ИЗО\\музыка"
            << "5" << QStringList{QStringLiteral("«Предмет»"), QStringLiteral("«\\»")};
        // Code page 1251 has no ü, so the name could not be stored as typed.
        QTest::newRow("no such letter in the code page")
            << "Müller"
            << "История"
            << "5" << QStringList{QStringLiteral("«Учитель»"), QStringLiteral("«ü»")};
        // This character takes two UTF-16 units in a QString. The warning must give the one code
        // point U+1F3B5, not the two halves.
        QTest::newRow("emoji in subject") << "Иванова" << QStringLiteral("Музыка\U0001F3B5") << "5"
                                          << QStringList{QStringLiteral("«Предмет»"), QStringLiteral("U+1F3B5")};
        QTest::newRow("letter outside the plane, whole")
            << QStringLiteral("\U0001D400нна") << "История"
            << "5" << QStringList{QStringLiteral("«Учитель» стоит символ «\U0001D400» (U+1D400), которого")};
        QTest::newRow("foreign character in marks")
            << "Иванова"
            << "История" << QStringLiteral("5\u27134")
            << QStringList{QStringLiteral("«Оценки»"), QStringLiteral("«\u2713»")};
        // Code page 1251 does contain the euro sign, so a character outside ASCII and Cyrillic is
        // not refused for that reason alone.
        QTest::newRow("euro sign is stored") << QStringLiteral("Учитель \u20AC") << "История"
                                             << "5" << QStringList();
    }

    void checkRecordFields()
    {
        QFETCH(QString, teacher);
        QFETCH(QString, subject);
        QFETCH(QString, marks);
        QFETCH(QStringList, warning);

        const auto message = gradebook::checkRecordFields(teacher, subject, marks);
        // Makes sure there is a message before the loop dereferences it. Rows without a warning
        // have no parts, so the loop does not run for them.
        QCOMPARE(message.has_value(), !warning.isEmpty());
        for (const QString &part : warning)
            QVERIFY2(message->contains(part), qPrintable(*message));
    }

    // Digits 0 to 5 and line breaks are kept, anything else is dropped and reported by the flag.
    // The rest closes up, so "5 4" becomes "54" on the same line.
    void filterMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("dropped");

        // clang-format off
        QTest::newRow("marks")            << "012345"       << "012345"     << false;
        QTest::newRow("12a3")             << "12a3"         << "123"        << true;
        QTest::newRow("six")              << "6"            << ""           << true;
        QTest::newRow("space")            << "5 4"          << "54"         << true;
        // The three kinds of line break, \r\n, \n and \r, each become one \n. That rewriting does
        // not count as dropping, so the flag stays false.
        QTest::newRow("line breaks kept") << "5\r\n4\n3\r2" << "5\n4\n3\n2" << false;
        QTest::newRow("tab")              << "5\t4"         << "54"         << true;
        QTest::newRow("cyrillic")         << "5оценка"      << "5"          << true;
        // clang-format on
    }

    void filterMarks()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFETCH(bool, dropped);
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(gradebook::filterMarks(text), (MarksFilter{kept, dropped}));
    }

    // Исправить and Удалить name where the records are as the store words
    // it, never a file of their own.
    void placesInTheStoresWords_data()
    {
        QTest::addColumn<QString>("book"); // uhet.txt
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("words"); // what the question or the warning says

        const QString worked = recordOf(u"2\\0701545\r2\\07024034\r2\\070355"_s) + u"\r\n"_s;
        QTest::newRow("removal") << worked << u"Удалить"_s
                                 << u"оценки 3 учеников.\n\nОна останется в журнале сервера, а вместо"_s;
        QTest::newRow("correction") << worked << u"Запись"_s << u"Прежняя ведомость останется в журнале сервера."_s;
        // The record breaks off before its end word, so the removal is refused and the words come
        // from the refusal, not from a question.
        QTest::newRow("a damaged sheet") << u"2011-2012|Учитель А|История|2\\0701545\r\n"_s << u"Удалить"_s
                                         << u"7 класс, 2 четверть на сервере повреждена: после неё нет слова "
                                            u"«окончание» с чертой «|»."_s;
    }

    void placesInTheStoresWords()
    {
        QFETCH(QString, book);
        QFETCH(QString, press);
        QFETCH(QString, words);

        // Declared before the store, so the folder is removed only after the store that reads it
        // is gone.
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(u"spisok.txt"_s), cp(u'|' + kWorkedBody + u"|\r\n"_s)));
        QVERIFY(writeBytes(dir.filePath(u"uhet.txt"_s), cp(book)));
        const WordedStore worded(dir.path());
        // The last line is 5 where the book has 55, so the correction has a real change to ask
        // about.
        SheetForm form{u"2011-2012"_s, u"Учитель А"_s, u"История"_s, u"7"_s, u"2"_s, {}, u"545\r\n4034\r\n5"_s};
        RewritePlan plan;
        // The row's button picks the path: Удалить plans a removal, any other text a correction.
        if (press == u"Удалить") {
            plan = planRemoval(worded, form, true);
        } else {
            // A correction is planned against the sheet opened from the book, so it has to be
            // opened first. The test in between guards the dereference of opened.opened.
            const FormChange opened = openRecordedSheet(worded, form, true);
            QVERIFY2(opened.opened, qPrintable(opened.message));
            plan = planCorrection(worded, form, *opened.opened);
        }
        // A plan holds either a rewrite with its question or a refusal with its message. Taking
        // whichever is there lets one table cover both.
        const QString said = plan.rewrite ? plan.rewrite->question : plan.refusal.message;
        QVERIFY2(said.contains(words), qPrintable(said));
    }

    // Запись with a day's copy that cannot be made: the sheet is recorded
    // and the warning after it says the copy failed.
    void recordDespiteAFailedDailyCopy()
    {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("spisok.txt")),
                           cp(QLatin1Char('|') + kWorkedBody + QStringLiteral("|\r\n"))));
        // A plain file already has the name that the copies' folder needs, so the folder cannot be
        // made and the copy fails on any platform.
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("arhiv")), "a file where the folder goes"));
        // The day comes from a function, so the test passes a fixed date and does not depend on
        // the day it is run.
        const store::FolderStore folder =
            store::FolderStore(dir.path()).withDailyCopies([] { return QDate(2024, 9, 2); });
        const SheetForm form{QStringLiteral("2011-2012"), QStringLiteral("Учитель А"),
                             QStringLiteral("История"),   QStringLiteral("7"),
                             QStringLiteral("2"),         QStringLiteral("Орлова Анна\rБелов Илья\rЗайцев Олег\r"),
                             QStringLiteral("545")};
        const FormChange change = recordSheet(folder, form);
        QVERIFY2(change.message.startsWith(QStringLiteral("Записано, но копию данных за сегодня")),
                 qPrintable(change.message));
        // The warning alone does not prove that the sheet was written. The recorded value and the
        // file itself are tested as well, so a failed copy cannot pass for a failed recording.
        QVERIFY(!change.recorded.isEmpty());
        // The folder had no uhet.txt before, so the new record must stand at the very beginning of
        // the file.
        QVERIFY(fileBytes(dir.filePath(QStringLiteral("uhet.txt"))).startsWith(cp(u"2011-2012|Учитель А|История|2\\")));
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSheetRecord)
#include "test_sheetrecord.moc"
