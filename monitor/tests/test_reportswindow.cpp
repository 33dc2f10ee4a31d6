/*
 * Produces class and teacher reports by pressing the window's buttons and compares the whole grid,
 * text by text, with expected columns. Each test starts from a window opened on the fixture's
 * default data, sets the boxes, clicks and then reads captions, fonts, positions and message
 * boxes. Refused input is tested on top of an earlier report, so that it shows what is cleared and
 * what remains. The class list is also worked with real pointer, wheel and key events, since focus
 * and scroll position decide which class gets picked.
 */
#include "common/appsetup.h"
#include "common/captionlabel.h"
#include "monitor/monitorwindow.h"
#include "store/codepage1251.h"
#include "tests/support/messageboxes.h"
#include "tests/support/monitorfixture.h"
#include "tests/support/testfiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <cstdlib>

using namespace Qt::StringLiterals;

using common::CaptionLabel;

class TestReportsWindow final : public QObject, private MonitorFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { common::setupApplication(*qApp); }

    // The default data is enough for most tests; classListPicks() opens its own window over this
    // one.
    void init() { openWindow(); }
    void cleanup() { m_window.reset(); }

    // Checks one complete class report. Each body is a single string in which line n belongs to
    // pupil n, followed by an empty line and the class row, so a missing line in one column would
    // shift it against the others.
    void workedClassInTheWindow()
    {
        MessageBoxCatcher boxes;
        pickClass(u"7"_s);
        setText("Combo3", u"2"_s);
        click("Command1");
        QVERIFY(boxes.take().isEmpty());
        QString names;
        for (int i = 1; i <= 9; ++i)
            names += QStringLiteral("Ученик %1\r").arg(i);
        // Removes the \r after the ninth name, because the expected text below brings its own two:
        // one ends that name, the other makes the empty line.
        names.chop(1);
        QCOMPARE(caption("Label2"), names + u"\r\rПо классу:\r"_s);
        // The class row divides by all nine pupils, the dashes counting as zero, and cuts instead
        // of rounding: 33 + 33 + 33 + 25 + 1 + 1 + 33 = 159, and 159 / 9 = 17.666 is shown as
        // 17.66.
        QCOMPARE(caption("Label15"), u" 33\r 33\r 33\r 25\r 1\r 1\r-\r-\r 33\r\r 17.66\r"_s);
        // Here the class row cannot be worked out from the printed lines: their sum, 16.25, over
        // nine pupils would give only 1.80.
        QCOMPARE(caption("Label16"), u" 5\r 4.75\r 3.75\r-\r-\r-\r-\r-\r 2.75\r\r 3.13\r"_s);
        QCOMPARE(caption("Label17"), u" 100\r 100\r 100\r-\r-\r-\r-\r-\r 75\r\r 63.88\r"_s);
        QCOMPARE(caption("Label18"), u" 100\r 100\r 75\r-\r-\r-\r-\r-\r 0\r\r 52.77\r"_s);
        QCOMPARE(caption("Label19"), u" 0\r 0\r 0\r 0\r 37\r 50\r-\r-\r 0\r\r 9.66\r"_s);
        QCOMPARE(caption("Label20"), u" 33\r 33\r 33\r 25\r 16\r 16\r-\r-\r 33\r\r 21\r"_s);
        // Values below one are written without the leading zero, while an exact zero is written as
        // 0.
        QCOMPARE(caption("Label21"), u" .64\r .56\r .31\r .07\r .64\r .64\r-\r-\r .13\r\r .33\r"_s);
        QCOMPARE(caption("Label22"), u" 0\r .25\r .25\r 0\r 0\r 0\r-\r-\r .25\r\r .08\r"_s);
        // Another case of cutting: .1 + .13 + .18 = .41, and .41 / 9 = .0455 becomes .04, where
        // rounding would give .05.
        QCOMPARE(caption("Label10"), u" 0\r .1\r .13\r 0\r 0\r 0\r-\r-\r .18\r\r .04\r"_s);
        QCOMPARE(caption("Label11"),
                 u" 1. 5(+) отл.\r  2. 5 отл.\r  3. 4(-) хор.\r  4. н/а-оценки\r  5. н/а-оценки\r"
                 u"  6. н/а-проп.\r  7  ----\r  8  ----\r  9. 3(-) удовл.\r\r"_s);
        QCOMPARE(caption("Label3"), u"      Список     учащихся"_s);
        // At startup this caption ends in a space; the report sets it without one, so the two
        // texts must not be unified in the tests.
        QCOMPARE(caption("Label5"), u"Рейтинг учебных достижений"_s);
        QCOMPARE(label("Label7")->font().pointSizeF(), 8.0);
        m_window->grab().save(QDir::current().filePath(u"monitor-class-report.png"_s));
    }

    // Each row spoils one input after a good report. valuesKept refers to the numbers of that
    // earlier report, the two cleared flags to the picks, and an empty message means that no box
    // may appear.
    void failedChecks_data()
    {
        QTest::addColumn<QString>("classText");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("label2");
        QTest::addColumn<bool>("valuesKept");
        QTest::addColumn<bool>("classCleared");
        QTest::addColumn<bool>("quarterCleared");
        QTest::addColumn<QString>("message");
        // The old report stays whole in this case, names included, so label2 holds just the start
        // of the first name and is compared as a prefix.
        QTest::newRow("quarter --") << "7"
                                    << "--"
                                    << "2"
                                    << "Ученик" << true << false << false << "Введите четверть (полугодие)";
        QTest::newRow("no class") << ""
                                  << "1"
                                  << "2"
                                  << "" << false << false << false
                                  << "Выберите класс: щёлкните его номер в списке «Класс».";
        QTest::newRow("class 10 quarter 3")
            << "10"
            << "3"
            << "2"
            << "10-11 класс результаты по двум полугодиям!" << false << true << true << "";
        // No grade of the earlier report is left beside the emptied values.
        QTest::newRow("hours 8") << "7"
                                 << "1"
                                 << "8"
                                 << "" << false << true << true << "Кол-во часов в неделю: целое число от 1 до 7.";
        // Together with the row for 8 this tests both sides of the accepted range, 1 to 7.
        QTest::newRow("hours 0") << "7"
                                 << "1"
                                 << "0"
                                 << "" << false << true << true << "Кол-во часов в неделю: целое число от 1 до 7.";
        // Differs from the other refusals: the names are emptied and the quarter is unset, yet the
        // numbers stay and no box appears.
        QTest::newRow("quarter 5") << "7"
                                   << "5"
                                   << "2"
                                   << "" << true << false << true << "";
        // Letters do not count as a number out of range: the outcome is the same as for a missing
        // sheet, with no box and the picks kept.
        QTest::newRow("hours letters") << "7"
                                       << "1"
                                       << "три"
                                       << "Нет данных!" << false << false << false << "";
        QTest::newRow("no sheet") << "7"
                                  << "2"
                                  << "2"
                                  << "Нет данных!" << false << false << false << "";
        // One hour lies within the range but is still refused, with both a text in the grid and a
        // message box.
        QTest::newRow("hours test") << "7"
                                    << "1"
                                    << "1"
                                    << "Увеличьте количество часов!" << false << false << false
                                    << "Используйте переключатель {Кол-во часов}";
    }
    void failedChecks()
    {
        QFETCH(QString, classText);
        QFETCH(QString, quarter);
        QFETCH(QString, hours);
        QFETCH(QString, label2);
        QFETCH(bool, valuesKept);
        QFETCH(bool, classCleared);
        QFETCH(bool, quarterCleared);
        QFETCH(QString, message);
        MessageBoxCatcher boxes;
        // A report in the grid first.
        pickClass(u"7"_s);
        setText("Combo3", u"2"_s);
        click("Command1");
        // Kept to prove that the first report did fill this column; otherwise finding it empty
        // later would say nothing.
        const QString grades = caption("Label11");
        pickClass(classText);
        boxes.take(); // the class check of class 10 (no list) is not what is tested
        setText("Combo2", quarter);
        setText("Combo3", hours);
        click("Command1");
        QCOMPARE(boxes.take(), message.isEmpty() ? QStringList() : QStringList{message});
        if (label2 == u"Ученик")
            QVERIFY(caption("Label2").startsWith(label2));
        else
            QCOMPARE(caption("Label2"), label2);
        QCOMPARE(caption("Label15").isEmpty(), !valuesKept);
        QVERIFY(!grades.isEmpty());
        if (!valuesKept)
            QCOMPARE(caption("Label11"), QString());
        // The class is empty either because the refusal cleared it or because the row never picked
        // one.
        QCOMPARE(m_window->selection().classText.isEmpty(), classCleared || classText.isEmpty());
        QCOMPARE(m_window->selection().quarter.isEmpty(), quarterCleared);
    }

    // The class list worked as a pointer and the keys work it, through the
    // window: the class under the pointer is picked by one click, also after
    // a report and a wheel that moved the list off the old pick.
    void classListPicks_data()
    {
        QTest::addColumn<QString>("first"); // clicked first; empty for none
        QTest::addColumn<bool>("report");   // a class report before the wheel
        QTest::addColumn<int>("notches");   // of the wheel, down when positive
        QTest::addColumn<QString>("underPointer");
        QTest::addColumn<int>("key"); // pressed after the click; 0 for none
        QTest::addColumn<QString>("picked");
        QTest::newRow("report, wheel down, click") << "7" << true << 2 << "9" << 0 << "9";
        QTest::newRow("report, wheel up, click") << "7" << true << -1 << "6" << 0 << "6";
        QTest::newRow("no report, wheel down, click") << "7" << false << 2 << "9" << 0 << "9";
        QTest::newRow("nothing picked, wheel down, click") << "" << false << 2 << "7" << 0 << "7";
        QTest::newRow("report, click, down key") << "7" << true << 0 << "7" << int(Qt::Key_Down) << "8";
        // Up must count from the class just clicked, 9, and give 8. Counting from the earlier
        // pick, 7, would give 6.
        QTest::newRow("report, wheel, click, up key") << "7" << true << 2 << "9" << int(Qt::Key_Up) << "8";
    }
    void classListPicks()
    {
        QFETCH(QString, first);
        QFETCH(bool, report);
        QFETCH(int, notches);
        QFETCH(QString, underPointer);
        QFETCH(int, key);
        QFETCH(QString, picked);
        // A class list for every class: no warning takes the focus.
        QString lists = workedschool::classLists();
        for (const QString &code : {u"05"_s, u"06"_s, u"08"_s, u"09"_s, u"10"_s, u"11"_s})
            lists += u"|2010-2011;"_s + code + code + u"01Ученик,|\r\n"_s;
        openWindow(lists, workedschool::gradeBook());
        chooseYear(u"2010-2011"_s);
        MessageBoxCatcher boxes;
        auto *classes = m_window->findChild<QListWidget *>(u"List2"_s);
        // Events go to the native window rather than to the list, so Qt itself finds the widget
        // under the pointer and moves the focus, as it does for a real mouse.
        QWindow *window = m_window->windowHandle();
        const QPoint centre = classes->viewport()->mapTo(m_window.get(), classes->viewport()->rect().center());
        if (!first.isEmpty()) {
            classes->scrollToItem(classes->findItems(first, Qt::MatchExactly).first());
            QTest::mouseClick(window, Qt::LeftButton, {}, centre);
            QCOMPARE(m_window->selection().classText, first);
        }
        if (report) {
            setText("Combo3", u"2"_s);
            click("Command1");
            // The report has to take the focus off the list, so the click that follows must both
            // regain it and pick the right class.
            QVERIFY(!classes->hasFocus());
        }
        for (int i = 0; i < std::abs(notches); ++i) {
            // 120 is the angle of one standard wheel notch, and a negative value scrolls down. The
            // event carries both the window and the screen position of the list's centre.
            QWheelEvent wheel(centre, m_window->mapToGlobal(centre), QPoint(), QPoint(0, notches > 0 ? -120 : 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window, &wheel);
        }
        // Checked before the click, so that a failure tells wrong scrolling apart from a wrong
        // pick.
        QCOMPARE(classes->itemAt(classes->viewport()->rect().center())->text(), underPointer);
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        QVERIFY(classes->hasFocus());
        QCOMPARE(m_window->selection().classText, underPointer);
        if (key)
            QTest::keyClick(classes, Qt::Key(key));
        QCOMPARE(m_window->selection().classText, picked);
        // After a key press the list must also have scrolled, leaving the new pick where the next
        // click would land.
        QCOMPARE(classes->itemAt(classes->viewport()->rect().center())->text(), picked);
        QCOMPARE(boxes.take(), QStringList());
    }

    // Runs a teacher report and then a class report in the same window, because the first one
    // rearranges the grid and the second has to undo that.
    void teacherReportAndBack()
    {
        MessageBoxCatcher boxes;
        setText("Combo6", u"Общий"_s);
        setText("Combo8", u"Петрова"_s);
        setText("Combo7", u"Алгебра"_s);
        click("Command3");
        QVERIFY(boxes.take().isEmpty());
        // With all years chosen the first column holds one line for each year of the teacher's
        // sheets instead of pupils.
        QCOMPARE(caption("Label2"), u"2010-2011\r2011-2012\r"_s);
        QCOMPARE(caption("Label3"), u"     Учитель:     Петрова"_s);
        QCOMPARE(m_window->findChild<QWidget *>(u"Frame6"_s)->pos(), QPoint(200, 185));
        // Headers and bodies of the last four columns, which have no place in this report; the
        // verdict panel is shown in their stead.
        for (const char *hidden :
             {"Label21", "Label22", "Label10", "Label12", "Label13", "Label14", "Label11", "Label23"})
            QVERIFY2(!label(hidden)->isVisible(), hidden);
        auto *verdicts = m_window->findChild<QPlainTextEdit *>(u"VerdictPanel"_s);
        QVERIFY(verdicts->isVisible());
        QVERIFY(verdicts->toPlainText().contains(u"2011-2012"_s));
        QCOMPARE(label("Label6")->font().pointSizeF(), 10.0);
        m_window->grab().save(QDir::current().filePath(u"monitor-teacher-report.png"_s));

        // The class report puts the grid back.
        setText("Combo6", u"2010-2011"_s);
        // The year is set back first, since the class report needs a single year and not the entry
        // for all of them.
        pickClass(u"7"_s);
        setText("Combo3", u"2"_s);
        click("Command1");
        QCOMPARE(m_window->findChild<QWidget *>(u"Frame6"_s)->pos(), QPoint(8, 184));
        QVERIFY(label("Label11")->isVisible());
        QVERIFY(!verdicts->isVisible());
        QCOMPARE(caption("Label4"), u"Рейтинг (%)"_s);
        QCOMPARE(caption("Label7"), u"Процент качества знаний"_s);
        // Label6 keeps the 10 points it got from the teacher report, so going back restores places
        // and captions but not the startup font of 9.75.
        QCOMPARE(label("Label6")->font().pointSizeF(), 10.0); // fonts stay
        QCOMPARE(label("Label7")->font().pointSizeF(), 8.0);
    }
};

// Creates the QApplication and runs the slots; the moc output below is needed as the class is
// declared in a source file.
QTEST_MAIN(TestReportsWindow)
#include "test_reportswindow.moc"
