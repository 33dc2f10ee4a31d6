/*
 * Drives the new-year window as a user does, with mouse and keys, and then looks at the message
 * boxes, the controls and the bytes of spisok.txt. Each test has a temporary folder of its own,
 * while one message box catcher serves them all: a test sets its answer before the action and
 * takes the boxes it expects after it. When the test is over, cleanup asks the same catcher for
 * odd boxes.
 */
#include "roster/newyearwindow.h"
#include "roster/rosterwindow.h"

#include "common/appsetup.h"
#include "store/folderstore.h"
#include "tests/support/messageboxes.h"
#include "tests/support/testfiles.h"
#include "tests/support/typing.h"
#include "tests/support/uifaces.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Handed to the roster window so that the result does not hang on the day of the run.
const QDate kSchoolDay(2012, 10, 3);

QByteArray lists(const QString &text)
{
    return cp(text);
}

// Clicks the tick of a pupil in a class's table.
void clickTick(QTableWidget *table, int row, int column)
{
    // The cell has to be scrolled into view first: visualItemRect gives viewport coordinates, and
    // the click goes to the viewport, which takes a table's mouse events.
    table->scrollToItem(table->item(row, column));
    const QRect cell = table->visualItemRect(table->item(row, column));
    // The check box stands at the cell's left, centred in its height.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
}

} // namespace

class TestNewYearWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { common::setupApplication(*qApp); }
    // Runs after each test function and each data row, so an unexpected box is charged to the row
    // that raised it.
    void cleanup() { QCOMPARE(m_warnings.oddBoxes(), QStringList()); }

    // Its controls in the suite's family, not in the platform's.
    void controlsInTheSuitesFamily()
    {
        QTemporaryDir dir;
        const QStringList families = controlFamilies(
            [&] { return std::make_unique<roster::NewYearWindow>(std::make_shared<store::FolderStore>(dir.path())); });
        QCOMPARE(families, QStringList{kSansSerifFamily});
    }

    // The administrator's way: Command4, ticks, newcomers, Записать.
    void carriesTheYearThroughTheWindow()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"spisok.txt"_s);
        // Six pupils: one leaves 8 by a tick, one stays there, one moves to 9 untouched, one goes
        // on to 10 by a tick, and the others of 9 and 11 leave by default. Hence 2 of 6 move in
        // the report.
        const QByteArray before = lists(u"|2012-2013;0801Орлова Анна,0802Белов Илья,0803Зайцев Олег,|\r\n"
                                        u"|2012-2013;0901Котов Лев,0902Ким Ян,|\r\n"
                                        u"|2012-2013;1101Лебедев Иван,|\r\n"_s);
        QVERIFY(writeBytes(file, before));
        roster::RosterWindow roster(std::make_shared<store::FolderStore>(dir.path()), kSchoolDay);
        roster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&roster));
        QTest::mouseClick(roster.findChild<QPushButton *>(u"Command4"_s), Qt::LeftButton);
        auto *window = roster.findChild<roster::NewYearWindow *>(u"NewYearWindow"_s);
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->findChild<QComboBox *>(u"NewYearFrom"_s)->currentText(), u"2012-2013"_s);

        auto *eight = window->findChild<QTableWidget *>(u"NewYearClass8"_s);
        auto *nine = window->findChild<QTableWidget *>(u"NewYearClass9"_s);
        auto *eleven = window->findChild<QTableWidget *>(u"NewYearClass11"_s);
        QVERIFY(eight && nine && eleven);
        QCOMPARE(nine->columnCount(), 2);
        // In class 9 going on to 10 is the choice that needs a tick, so its box starts empty;
        // class 11 has a word in that column.
        QCOMPARE(nine->item(0, 1)->checkState(), Qt::Unchecked);
        QCOMPARE(eleven->item(0, 1)->text(), u"выпуск"_s);

        auto *pages = window->findChild<QTabWidget *>(u"NewYearPages"_s);
        // A table has to be on the current tab to be clicked, so the page is changed before each
        // group of ticks.
        pages->setCurrentWidget(eight);
        clickTick(eight, 0, 1); // Орлова leaves
        clickTick(eight, 1, 2); // Белов stays in 8: his move tick goes
        QCOMPARE(eight->item(1, 1)->checkState(), Qt::Unchecked);
        pages->setCurrentWidget(nine);
        clickTick(nine, 1, 1); // Ким goes on to 10
        pages->setCurrentIndex(pages->count() - 1);
        auto *five = window->findChild<QPlainTextEdit *>(u"NewYearNewcomers5"_s);
        QTest::mouseClick(five->viewport(), Qt::LeftButton);
        typeText(five, u"Новикова Алёна\nАбрамов Юрий"_s);

        QTest::mouseClick(window->findChild<QPushButton *>(u"NewYearSave"_s), Qt::LeftButton);
        QCOMPARE(m_warnings.takeInformed().size(), 1);
        QCOMPARE(m_warnings.take(),
                 QStringList{u"Записаны списки 4 классов 2013-2014 учебного года: переходят 2 из 6 учащихся; "
                             u"остаются в классе: 1; новых учащихся: 2.\nКлассы: 5, 8, 9, 10."_s});
        // The old records stay byte for byte, and the new ones follow in class order.
        QCOMPARE(fileBytes(file),
                 before
                     + lists(u"|2013-2014;0501Новикова Алёна,0502Абрамов Юрий,|\r\n"
                             u"|2013-2014;0801Белов Илья,|\r\n"
                             u"|2013-2014;0901Зайцев Олег,|\r\n"
                             u"|2013-2014;1001Ким Ян,|\r\n"_s));
        QCOMPARE(five->toPlainText(), QString());
    }

    // Closed with ticks changed or newcomers typed, the window asks first;
    // "Нет", the default, keeps it open with everything in it.
    void closeAsksFirst_data()
    {
        QTest::addColumn<QString>("change"); // "tick", "tick back", "newcomer" or nothing
        QTest::addColumn<QString>("how");    // "button", "Esc" or "frame"
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        // The column is an int, and a data row takes only values of the column's own type, so the
        // enumerators are turned into ints first.
        const int yes = QMessageBox::Yes;
        const int no = QMessageBox::No;
        const int enter = QMessageBox::Default;
        QTest::newRow("a tick, Закрыть, Нет") << u"tick"_s << u"button"_s << no << true << false;
        QTest::newRow("a newcomer, Esc, Enter") << u"newcomer"_s << u"Esc"_s << enter << true << false;
        QTest::newRow("a tick, close button, Enter") << u"tick"_s << u"frame"_s << enter << true << false;
        QTest::newRow("a newcomer, close button, Да") << u"newcomer"_s << u"frame"_s << yes << true << true;
        QTest::newRow("a tick, Esc, Да") << u"tick"_s << u"Esc"_s << yes << true << true;
        // What counts is the state against the one at opening: a tick changed and changed back
        // asks nothing, and the answer in such a row goes unused.
        QTest::newRow("a tick and back, Закрыть") << u"tick back"_s << u"button"_s << no << false << true;
        QTest::newRow("nothing, Esc") << QString() << u"Esc"_s << no << false << true;
    }
    void closeAsksFirst()
    {
        QFETCH(QString, change);
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"spisok.txt"_s);
        const QByteArray before = lists(u"|2012-2013;0801Орлова Анна,0802Белов Илья,|\r\n"_s);
        QVERIFY(writeBytes(file, before));
        roster::NewYearWindow window(std::make_shared<store::FolderStore>(dir.path()));
        window.show();
        // Esc is sent to the focused widget, and focus is given only in an active window.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *eight = window.findChild<QTableWidget *>(u"NewYearClass8"_s);
        auto *five = window.findChild<QPlainTextEdit *>(u"NewYearNewcomers5"_s);
        auto *pages = window.findChild<QTabWidget *>(u"NewYearPages"_s);
        QWidget *focus = eight;
        if (change.startsWith(u"tick")) {
            clickTick(eight, 0, 1);
            if (change == u"tick back")
                clickTick(eight, 0, 1);
        } else if (change == u"newcomer") {
            pages->setCurrentIndex(pages->count() - 1);
            QTest::mouseClick(five->viewport(), Qt::LeftButton);
            typeText(five, u"Новикова Алёна"_s);
            // Esc is pressed where the user was typing, so the key has to get from the text box to
            // the window.
            focus = five;
        }
        const Qt::CheckState tick = eight->item(0, 1)->checkState();

        // Set beforehand, as the question comes up while the click or key press below is still
        // being handled.
        m_warnings.answer(QMessageBox::StandardButton(answer));
        if (how == u"button") {
            QTest::mouseClick(window.findChild<QPushButton *>(u"NewYearClose"_s), Qt::LeftButton);
        } else if (how == u"Esc") {
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Escape);
        } else {
            // Goes through the native window, the way the frame's close button does, and not
            // through the window's own button or key handling.
            window.windowHandle()->close();
        }
        QCOMPARE(m_warnings.takeQuestions(),
                 asked ? QStringList{u"Закрыть без записи? Изменения будут потеряны."_s} : QStringList());
        QCOMPARE(m_warnings.take(), QStringList());
        // The window lives on the stack, so its controls can still be read after it is closed:
        // tick, names and file must be the same either way.
        QCOMPARE(window.isVisible(), !closed);
        QCOMPARE(eight->item(0, 1)->checkState(), tick);
        QCOMPARE(five->toPlainText(), change == u"newcomer" ? u"Новикова Алёна"_s : QString());
        QCOMPARE(fileBytes(file), before);
    }

private:
    MessageBoxCatcher m_warnings;
};

// Widgets need a QApplication, which this main creates.
QTEST_MAIN(TestNewYearWindow)
#include "test_newyearwindow.moc"
