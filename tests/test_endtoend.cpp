// The whole suite on one data directory, the way a new user's first hour
// goes: a class list typed in roster, two quarters of marks recorded in
// gradebook, then both reports in monitor.
#include "common/appsetup.h"
#include "common/captionlabel.h"
#include "gradebook/gradebookwindow.h"
#include "monitor/monitorwindow.h"
#include "roster/rosterwindow.h"
#include "store/codepage1251.h"
#include "store/folderstore.h"
#include "tests/support/messageboxes.h"
#include "tests/support/testfiles.h"
#include "tests/support/typing.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Finds a control by object name at any depth. A missing name or a wrong type ends the whole run
// through qFatal, so callers use the pointer unchecked.
template <typename T>
T *child(QWidget *window, const char *name)
{
    auto *widget = window->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

void click(QWidget *window, const char *button)
{
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

// Types into the combo's line edit, so the combo must be editable: lineEdit() is null otherwise.
// The old text is cleared first, and the window then sees the new one grow a key at a time.
void setCombo(QWidget *window, const char *name, const QString &text)
{
    auto *combo = child<QComboBox>(window, name);
    combo->lineEdit()->selectAll();
    combo->lineEdit()->clear();
    typeText(combo->lineEdit(), text);
}

// The captions of the names and value columns after monitor's class report
// of 2011-2012, Учитель А, История, class 7, quarter 2, then its teacher
// report over every year.
QStringList reportCaptions(const store::DataStore &data)
{
    monitor::MonitorWindow monitor(std::make_shared<store::FolderStore>(data));
    monitor.loadStartupLists();
    monitor.show();
    // One item in place of the usual 22 captions, so a window that did not show turns up as text
    // in the comparison.
    if (!QTest::qWaitForWindowExposed(&monitor))
        return {QStringLiteral("not exposed")};
    setCombo(&monitor, "Combo6", u"2011-2012"_s);
    setCombo(&monitor, "Combo8", u"Учитель А"_s);
    setCombo(&monitor, "Combo7", u"История"_s);
    auto *classes = child<QListWidget>(&monitor, "List2");
    // value(0) gives null when class 7 is not listed, where first() would need a match. QVERIFY
    // cannot guard this line, since it returns without a value and this function returns a list.
    classes->setCurrentItem(classes->findItems(u"7"_s, Qt::MatchExactly).value(0));
    setCombo(&monitor, "Combo2", u"2"_s);
    // Eleven columns read after two reports: items 0 to 10 belong to the class report, 11 to 21 to
    // the teacher report.
    const QStringList columns{u"Label2"_s,  u"Label15"_s, u"Label16"_s, u"Label17"_s, u"Label18"_s, u"Label19"_s,
                              u"Label20"_s, u"Label21"_s, u"Label22"_s, u"Label10"_s, u"Label11"_s};
    QStringList captions;
    for (const char *report : {"Command1", "Command3"}) {
        // The view compares characters; == on two const char pointers would compare addresses.
        // Only the year changes for the second report, the other choices stay as set above.
        if (QByteArrayView(report) == "Command3")
            setCombo(&monitor, "Combo6", u"Общий"_s);
        // Both reports write to the same labels, so the captions are collected after each click,
        // before the next report replaces them.
        click(&monitor, report);
        for (const QString &column : columns)
            captions.append(monitor.findChild<common::CaptionLabel *>(column)->caption());
    }
    return captions;
}

} // namespace

class TestEndToEnd final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first test makes a window.
    void initTestCase() { common::setupApplication(*qApp); }

    // Each stage reads what the one before left in the folder, so their order matters: roster
    // writes the class list, gradebook the sheets, and monitor reports on them. A message box at
    // any stage fails the test there.
    void typicalRoad()
    {
        QTemporaryDir dir;
        const store::DataStore data(dir.path());
        MessageBoxCatcher boxes;

        // roster: year 2011-2012, class 7, three names.
        {
            roster::RosterWindow roster(std::make_shared<store::FolderStore>(data));
            roster.show();
            QVERIFY(QTest::qWaitForWindowExposed(&roster));
            setCombo(&roster, "Combo1", u"2011-2012"_s);
            setCombo(&roster, "Combo2", u"7"_s);
            auto *names = child<QPlainTextEdit>(&roster, "Text1");
            names->setFocus();
            typeText(names, u"Орлова Анна\nБелов Илья\nЗайцев Олег"_s);
            click(&roster, "Command1");
            QCOMPARE(boxes.take(), QStringList());
            // The field is emptied once the list is recorded.
            QVERIFY(names->toPlainText().isEmpty());
        }
        // The class typed as 7 is stored as 07, and each name gets a two-digit number by its line,
        // with a comma after the last one too.
        const QByteArray list = *cp1251::encode(u"|2011-2012;0701Орлова Анна,0702Белов Илья,0703Зайцев Олег,|\r\n");
        QCOMPARE(fileBytes(data.dataFilePath(u"spisok.txt")), list);

        // gradebook: quarter 2 with the marks typed key by key, then quarter 1.
        {
            gradebook::GradebookWindow book(std::make_shared<store::FolderStore>(data));
            book.show();
            QVERIFY(QTest::qWaitForWindowExposed(&book));
            setCombo(&book, "Combo1", u"2011-2012"_s);
            typeText(child<QLineEdit>(&book, "Text1"), u"Учитель А"_s);
            typeText(child<QLineEdit>(&book, "Text2"), u"История"_s);
            setCombo(&book, "Combo2", u"7"_s);
            setCombo(&book, "Combo3", u"2"_s);
            auto *marks = child<QPlainTextEdit>(&book, "Text3");
            // The first text has no Enter after its last line. The second ends with one, leaving
            // pupil 3 an empty line, which is recorded as 1\0703 with no marks. Year, teacher and
            // subject are typed once and serve both sheets.
            for (const QString &typed : {u"545\n4034\n55"_s, u"5555\n54\n"_s}) {
                click(&book, "Command1");
                QVERIFY(child<QPushButton>(&book, "Command2")->isVisible());
                marks->setFocus();
                typeText(marks, typed);
                click(&book, "Command2");
                QCOMPARE(boxes.take(), QStringList());
                QVERIFY(marks->toPlainText().isEmpty());
                setCombo(&book, "Combo2", u"7"_s);
                // Sets up the second pass, which records quarter 1; after the second pass it has
                // no further use.
                setCombo(&book, "Combo3", u"1"_s);
            }
        }
        const QByteArray worked =
            *cp1251::encode(u"2011-2012|Учитель А|История|2\\0701545\r2\\07024034\r2\\070355\rокончание|\r\n");
        // One byte per character in windows-1251. The size is checked because the second sheet is
        // looked for at offset 70 below.
        QCOMPARE(worked.size(), 70);
        const QByteArray sheets = fileBytes(data.dataFilePath(u"uhet.txt"));
        QVERIFY(sheets.startsWith(worked));
        QCOMPARE(sheets.mid(70),
                 *cp1251::encode(u"2011-2012|Учитель А|История|1\\07015555\r1\\070254\r1\\0703\rокончание|\r\n"));
        // The second file must match the first byte for byte after both recordings.
        QCOMPARE(fileBytes(data.dataFilePath(u"uhet1.txt")), sheets);

        // monitor: the class report of quarter 2 at 3 hours, then the teacher report.
        monitor::MonitorWindow monitor(std::make_shared<store::FolderStore>(data));
        monitor.loadStartupLists();
        monitor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&monitor));
        setCombo(&monitor, "Combo6", u"2011-2012"_s);
        setCombo(&monitor, "Combo8", u"Учитель А"_s);
        setCombo(&monitor, "Combo7", u"История"_s);
        auto *classes = child<QListWidget>(&monitor, "List2");
        classes->setCurrentItem(classes->findItems(u"7"_s, Qt::MatchExactly).first());
        setCombo(&monitor, "Combo2", u"2"_s);
        click(&monitor, "Command1");
        QCOMPARE(boxes.take(), QStringList());
        const auto caption = [&](const char *name) { return child<common::CaptionLabel>(&monitor, name)->caption(); };
        QCOMPARE(caption("Label2"), u"Орлова Анна\rБелов Илья\rЗайцев Олег\r\rПо классу:\r"_s);
        // The last number is the class row: (16 + 12 + 11) / 3 = 13.
        QCOMPARE(caption("Label15"), u" 16\r 12\r 11\r\r 13\r"_s);
        QVERIFY(caption("Label16").startsWith(u"-\r-\r-\r\r 4.4"_s));
        // The 0 in 4034 is a missed lesson, not a mark: pupil 2 has 4 here and the others 0. The
        // class row is 4 / 3, cut to 1.33.
        QCOMPARE(caption("Label19"), u" 0\r 4\r 0\r\r 1.33\r"_s);
        // Pupil 2 has three marks besides the 0 and so the same 16 as pupil 1 with 545.
        QCOMPARE(caption("Label20"), u" 16\r 16\r 11\r\r 14.33\r"_s);
        QVERIFY(caption("Label21").startsWith(u" .54\r .29\r .64\r\r"_s));
        // The sample variance of the marks, without the 0: for 5, 4, 5 the mean is 4.67 and the
        // squared deviations sum to 0.67, divided by 2 gives .33. Two equal marks give 0.
        QVERIFY(caption("Label22").startsWith(u" .33\r .33\r 0\r\r"_s));
        // The root of the variance over the mean, cut to two places: .577 / 4.67 = .12 and .577 /
        // 3.67 = .157, shown as .15.
        QVERIFY(caption("Label10").startsWith(u" .12\r .15\r 0\r\r"_s));
        QCOMPARE(caption("Label11"), u" 1. н/а-оценки\r  2. н/а-оценки\r  3. н/а-оценки\r\r"_s);

        setCombo(&monitor, "Combo6", u"Общий"_s);
        click(&monitor, "Command3");
        QCOMPARE(boxes.take(), QStringList());
        QCOMPARE(caption("Label2"), u"2011-2012\r"_s);
        QCOMPARE(caption("Label3"), u"     Учитель:     Учитель А"_s);
        // Marks of both quarters count, although the quarter was last set to 2: eight marks
        // summing to 35 and six summing to 29 give 64 / 14 = 4.57. The 0 is left out.
        QCOMPARE(caption("Label15"), u" 4.57\r"_s);
        QCOMPARE(caption("Label16"), u" 100\r"_s);
        // Thirteen of the fourteen marks are 4 or 5: 92.857, cut to 92.8. The single 3 is the
        // exception, and with no 2 the column before shows 100.
        QCOMPARE(caption("Label17"), u" 92.8\r"_s);
    }
    // A sheet corrected in gradebook: both of monitor's reports show what
    // they show for a sheet recorded with the corrected marks from the start.
    void correctedSheetInTheReports()
    {
        const QByteArray list = *cp1251::encode(u"|2011-2012;0701Орлова Анна,0702Белов Илья,0703Зайцев Олег,|\r\n");
        // Same teacher and subject in another year, so it enters the teacher report. It stands on
        // both sides of the sheet under test, to show that a correction leaves its neighbours and
        // their order alone.
        const QByteArray other = *cp1251::encode(u"2010-2011|Учитель А|История|1\\07015\r1\\07024\rокончание|\r\n");
        const auto sheet = [](QStringView marks) {
            const QStringList lines = marks.toString().split(QLatin1Char('\n'));
            // The text must have three lines, one per pupil. The three-argument arg() fills all
            // places in one pass.
            return *cp1251::encode(QStringLiteral("2011-2012|Учитель А|История|2\\0701%1\r2\\0702%2\r2\\0703%3\r"
                                                  "окончание|\r\n")
                                       .arg(lines[0], lines[1], lines[2]));
        };
        QTemporaryDir corrected;
        QTemporaryDir direct;
        const store::DataStore data(corrected.path());
        // The folders differ only in pupil 2's marks: 4034 before the correction, 2234 as it
        // should end.
        for (const auto &[dir, marks] : {std::pair{&corrected, u"545\n4034\n55"_s}, {&direct, u"545\n2234\n55"_s}}) {
            QVERIFY(writeBytes(dir->filePath(u"spisok.txt"_s), list));
            QVERIFY(writeBytes(dir->filePath(u"uhet.txt"_s), other + sheet(marks) + other));
        }
        const QStringList before = reportCaptions(data);
        MessageBoxCatcher boxes;
        // Answers the one question that recording over an existing sheet raises, counted below.
        boxes.answer(QMessageBox::Yes);
        {
            gradebook::GradebookWindow book(std::make_shared<store::FolderStore>(data));
            book.show();
            QVERIFY(QTest::qWaitForWindowExposed(&book));
            setCombo(&book, "Combo1", u"2011-2012"_s);
            typeText(child<QLineEdit>(&book, "Text1"), u"Учитель А"_s);
            typeText(child<QLineEdit>(&book, "Text2"), u"История"_s);
            setCombo(&book, "Combo2", u"7"_s);
            setCombo(&book, "Combo3", u"2"_s);
            click(&book, "Command1");
            // Brings the recorded marks back into the field, as the next check shows.
            click(&book, "Command4");
            auto *marks = child<QPlainTextEdit>(&book, "Text3");
            QCOMPARE(marks->toPlainText(), u"545\n4034\n55"_s);
            // Blocks count from 0, so this is pupil 2's line. Selecting its first two characters
            // makes the typing replace 40 with 22 and keep 34.
            QTextCursor cursor(marks->document()->findBlockByNumber(1));
            cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 2);
            marks->setTextCursor(cursor);
            typeText(marks, u"22"_s);
            click(&book, "Command2");
            QCOMPARE(boxes.take(), QStringList());
            QCOMPARE(boxes.takeQuestions().size(), 1);
        }
        // Comparing whole files shows that the sheet was replaced in place: an appended copy or a
        // moved neighbour would differ.
        QCOMPARE(fileBytes(data.dataFilePath(u"uhet.txt")), fileBytes(direct.filePath(u"uhet.txt"_s)));
        const QStringList after = reportCaptions(data);
        QCOMPARE(after, reportCaptions(store::DataStore(direct.path())));
        // Without this, reports that ignored the marks would pass the comparison above.
        QVERIFY(after != before);
        // Item 0 holds the class report's names and item 11 the teacher report's years, so both
        // reports were really drawn.
        QVERIFY2(after[0].startsWith(u"Орлова Анна\r"_s) && after[11].contains(u"2011-2012"_s),
                 qPrintable(after.join(QLatin1Char('|'))));
        QCOMPARE(boxes.take(), QStringList());
    }
};

QTEST_MAIN(TestEndToEnd)
#include "test_endtoend.moc"
