/*
 * Drives the monitor window by typed text, clicks and keys, and reads its result grid back through
 * Qt's accessibility interfaces, as a screen reader would. The tests fill the grid with a report,
 * mostly through workedClass() or longClass(), and then compare the table's cells, headers,
 * positions, focus and description with expected values. The window in m_window is the shared
 * state: init() opens it, cleanup() drops it and longClass() swaps it for another, so interfaces
 * and widgets are looked up from the current window.
 */
#include "common/appsetup.h"
#include "common/captionlabel.h"
#include "monitor/monitorwindow.h"
#include "monitor/report_out/gridtable.h"
#include "tests/support/messageboxes.h"
#include "tests/support/monitorfixture.h"
#include "tests/support/workedschool.h"

#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

using common::CaptionLabel;

namespace {

// The worked class as a screen reader reads it, the class row last: the
// numbers as the grid writes them (".64"), the texts with spaces folded.
const QList<QStringList> kClassRows = workedschool::classRowTexts(
    [](double value) {
        // Only a text that starts with "0." loses its zero: 0.64 becomes ".64", while 83.3 and a
        // plain 0 stay as they are.
        const QString text = QString::number(value);
        return text.startsWith(u"0."_s) ? text.mid(1) : text;
    },
    [](const QString &text) { return text.simplified(); });

// Walks the table by its own row and column counts, so the column headers are not among the texts
// and an empty table gives an empty list. Each cell within those counts must exist, since the
// result of cellAt() is used directly.
QList<QStringList> cellNames(QAccessibleTableInterface *table)
{
    QList<QStringList> rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c)
            row.append(table->cellAt(r, c)->text(QAccessible::Name));
        rows.append(row);
    }
    return rows;
}

} // namespace

// QObject has to stay the first base, because moc requires it under multiple inheritance. The
// private fixture base brings the window and the helpers that act on it.
class TestResultTable final : public QObject, private MonitorFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { common::setupApplication(*qApp); }

    // Qt Test runs init() before and cleanup() after every test function and every data row, so no
    // report, focus or scroll position carries over to the next one.
    void init() { openWindow(); }
    void cleanup() { m_window.reset(); }

    void classReportIsOneTable()
    {
        workedClass();
        QAccessibleInterface *table = tableInterface();
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), u"Таблица результатов"_s);
        QCOMPARE(table->text(QAccessible::Description),
                 u"Данные по классу. Учебный год: 2010-2011; Учитель: Петрова; Предмет: Алгебра; Класс: 7; "
                 u"Четверть: 1; Часов в неделю: 2; Уровень: Базовый; Категория предмета: 1"_s);
        QAccessibleTableInterface *cells = table->tableInterface();
        QCOMPARE(cellNames(cells), kClassRows);

        // The headers come first among the children, then the cells row by row.
        QCOMPARE(table->childCount(), 11 * 11);
        // The 121 children are 11 headers plus 10 rows of 11 cells, so indexes 0 to 10 are the
        // headers.
        for (int c = 0; c < 11; ++c) {
            QCOMPARE(cells->columnDescription(c), workedschool::classHeaders()[c]);
            QAccessibleInterface *header = table->child(c);
            QCOMPARE(header->role(), QAccessible::ColumnHeader);
            QCOMPARE(header->text(QAccessible::Name), workedschool::classHeaders()[c]);
            // The lists hold pointers, so the cell must name the very header interface that
            // child(c) returned, not another one with the same text.
            QCOMPARE(cells->cellAt(3, c)->tableCellInterface()->columnHeaderCells(), {header});
        }
        QAccessibleInterface *cell = cells->cellAt(8, 2);
        // The header row shifts every cell index by one row of 11: cell (8, 2) is child (8 + 1) *
        // 11 + 2 = 101. The lookup is checked in both directions.
        QCOMPARE(table->indexOfChild(cell), 9 * 11 + 2);
        QCOMPARE(table->child(9 * 11 + 2), cell);
        QCOMPARE(cell->parent(), table);
        QCOMPARE(cell->tableCellInterface()->rowIndex(), 8);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), 2);
        // Rows run from 0 to 9, so row 10 is the first one out of range and must give null.
        QVERIFY(!cells->cellAt(10, 0));

        // A cell stands on its line of its column: the class row after a blank line.
        const auto lineRect = [this](const char *body, int line) {
            // The explicit this-> is needed: the new local variable is already in scope in its own
            // initializer and hides the method of the same name.
            CaptionLabel *label = this->label(body);
            const QRect area = label->contentsRect();
            // Accessible rectangles are in screen coordinates, so the line's corner is worked out
            // inside the label first and then mapped to the screen.
            return QRect(label->mapToGlobal(QPoint(area.left(), area.top() + line * label->lineStep())),
                         QSize(area.width(), label->lineStep()));
        };
        QCOMPARE(cell->rect(), lineRect("Label16", 8));
        QCOMPARE(cells->cellAt(9, 10)->rect(), lineRect("Label11", 10));
        QVERIFY(table->rect().contains(cells->cellAt(9, 10)->rect()));
        // childAt() takes a screen point, so the centre of the cell's own rectangle must lead back
        // to the same cell.
        QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);

        // The labels the table reads out are left out of the tree.
        for (const char *name : {"Label2", "Label3", "Label11", "Label23"})
            QVERIFY(QAccessible::queryAccessibleInterface(label(name))->state().invisible);
        // Without a report they tell what the grid shows.
        setText("Combo2", u"2"_s);
        click("Command1");
        QAccessibleInterface *names = QAccessible::queryAccessibleInterface(label("Label2"));
        // The loop above found this same label invisible while a report was shown. The run for
        // quarter 2 has no data, so the label must come back into the tree with its message.
        QVERIFY(!names->state().invisible);
        QCOMPARE(names->text(QAccessible::Name), u"Нет данных!"_s);
    }

    // The table follows the report shown: emptied by every run that clears the grid.
    void followsTheReport_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("classText");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("firstRow");

        // An empty button name means no click follows, and an empty class text means no class is
        // picked. Zero rows also stands for zero columns in the check.
        QTest::newRow("no sheet: Нет данных!")
            << u"2010-2011"_s << u"2"_s << u"7"_s << u"Command1"_s << 0 << QStringList();
        // Nothing is clicked here: picking class 8 alone has to empty the table.
        QTest::newRow("class without a list") << u"2010-2011"_s << u"1"_s << u"8"_s << QString() << 0 << QStringList();
        QTest::newRow("teacher report, every year")
            << u"Общий"_s << u"1"_s << QString() << u"Command3"_s << 2
            << QStringList{u"2010-2011"_s, u"4"_s, u"83.3"_s, u"66.6"_s, u".41"_s, u"1.39"_s, u".29"_s};
    }
    void followsTheReport()
    {
        QFETCH(QString, year);
        QFETCH(QString, quarter);
        QFETCH(QString, classText);
        QFETCH(QString, button);
        QFETCH(int, rows);
        QFETCH(QStringList, firstRow);

        // The interface is fetched once and kept over all the runs below, so it must stay valid
        // and answer for whichever report is current.
        QAccessibleTableInterface *cells = tableInterface()->tableInterface();
        QCOMPARE(cells->rowCount(), 0);
        QCOMPARE(cells->columnCount(), 0);
        QCOMPARE(tableInterface()->text(QAccessible::Description), u"Нет отчёта: введите данные и нажмите ВВОД"_s);

        // Starting from a filled table makes the rows that expect 0 meaningful, since a window
        // without a report has 0 rows already.
        workedClass();
        QCOMPARE(cells->rowCount(), 10);
        // The id is kept instead of the pointer, because the cell is expected to be gone later and
        // only an id can still be looked up then.
        const QAccessible::Id earlier = QAccessible::uniqueId(cells->cellAt(0, 0));
        MessageBoxCatcher boxes;
        setText("Combo6", year);
        setText("Combo2", quarter);
        if (!classText.isEmpty())
            pickClass(classText);
        if (!button.isEmpty())
            click(button.toLatin1().constData());
        QCOMPARE(cells->rowCount(), rows);
        // The one data row with a filled table is the teacher report, which has 7 columns. A row
        // for another kind of report would need its own column count.
        QCOMPARE(cells->columnCount(), rows == 0 ? 0 : 7);
        if (rows > 0) {
            QCOMPARE(cellNames(cells).first(), firstRow);
            QCOMPARE(cells->columnDescription(0), u"Учитель: Петрова"_s);
        }
        // The cells of the earlier table are gone with it.
        QVERIFY(!QAccessible::accessibleInterface(earlier));
    }

    void keysMoveTheFocusedCell()
    {
        // This replaces m_window, so it must run before any widget or interface is looked up.
        longClass();
        m_window->activateWindow();
        // Keyboard focus exists only in an active window, so the key presses below wait for the
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto *widget = m_window->findChild<QWidget *>(u"ResultTable"_s);
        // Tab goes from Выход to the table.
        m_window->findChild<QWidget *>(u"Command2"_s)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), widget);

        QAccessibleInterface *table = tableInterface();
        QAccessibleTableInterface *cells = table->tableInterface();
        // The focus enters the table at its first cell. Down and Right then lead to (1, 1), and
        // End goes to the last column, 10, of the same row.
        QCOMPARE(table->focusChild(), cells->cellAt(0, 0));
        QVERIFY(cells->cellAt(0, 0)->state().focused);
        QTest::keyClick(widget, Qt::Key_Down);
        QTest::keyClick(widget, Qt::Key_Right);
        QCOMPARE(table->focusChild(), cells->cellAt(1, 1));
        QVERIFY(!cells->cellAt(0, 0)->state().focused);
        QTest::keyClick(widget, Qt::Key_End);
        QCOMPARE(table->focusChild(), cells->cellAt(1, 10));

        // The last row scrolls into view, and back.
        auto *scroll = m_window->findChild<QScrollBar *>(u"GridScroll"_s);
        QVERIFY(scroll->isVisible());
        // The 35 pupils take rows 0 to 34 and the class row is row 35. A cell scrolled out of view
        // stays in the table but reports itself invisible.
        QVERIFY(cells->cellAt(35, 0)->state().invisible);
        QTest::keyClick(widget, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(table->focusChild(), cells->cellAt(35, 10));
        QVERIFY(scroll->value() > 0);
        QVERIFY(!cells->cellAt(35, 10)->state().invisible);
        QVERIFY(cells->cellAt(0, 10)->state().invisible);
        QTest::keyClick(widget, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(table->focusChild(), cells->cellAt(0, 0));
        QCOMPARE(scroll->value(), 0);

        // The menu key opens the grid's menu at the current cell.
        QPoint menuAt;
        // The timer is armed before the event is sent, since menuAt is compared right after
        // sendEvent() returns: the menu must be found and closed while that call is still running.
        // If no menu opens, menuAt stays null.
        QTimer::singleShot(50, this, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                menuAt = menu->pos();
                menu->close();
            }
        });
        // The platform turns the key into this event.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(widget, &menuKey);
        // The event carried null points, so this position can only come from the current cell,
        // which Ctrl+Home set back to (0, 0).
        QCOMPARE(menuAt, cells->cellAt(0, 0)->rect().center());

        // Without the focus no cell is focused.
        QTest::keyClick(widget, Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(!table->focusChild());
        QVERIFY(!cells->cellAt(0, 0)->state().focused);
    }

    // A combo box is named by its caption and gives its text as its value;
    // the class list's item is focused only while the list is.
    void boxesAreNamedByTheirCaptions()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QAccessibleInterface *year =
            QAccessible::queryAccessibleInterface(m_window->findChild<QComboBox *>(u"Combo6"_s));
        QCOMPARE(year->role(), QAccessible::ComboBox);
        QCOMPARE(year->text(QAccessible::Name), u"Уч. год"_s);
        QCOMPARE(year->text(QAccessible::Value), u"2010-2011"_s);
        QCOMPARE(year->childCount(), 2);
        QCOMPARE(year->child(1)->role(), QAccessible::EditableText);

        MessageBoxCatcher boxes;
        auto *classes = m_window->findChild<QListWidget *>(u"List2"_s);
        classes->setFocus(Qt::TabFocusReason);
        pickClass(u"7"_s);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(classes);
        QCOMPARE(list->text(QAccessible::Name), u"Класс"_s);
        // Reads the states anew at each call, so it serves before and after each focus change.
        // Returning all focused names also shows that no second item claims the focus.
        const auto focusedItems = [list] {
            QStringList names;
            for (int i = 0; i < list->childCount(); ++i) {
                if (list->child(i)->state().focused)
                    names.append(list->child(i)->text(QAccessible::Name));
            }
            return names;
        };
        QCOMPARE(focusedItems(), QStringList{u"7"_s});
        QTest::keyClick(classes, Qt::Key_Tab);
        QCOMPARE(focusedItems(), QStringList());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), classes);
        QCOMPARE(focusedItems(), QStringList{u"7"_s});
        // Moving the focus away and back must leave the selection alone: only the focused state
        // follows the focus.
        QCOMPARE(classes->selectedItems().value(0)->text(), u"7"_s);
        QCOMPARE(boxes.take(), QStringList());
    }

    void descriptionSaysWhatTheTableHolds()
    {
        workedClass();
        // A copy is changed, so the window keeps its own class report.
        monitor::MadeReport made = *m_window->madeReport();
        // A default-built report is enough, because the expected values come from the selection.
        // Class, quarter and hours are still in the selection, yet a teacher report's description
        // leaves them out.
        made.value = monitor::TeacherReport{};
        made.selection.year = u"Общий"_s;
        const monitor::ShownReport teacher = monitor::shownReport(made);
        QCOMPARE(monitor::gridTable(teacher).description,
                 u"Данные по учителю. Учебный год: Общий; Учитель: Петрова; Предмет: Алгебра; Уровень: Базовый; "
                 u"Категория предмета: 1"_s);
    }

private:
    QAccessibleInterface *tableInterface() const
    {
        return QAccessible::queryAccessibleInterface(m_window->findChild<QWidget *>(u"ResultTable"_s));
    }
    // Enters year, quarter and hours, picks class 7 and runs the report. It insists on a shown
    // report and on no message box, so the tests that call it start from a known state.
    void workedClass()
    {
        setText("Combo6", u"2010-2011"_s);
        setText("Combo2", u"1"_s);
        setText("Combo3", u"2"_s);
        MessageBoxCatcher boxes;
        pickClass(u"7"_s);
        click("Command1");
        QVERIFY(m_window->shownReport());
        QCOMPARE(boxes.take(), QStringList());
    }
    // 35 pupils: more than the grid shows at once.
    void longClass()
    {
        QString list = u"|2010-2011;07"_s;
        QString sheet = u"2010-2011|Петрова|Алгебра|"_s;
        for (int i = 1; i <= 35; ++i) {
            // The list already opens with the class code, so the first pupil adds only the number:
            // ";0701Ученик 1," and then "0702Ученик 2,". Two digits with a zero fill keep every
            // number the same width.
            list +=
                (i == 1 ? QString() : u"07"_s) + QStringLiteral("%1Ученик %2,").arg(i, 2, 10, QLatin1Char('0')).arg(i);
            sheet += QStringLiteral("1\\07%1545\r").arg(i, 2, 10, QLatin1Char('0'));
        }
        // The window opened by init() goes first, then a new one opens on these texts. Their year,
        // class and quarter match what workedClass() enters.
        m_window.reset();
        openWindow(list + u"|\r\n"_s, sheet + u"окончание|\r\n"_s);
        workedClass();
    }
};

// Widgets need a full QApplication, which this main creates; initTestCase() then sets it up
// through qApp.
QTEST_MAIN(TestResultTable)
#include "test_resulttable.moc"
