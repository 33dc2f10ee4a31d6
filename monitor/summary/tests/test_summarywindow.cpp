/*
 * Drives the summary window and the plan window through their own controls, found by object name,
 * and checks what is shown, copied or saved. A sample school written into a temporary folder
 * supplies the sheets and the plan, which the windows read through a folder store. Table contents
 * and clipboard text are both turned into lists of rows, so the two can be compared directly.
 * Message boxes go to a catcher that answers them and hands back their texts. A window has to be
 * opened or loaded after the school is written and before its controls are checked.
 */
#include "monitor/summary/planwindow.h"
#include "monitor/summary/summarywindow.h"
#include "store/folderstore.h"
#include "store/schoolyears.h"
#include "tests/support/messageboxes.h"
#include "tests/support/summaryschool.h"
#include "tests/support/uifaces.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace monitor::summary;

namespace {

// The header is row 0 of the result, so table row r is found at index r + 1. Line breaks in
// captions become spaces, and a cell without an item reads as an empty text.
QList<QStringList> tableTexts(const QTableWidget *table)
{
    QList<QStringList> rows;
    QStringList header;
    for (int c = 0; c < table->columnCount(); ++c)
        header.append(table->horizontalHeaderItem(c)->text().replace('\n', ' '));
    rows.append(header);
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c)
            row.append(table->item(r, c) ? table->item(r, c)->text() : QString());
        rows.append(row);
    }
    return rows;
}

// Empty cells survive because the split at tabs keeps empty parts; the split into lines drops
// them, so a final line break adds no row.
QList<QStringList> clipboardRows()
{
    QList<QStringList> rows;
    for (const QString &line : QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts))
        rows.append(line.split('\t'));
    return rows;
}

} // namespace

// Qt Test runs the private slots one after another as separate tests. The temporary folder is the
// first local of each, so it is destroyed last, after the stores and windows that use it.
class TestSummaryWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Its controls in the suite's family, not in the platform's.
    void controlsInTheSuitesFamily()
    {
        QTemporaryDir dir;
        const QStringList families = controlFamilies(
            [&] { return std::make_unique<SummaryWindow>(std::make_shared<store::FolderStore>(dir.path())); });
        // The list must hold this one family and nothing else, so a single control in another font
        // fails the test.
        QCOMPARE(families, QStringList{kSansSerifFamily});
    }

    // The year and period picked through the controls; the table shown and
    // the one copied agree cell by cell, numbers with a decimal comma.
    void countsAndCopies()
    {
        QTemporaryDir dir;
        const summaryschool::School school;
        QVERIFY(school.write(dir.path()));
        SummaryWindow window(std::make_shared<store::FolderStore>(dir.path()));
        window.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *year = window.findChild<QComboBox *>("SummaryYear");
        auto *period = window.findChild<QComboBox *>("SummaryPeriod");
        QCOMPARE(year->currentText(), "2011-2012");
        QCOMPARE(period->count(), 4);
        // Indexes count from 0 and periods from 1: index 1 is the second quarter.
        period->setCurrentIndex(1);
        QCOMPARE(period->currentText(), "2 четверть (1 полугодие)");

        auto *classes = window.findChild<QTableWidget *>("SummaryClasses");
        const QList<QStringList> shown = tableTexts(classes);
        // Index 0 is the header, so index 3 is the third row of the table, class 7.
        QCOMPARE(
            shown[3],
            (QStringList{"7", "5", "5", "1", "1", "0", "0", "0", "1", "1", "2", "0", "40", "40", "61", "4,3", "12"}));
        // A class without counts keeps its zeros, while the four columns at indexes 12 to 15,
        // which read 40, 40, 61 and 4,3 for class 7, show a dash.
        QCOMPARE(shown[4],
                 (QStringList{"8", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "—", "—", "—", "—", "0"}));
        QCOMPARE(shown.last().first(), "Всего");

        // The key press below goes to the window, not to the table; the focus is put on the table
        // first.
        classes->setFocus();
        QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
        const QList<QStringList> copied = clipboardRows();
        // QCOMPARE leaves the test on a mismatch, so the loop below cannot index past the end of
        // the copied rows. The header counts as a row here, so it must be copied too.
        QCOMPARE(copied.size(), shown.size());
        for (qsizetype r = 0; r < shown.size(); ++r)
            QCOMPARE(copied[r], shown[r]);

        // The tab shown is the one copied.
        auto *tabs = window.findChild<QTabWidget *>("SummaryTabs");
        tabs->setCurrentIndex(int(Tab::Checks));
        QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
        // value() gives an empty result for a missing row or cell, so a short clipboard text fails
        // the comparison instead of stopping the program. Row 1 is the first line after the
        // captions.
        QCOMPARE(clipboardRows().value(1).value(0),
                 "Ведомость записана повторно, учтена первая: 2011-2012|Учитель А|Математика|2\\07");

        // Classes 10 and 11 by half-years at P = 3.
        period->setCurrentIndex(2);
        // With the header at index 0, index 6 is the sixth class row, class 10.
        QCOMPARE(tableTexts(classes)[6].mid(0, 2), (QStringList{"10", "по полугодиям"}));
    }

    // The period first offered is the latest of the year with sheets; a
    // window given the year and period last counted offers them while the
    // year has sheets.
    void offersPeriods()
    {
        QTemporaryDir dir;
        const summaryschool::School school;
        QVERIFY(school.write(dir.path()));
        const auto folder = std::make_shared<store::FolderStore>(dir.path());
        // Declared before the window because the slot below writes to it by reference, and it must
        // outlive the connection.
        SummaryPicks picks;
        SummaryWindow window(folder);
        // Connected before open(), so a pick announced while opening would be recorded as well.
        connect(&window, &SummaryWindow::picked, this, [&](const QString &year, int period) {
            picks = {year, period};
        });
        window.open();
        auto *period = window.findChild<QComboBox *>("SummaryPeriod");
        QCOMPARE(period->currentIndex(), 3); // class 10's second half-year
        period->setCurrentIndex(1);
        QCOMPARE(picks.year, "2011-2012");
        // The signal carries the period's number, not the index in the box: index 1 arrives as 2.
        QCOMPARE(picks.period, 2);

        SummaryWindow again(folder);
        again.open(picks);
        QCOMPARE(again.findChild<QComboBox *>("SummaryPeriod")->currentIndex(), 1);
        SummaryWindow other(folder);
        // The year given has no sheets, so the period given with it is dropped too: period 1 would
        // be index 0, yet the box stands at index 3, as on a first opening.
        other.open({"2015-2016", 1});
        QCOMPARE(other.findChild<QComboBox *>("SummaryYear")->currentText(), "2011-2012");
        QCOMPARE(other.findChild<QComboBox *>("SummaryPeriod")->currentIndex(), 3);
    }

    // Esc in an open drop-down closes the drop-down, not the window.
    void escapeClosesDropDown()
    {
        QTemporaryDir dir;
        const summaryschool::School school;
        QVERIFY(school.write(dir.path()));
        SummaryWindow window(std::make_shared<store::FolderStore>(dir.path()));
        window.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char *name : {"SummaryYear", "SummaryPeriod", "SummarySheetClass"}) {
            auto *box = window.findChild<QComboBox *>(name);
            // The class box sits on the sheet tab and is hidden until that tab is shown; a
            // drop-down is opened from a visible box.
            if (!box->isVisible())
                window.findChild<QTabWidget *>("SummaryTabs")->setCurrentIndex(int(Tab::Sheet));
            box->setFocus();
            box->showPopup();
            // The list opens in a top-level window of its own, which is the one to wait for and to
            // watch, not the box.
            QWidget *popup = box->view()->window();
            QVERIFY(QTest::qWaitForWindowExposed(popup));
            // Sent to whichever widget holds the focus while the list is open, as a real key press
            // would be.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // Retried for a while, since the list may need the event loop to run before it is
            // gone.
            QTRY_VERIFY(!popup->isVisible());
            QVERIFY2(window.isVisible(), name);
        }
        // With no list open the same key does close the window, which shows that the checks in the
        // loop were not passed by a window deaf to Esc.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    // The plan window fills its table from the plan and the sheets, saves
    // what is typed, and keeps it when the save is refused.
    void planWindow()
    {
        QTemporaryDir dir;
        const summaryschool::School school;
        QVERIFY(school.write(dir.path()));
        const auto folder = std::make_shared<store::FolderStore>(dir.path());
        MessageBoxCatcher boxes;

        PlanWindow window(folder, "2011-2012");
        QVERIFY(window.load());
        auto *table = window.findChild<QTableWidget *>("PlanTable");
        QStringList subjects;
        // Column 0 holds the subject names; the last row is left empty for a new subject.
        for (int r = 0; r < table->rowCount(); ++r)
            subjects.append(table->item(r, 0)->text());
        QCOMPARE(subjects, (QStringList{"История", "Математика", "Русский язык", "Физика", ""}));
        // Column 3 holds the hours of class 7.
        QCOMPARE(table->item(1, 3)->text(), "3"); // Математика, 7 класс

        table->item(0, 3)->setText("2"); // История, 7 класс
        QVERIFY(window.isModified());
        // Held in an optional so that the lock can be given up in the middle of the test by
        // reset(). While it is held, the window's own save is refused.
        std::optional<store::WriteLock> lock(std::in_place, folder->files());
        QCOMPARE(lock->acquire(), std::nullopt);
        window.findChild<QPushButton *>("PlanSave")->click();
        // The refusal is told in one message box. The typed 2 stays, the window still counts as
        // modified, and the plan file keeps its bytes.
        QCOMPARE(boxes.take().size(), 1);
        QCOMPARE(table->item(0, 3)->text(), "2");
        QVERIFY(window.isModified());
        QCOMPARE(fileBytes(dir.filePath("plan.txt")), school.planText);

        // Destroying the lock frees the folder, and the same click now saves without a message.
        lock.reset();
        window.findChild<QPushButton *>("PlanSave")->click();
        QCOMPARE(boxes.take(), QStringList());
        QVERIFY(!window.isModified());
        // Read back from the file and not from the table, so it proves that the hours typed were
        // written for the right year, class and subject.
        QCOMPARE(store::readPlan(fileBytes(dir.filePath("plan.txt"))).hours(u"2011-2012", 7, u"История"), 2);
        // The year's malformed line goes with the year's old lines, into the journal.
        QVERIFY(!fileBytes(dir.filePath("plan.txt")).contains(cp(u"Химия")));
        QVERIFY(fileBytes(dir.filePath("zhurnal.txt")).contains(cp(u"2011-2012|07|Химия|9|")));
    }

    // The year box offers the current and the next school year before
    // their first sheet; another year is shown after asking, when hours
    // typed are not saved.
    void planYears()
    {
        QTemporaryDir dir;
        const summaryschool::School school;
        QVERIFY(school.write(dir.path()));
        MessageBoxCatcher boxes;
        boxes.answer(QMessageBox::No);
        // Taken from today's date, because the years offered move with the calendar and fixed
        // texts would go stale.
        const QString current = store::schoolYearOf(QDate::currentDate());
        const QString next = store::schoolYearOf(QDate::currentDate().addYears(1));
        PlanWindow window(std::make_shared<store::FolderStore>(dir.path()), current);
        QVERIFY(window.load());
        auto *years = window.findChild<QComboBox *>("PlanYear");
        auto *table = window.findChild<QTableWidget *>("PlanTable");
        QCOMPARE(years->currentText(), current);
        // findText() returns -1 for a missing text, so 0 or more means the year is offered.
        QVERIFY(years->findText("2011-2012") >= 0);
        QVERIFY(years->findText(next) >= 0);
        QCOMPARE(table->rowCount(), 1); // no subjects yet: the empty row

        // Typing into the empty row is enough to make the window ask before it leaves the year.
        table->item(0, 0)->setText("Астрономия");
        years->setCurrentIndex(years->findText("2011-2012"));
        // One question, not two: putting the box back to the old year after "No" must not ask
        // again.
        QCOMPARE(boxes.takeQuestions().size(), 1);
        QCOMPARE(years->currentText(), current);
        QCOMPARE(table->item(0, 0)->text(), "Астрономия");

        // The second try is agreed to, so the typed subject is given up and the other year is
        // loaded as an unmodified plan.
        boxes.answer(QMessageBox::Yes);
        years->setCurrentIndex(years->findText("2011-2012"));
        QCOMPARE(boxes.takeQuestions().size(), 1);
        QCOMPARE(window.windowTitle(), "Учебный план 2011-2012");
        QCOMPARE(table->item(1, 3)->text(), "3"); // Математика, 7 класс
        QVERIFY(!window.isModified());
    }

    // Carrying last year's hours over hours typed and not saved asks first.
    void carryAsks()
    {
        QTemporaryDir dir;
        const summaryschool::School school;
        QVERIFY(school.write(dir.path()));
        MessageBoxCatcher boxes;
        PlanWindow window(std::make_shared<store::FolderStore>(dir.path()), "2012-2013");
        QVERIFY(window.load());
        auto *table = window.findChild<QTableWidget *>("PlanTable");
        auto *carry = window.findChild<QPushButton *>("PlanCarry");
        // Finds the cell anew at each call, so no item pointer is kept across a carry that may
        // fill the table again.
        const auto mathsOfSeventh = [&] {
            for (int r = 0; r < table->rowCount(); ++r) {
                if (table->item(r, 0)->text() == "Математика")
                    return table->item(r, 3);
            }
            return static_cast<QTableWidgetItem *>(nullptr);
        };
        // The answer is set although no question is expected; the check after the click shows that
        // none came.
        boxes.answer(QMessageBox::No);
        carry->click();
        QCOMPARE(boxes.takeQuestions(), QStringList()); // nothing typed
        QCOMPARE(mathsOfSeventh()->text(), "3");

        // The typed 5 differs from the carried 3, so the cell tells which of the two won: 5 after
        // "No", 3 after "Yes".
        mathsOfSeventh()->setText("5");
        carry->click();
        QCOMPARE(boxes.takeQuestions(),
                 QStringList{"Перенести часы 2011-2012 учебного года? Введённые и не "
                             "сохранённые часы этих предметов будут заменены."});
        QCOMPARE(mathsOfSeventh()->text(), "5");
        boxes.answer(QMessageBox::Yes);
        carry->click();
        QCOMPARE(boxes.takeQuestions().size(), 1);
        QCOMPARE(mathsOfSeventh()->text(), "3");
    }

    // Closing with hours typed and not saved asks first; "Нет" keeps the window.
    void closeAsks()
    {
        QTemporaryDir dir;
        const summaryschool::School school;
        QVERIFY(school.write(dir.path()));
        MessageBoxCatcher boxes;
        boxes.answer(QMessageBox::No);
        PlanWindow window(std::make_shared<store::FolderStore>(dir.path()), "2011-2012");
        QVERIFY(window.load());
        window.show();
        // Nothing has been typed yet, so the window closes at once.
        window.findChild<QPushButton *>("PlanClose")->click();
        QCOMPARE(boxes.takeQuestions(), QStringList());
        QVERIFY(!window.isVisible());

        // The same window is shown again, now to be closed with an unsaved hour in it.
        window.show();
        window.findChild<QTableWidget *>("PlanTable")->item(0, 1)->setText("1");
        window.findChild<QPushButton *>("PlanClose")->click();
        QCOMPARE(boxes.takeQuestions(), QStringList{"Закрыть без сохранения? Введённые часы будут потеряны."});
        QVERIFY(window.isVisible());
    }
};

// Creates the QApplication that widgets and the clipboard need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSummaryWindow)
#include "test_summarywindow.moc"
