/*
 * Opens a real monitor window on small class lists and grade books written as string literals,
 * then checks its layout, captions, lists, warnings, scrolling and painted signature. Before each
 * test a fresh window is opened and set to 2010-2011, and tests that need other data open a second
 * one over it. Widgets are found by object name, driven by pointer, keys or direct setters, and
 * read back through their captions and the window's selection(). A MessageBoxCatcher has to be in
 * place before the action whose message boxes a test wants to count. Pictures saved along the way
 * are for people to look at and are not compared.
 */
#include "common/appsetup.h"
#include "common/captionlabel.h"
#include "common/signatureline.h"
#include "monitor/grid/gridcolumns.h"
#include "monitor/monitorwindow.h"
#include "store/codepage1251.h"
#include "tests/support/messageboxes.h"
#include "tests/support/monitorfixture.h"
#include "tests/support/testfiles.h"
#include "tests/support/typing.h"
#include "tests/support/uifaces.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using common::CaptionLabel;

namespace {

// Gives a widget's rectangle in window coordinates. pos() alone is relative to the direct parent,
// so controls inside a group box could not be compared with the same table as the others.
QRect placeInWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

} // namespace

// Qt Test runs the private slots as tests, and treats initTestCase, init, cleanup and names ending
// in _data specially, so a plain helper must not be added under this slots section. The fixture
// base supplies m_window, m_dir and helpers such as click() and caption().
class TestMonitorWindow final : public QObject, private MonitorFixture
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, ahead of the first init(), so the application-wide setup is done before any
    // window is built.
    void initTestCase() { common::setupApplication(*qApp); }

    // The window opens on the latest year, 2011-2012; the tests work in 2010-2011.
    void init()
    {
        // Three sheets that differ in year, teacher and subject, so a test can tell which year a
        // list was filled from. The backslash must stay doubled: a single one before 0501545 would
        // make the compiler read \050 as an octal escape. A lone \r breaks lines inside a sheet,
        // while \r\n ends the record.
        openWindow(u"|2010-2011;0701Орлова Анна,0702Белов Илья,|\r\n",
                   u"2010-2011|Петрова|Алгебра|1\\0501545\rокончание|\r\n"
                   u"2010-2011|Сидоров|История|1\\0501545\rокончание|\r\n"
                   u"2011-2012|Другой|Химия|1\\0501545\rокончание|\r\n");
        // A failed check inside openWindow() returns only from that helper, not from init().
        // Without this test chooseYear() could go on to work with a window that was never opened.
        if (!QTest::currentTestFailed())
            chooseYear(QStringLiteral("2010-2011"));
    }
    // Destroys the window after every test function and every data row, so picks and captions
    // cannot leak into the next one.
    void cleanup() { m_window.reset(); }

    // One row for each control: exact class, rectangle in the window, and font. An empty family
    // switches off all the font checks in controls().
    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("place"); // in the window
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<bool>("bold");
        const QString ms = kSansSerifFamily;
        const QString georgia = QStringLiteral("Georgia");
        // clang-format off
        QTest::newRow("Frame1") << "Frame1" << "QGroupBox"   << QRect(64, 64, 977, 81)  << ms        << 9.75 << true;
        QTest::newRow("Combo6") << "Combo6" << "QComboBox"   << QRect(72, 96, 121, 28)  << ms        << 12.0 << true;
        QTest::newRow("Combo8") << "Combo8" << "QComboBox"   << QRect(208, 96, 153, 24) << ms        << 9.75 << true;
        QTest::newRow("Combo7") << "Combo7" << "QComboBox"   << QRect(368, 96, 153, 24) << ms        << 9.75 << true;
        QTest::newRow("List2")  << "List2"  << "QListWidget" << QRect(536, 96, 49, 24)  << ms        << 12.0 << true;
        QTest::newRow("Combo2") << "Combo2" << "QComboBox"   << QRect(608, 96, 49, 28)  << ms        << 12.0 << true;
        QTest::newRow("Combo3") << "Combo3" << "QComboBox"   << QRect(696, 96, 57, 28)  << ms        << 12.0 << true;
        QTest::newRow("Combo4") << "Combo4" << "QComboBox"   << QRect(776, 96, 105, 24) << ms        << 9.75 << true;
        QTest::newRow("Combo5") << "Combo5" << "QComboBox"   << QRect(920, 96, 81, 28)  << ms        << 12.0 << true;
        // The frame has no font to check: the empty family makes controls() skip size and weight
        // too, so 0.0 and false are only fillers.
        QTest::newRow("Frame6") << "Frame6" << "QFrame"      << QRect(8, 184, 689, 417) << QString() << 0.0  << false;
        // clang-format on
        const struct
        {
            // Header and body are the two labels of one grid column. They share left edge and
            // width, which is why one entry yields two rows.
            const char *header;
            const char *body;
            // Counted from the left edge of Frame6 for the first seven entries and from the window
            // for the last four; the loop below evens this out.
            int x;
            int width;
            // Family and size belong to the header only. The bodies are all expected in the sans
            // serif family at 9.75 points.
            QString family;
            qreal size;
        } columns[] = {
            {"Label3", "Label2", 0, 177, ms, 12},          {"Label4", "Label15", 176, 89, ms, 12},
            {"Label5", "Label16", 264, 81, georgia, 8.25}, {"Label6", "Label17", 344, 81, ms, 9.75},
            {"Label7", "Label18", 424, 81, ms, 9.75},      {"Label8", "Label19", 504, 89, ms, 9.75},
            {"Label9", "Label20", 592, 97, ms, 9.75},      {"Label12", "Label21", 696, 97, ms, 8.25},
            {"Label13", "Label22", 792, 97, ms, 8.25},     {"Label14", "Label10", 888, 89, ms, 8.25},
            {"Label23", "Label11", 976, 121, georgia, 9},
        };
        // The bound is written out, so it has to change together with the number of entries in
        // columns.
        for (int i = 0; i < 11; ++i) {
            // Adds the frame's left edge, 8, where x is relative to it. Label9 gives 8 + 592 = 600
            // and, 97 wide, ends on pixel 696, the very pixel where Label12 starts: neighbouring
            // columns share one pixel of border. A new column must keep this overlap.
            const int left = i < 7 ? 8 + columns[i].x : columns[i].x;
            // Headers cover rows 184 to 240 and bodies start at 240, so the two share a pixel row
            // just as the columns do.
            QTest::newRow(columns[i].header)
                << columns[i].header << "common::CaptionLabel" << QRect(left, 184, columns[i].width, 57)
                << columns[i].family << columns[i].size << true;
            QTest::newRow(columns[i].body) << columns[i].body << "common::CaptionLabel"
                                           << QRect(left, 240, columns[i].width, 361) << ms << 9.75 << true;
        }
        // clang-format off
        QTest::newRow("Label1")   << "Label1"   << "common::CaptionLabel" << QRect(64, 616, 177, 113) << "Tahoma" << 12.0 << true;
        QTest::newRow("Frame2")   << "Frame2"   << "QGroupBox"            << QRect(472, 632, 161, 73) << ms       << 9.75 << true;
        QTest::newRow("Command1") << "Command1" << "QPushButton"          << QRect(512, 656, 73, 41)  << ms       << 8.25 << false;
        QTest::newRow("Frame5")   << "Frame5"   << "QGroupBox"            << QRect(712, 632, 161, 73) << ms       << 9.75 << true;
        QTest::newRow("Command3") << "Command3" << "QPushButton"          << QRect(768, 656, 57, 33)  << ms       << 8.25 << false;
        QTest::newRow("Command2") << "Command2" << "QPushButton"          << QRect(976, 656, 97, 33)  << ms       << 9.75 << true;
        // clang-format on
    }
    // Checks one control against its row. The order matters: the pointer is verified before
    // anything is read through it.
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QRect, place);
        QFETCH(QString, family);
        QFETCH(qreal, size);
        QFETCH(bool, bold);
        auto *widget = m_window->findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        // className() names the exact class, so a control swapped for a Q_OBJECT subclass fails
        // here even though findChild() would still find it.
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
        QCOMPARE(placeInWindow(widget), place);
        // isVisible() is true only when all the parents are shown as well, so a control in a
        // hidden frame fails too.
        QVERIFY(widget->isVisible());
        // right() and bottom() are the last pixel inside the rectangle, x + width - 1, hence the
        // strict comparison: a control may touch the window's edge but not cross it.
        QVERIFY(placeInWindow(widget).right() < m_window->width()
                && placeInWindow(widget).bottom() < m_window->height());
        if (!family.isEmpty()) {
            QCOMPARE(widget->font().family(), family);
            QCOMPARE(widget->font().pointSizeF(), size);
            QCOMPARE(widget->font().bold(), bold);
        }
    }

    void window()
    {
        QCOMPARE(m_window->objectName(), QStringLiteral("Form1"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Мониторинг знаний учащихся"));
        // frameGeometry() includes the window system's frame where there is one, so this fixes the
        // outer size, whereas controls() measures against the inner width and height.
        QCOMPARE(m_window->frameGeometry().size(), QSize(1109, 784));
        QCOMPARE(m_window->palette().color(QPalette::Window), QColor(0, 192, 192));
    }

    // Captions are compared to the letter, with their runs of spaces, because the spaces steer the
    // line breaks tested further down. An invalid QColor means that the background is not checked.
    void captionsAndColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("background");
        // Stored as int, since Qt Test requires the streamed value to have exactly the column's
        // type. This is why the rows with combined alignment flags are cast with int().
        QTest::addColumn<int>("alignment");
        const QColor cyan(128, 255, 255), pale(192, 255, 255), green(192, 255, 192);
        const int centre = Qt::AlignHCenter | Qt::AlignTop;
        // clang-format off
        QTest::newRow("Label3")
            << "Label3"  << QString()                     << green    << centre;
        QTest::newRow("Label4")
            << "Label4"  << "Рейтинг (%)"                 << cyan     << centre;
        QTest::newRow("Label5")
            << "Label5"  << "Рейтинг учебных достижений " << pale     << centre;
        QTest::newRow("Label6")
            << "Label6"  << "Процент успев."              << cyan     << centre;
        QTest::newRow("Label7")
            << "Label7"  << "Процент качества знаний"     << pale     << centre;
        QTest::newRow("Label8")
            << "Label8"  << "Процент пропусков занятий"   << cyan     << centre;
        QTest::newRow("Label9")
            << "Label9"  << "Процент активности"          << pale     << centre;
        QTest::newRow("Label12")
            << "Label12" << "Степень     обученности учащихся" << pale << centre;
        QTest::newRow("Label13")
            << "Label13" << "Дисперсия стабильности успеваемости" << cyan << int(Qt::AlignLeft | Qt::AlignTop);
        QTest::newRow("Label14")
            << "Label14" << "                       Коэффиц. вариации" << pale << centre;
        QTest::newRow("Label23")
            << "Label23" << "    Рекомендуемая оценка "   << cyan     << centre;
        QTest::newRow("Label2")
            << "Label2"  << QString()                     << green    << int(Qt::AlignRight | Qt::AlignTop);
        // The default QColor() is invalid and leaves this label's background unchecked; caption,
        // alignment and frame are still compared.
        QTest::newRow("Label11")
            << "Label11" << QString()                     << QColor() << int(Qt::AlignLeft | Qt::AlignTop);
        QTest::newRow("Label1")
            << "Label1"  << "Введите все необходимые данные и нажмите            кнопку           ВВОД" << QColor(192, 192, 255) << centre;
        // clang-format on
    }
    void captionsAndColours()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QColor, background);
        QFETCH(int, alignment);
        // Asking for CaptionLabel rather than QWidget gives null when a widget of that name has
        // another class, which the next check then reports.
        auto *label = m_window->findChild<CaptionLabel *>(name);
        QVERIFY(label);
        QCOMPARE(label->caption(), caption);
        if (background.isValid())
            QCOMPARE(label->palette().color(QPalette::Window), background);
        QCOMPARE(int(label->alignment()), alignment);
        QCOMPARE(label->frameShape(), QFrame::Box);
        // The two grid bodies in this table are left out of the blue text rule; the headers and
        // the prompt in Label1 must follow it.
        if (name != u"Label2" && name != u"Label11")
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }

    // Looks at the lines as they are laid out, not at the caption, so a change of font, label
    // width or wrapping shows up here even when the texts stay the same.
    void headerLinesBreakWhereTheSpacesSay()
    {
        const auto lines = [this](const char *name) {
            return m_window->findChild<CaptionLabel *>(QLatin1String(name))->shownLines();
        };
        QCOMPARE(lines("Label12"), QStringList({"Степень", "обученности", "учащихся"}));
        // The caption starts with a long run of spaces, which takes up a first line of its own.
        // mid(1) skips it and compares the words after it.
        QCOMPARE(lines("Label14").mid(1), QStringList({"Коэффиц.", "вариации"}));
        // Only the end of the last line is fixed, so the words before it may wrap differently
        // without failing the test.
        QCOMPARE(lines("Label1").last().trimmed().right(4), QStringLiteral("ВВОД"));
        for (const char *name :
             {"Label4", "Label5", "Label6", "Label7", "Label8", "Label9", "Label12", "Label13", "Label14", "Label23"}) {
            auto *label = m_window->findChild<CaptionLabel *>(QLatin1String(name));
            // The wrapped header has to fit in height, or its last line would be cut off.
            QVERIFY2(label->contentHeight() <= label->contentsRect().height(), name);
            // Lines are trimmed before measuring: spaces may hang over the edge unseen, but no
            // letter may.
            for (const QString &line : label->shownLines())
                QVERIFY2(label->fontMetrics().horizontalAdvance(line.trimmed()) <= label->contentsRect().width(), name);
        }
    }

    // Opened on a book whose latest year is 2010-2011.
    void startupLists()
    {
        // Replaces the window from init(). The third sheet comes last in the book but belongs to
        // an earlier year, so picking the year by position instead of by value would open on
        // 2009-2010.
        openWindow(u"|2010-2011;0701Орлова Анна,0702Белов Илья,|\r\n",
                   u"2010-2011|Петрова|Алгебра|1\\0501545\rокончание|\r\n"
                   u"2010-2011|Сидоров|История|1\\0501545\rокончание|\r\n"
                   u"2009-2010|Другой|Химия|1\\0501545\rокончание|\r\n");
        auto *teacher = m_window->findChild<QComboBox *>(QStringLiteral("Combo8"));
        auto *subject = m_window->findChild<QComboBox *>(QStringLiteral("Combo7"));
        // Two of the three sheets are from the opening year, and the teacher of 2009-2010 must not
        // be listed.
        QCOMPARE(teacher->count(), 2);
        QCOMPARE(teacher->itemText(0), QStringLiteral("Петрова"));
        // The boxes start on the last sheet of the year, not on the first entry of the list.
        QCOMPARE(teacher->currentText(), QStringLiteral("Сидоров"));
        QCOMPARE(subject->currentText(), QStringLiteral("История"));
        auto *year = m_window->findChild<QComboBox *>(QStringLiteral("Combo6"));
        QCOMPARE(year->currentText(), QStringLiteral("2010-2011"));
        QCOMPARE(year->count(), 5); // 2009-2010 after the first years
        auto *classes = m_window->findChild<QListWidget *>(QStringLiteral("List2"));
        QStringList items;
        for (int i = 0; i < classes->count(); ++i)
            items.append(classes->item(i)->text());
        QCOMPARE(items, QStringList({"5", "6", "7", "8", "9", "10", "11"}));
        // The class list is filled but nothing is picked, and selection() has to report that as an
        // empty text rather than as the first or current row.
        QVERIFY(classes->selectedItems().isEmpty());
        QCOMPARE(m_window->selection().classText, QString());
        const monitor::Selection s = m_window->selection();
        QCOMPARE(s.quarter, QStringLiteral("1"));
        QCOMPARE(s.hours, QStringLiteral("3"));
        QCOMPARE(s.level, QStringLiteral("Базовый"));
        QCOMPARE(s.category, QStringLiteral("1"));
    }

    // The years of the files and of the day, "Общий" last; a year picked
    // fills the teacher and subject lists from its sheets, and "Общий" from
    // every sheet, the typed texts kept.
    void yearPick_data()
    {
        // Years to pick one after another in the same window; the expected lists describe the
        // state after the last pick.
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QStringList>("teachers");
        QTest::addColumn<QStringList>("subjects");
        QTest::newRow("2013-2014") << QStringList{"2013-2014"} << QStringList{"Кузнецова"} << QStringList{"Физика"};
        // This year is offered because of the date given to openWindow(), not because of a sheet,
        // so both lists must end up empty instead of keeping the previous year's entries.
        QTest::newRow("a year without sheets") << QStringList{"2026-2027"} << QStringList() << QStringList();
        // Names follow the order of the sheets and appear once each: the teacher with two sheets
        // is listed only at her first one, ahead of the two others.
        QTest::newRow("Общий") << QStringList{"Общий"} << QStringList{"Петрова", "Кузнецова", "Сидоров"}
                               << QStringList{"Алгебра", "Физика", "История", "Химия"};
        // The first pick brings in two teachers and the second returns to the opening year. One
        // name at the end proves that the lists are replaced, not added to.
        QTest::newRow("there and back") << QStringList{"2010-2011", "2024-2025"} << QStringList{"Петрова"}
                                        << QStringList{"Химия"};
    }
    void yearPick()
    {
        QFETCH(QStringList, picked);
        QFETCH(QStringList, teachers);
        QFETCH(QStringList, subjects);
        // Sheets of one year are deliberately not next to each other. The fixed date keeps the
        // expected list of years the same on whatever day the test runs.
        openWindow(u"|2010-2011;0501Аа,|\r\n|2024-2025;0701Бб,|\r\n",
                   u"2010-2011|Петрова|Алгебра|1\\0501545\rокончание|\r\n"
                   u"2013-2014|Кузнецова|Физика|1\\0501545\rокончание|\r\n"
                   u"2010-2011|Сидоров|История|1\\0501545\rокончание|\r\n"
                   u"2024-2025|Петрова|Химия|1\\0701545\rокончание|\r\n",
                   QDate(2026, 12, 22));
        auto *year = m_window->findChild<QComboBox *>(QStringLiteral("Combo6"));
        auto *teacher = m_window->findChild<QComboBox *>(QStringLiteral("Combo8"));
        auto *subject = m_window->findChild<QComboBox *>(QStringLiteral("Combo7"));
        const auto items = [](QComboBox *combo) {
            QStringList texts;
            for (int i = 0; i < combo->count(); ++i)
                texts.append(combo->itemText(i));
            return texts;
        };
        // 2011-2012 and 2012-2013 are offered without any sheet, and the last two years come from
        // the fixed date. 2025-2026 is missing, so the gap between the data and the day is not
        // filled.
        QCOMPARE(items(year),
                 (QStringList{"2010-2011", "2011-2012", "2012-2013", "2013-2014", "2024-2025", "2026-2027", "2027-2028",
                              "Общий"}));
        // The window opens on the latest year with data, not on the year of the given date.
        QCOMPARE(year->currentText(), QStringLiteral("2024-2025"));
        QCOMPARE(items(teacher), (QStringList{"Петрова"}));
        QCOMPARE(subject->currentText(), QStringLiteral("Химия"));

        MessageBoxCatcher boxes;
        // The typed text is only the beginning of a listed name, so a refill that completes it, or
        // jumps to a matching entry, would be noticed.
        teacher->lineEdit()->clear();
        typeText(teacher->lineEdit(), QStringLiteral("Кузн"));
        for (const QString &next : picked) {
            // Picked from the open list with the pointer, as a user picks it.
            year->showPopup();
            auto *popup = year->view();
            // The popup opens and closes through the event loop, so its state is polled. Row
            // rectangles are of use only once it is laid out on screen.
            QTRY_VERIFY(popup->isVisible());
            const QModelIndex index = popup->model()->index(year->findText(next), 0);
            // Must come before visualRect(): a row scrolled out of view has a rectangle outside
            // the viewport, and the click would miss it.
            popup->scrollTo(index);
            QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(index).center());
            QTRY_VERIFY(!popup->isVisible());
            QCOMPARE(year->currentText(), next);
        }
        QCOMPARE(items(teacher), teachers);
        QCOMPARE(items(subject), subjects);
        // Neither box may lose its text, even where the new lists no longer contain it, as in the
        // row without sheets.
        QCOMPARE(teacher->currentText(), QStringLiteral("Кузн"));
        QCOMPARE(subject->currentText(), QStringLiteral("Химия"));
        QCOMPARE(boxes.take(), QStringList());
        // Picking years must neither add nor drop any; these are the eight entries compared above.
        QCOMPARE(items(year).size(), 8);
    }

    // A teacher of a later year, picked from the list, has a teacher report.
    void laterTeacherReport()
    {
        // The class list text is empty here, so the test also shows that a teacher report does not
        // need one.
        openWindow(u"",
                   u"2013-2014|Кузнецова|Физика|1\\05015432\rокончание|\r\n"
                   u"2024-2025|Петрова|Химия|1\\0501545\rокончание|\r\n",
                   QDate(2026, 12, 22));
        auto *year = m_window->findChild<QComboBox *>(QStringLiteral("Combo6"));
        QCOMPARE(year->currentText(), QStringLiteral("2024-2025"));
        year->setFocus();
        // On a closed combo box the Up key steps to the entry before, and the year listed before
        // 2024-2025 is 2013-2014, as no dated or filler year falls between them.
        QTest::keyClick(year, Qt::Key_Up);
        QCOMPARE(year->currentText(), QStringLiteral("2013-2014"));
        auto *teacher = m_window->findChild<QComboBox *>(QStringLiteral("Combo8"));
        QCOMPARE(teacher->count(), 1);
        // A change of year keeps the texts already in the boxes, so teacher and subject have to be
        // picked again from the refilled lists.
        teacher->setCurrentIndex(0);
        m_window->findChild<QComboBox *>(QStringLiteral("Combo7"))->setCurrentIndex(0);
        click("Command3");
        QCOMPARE(caption("Label2"), QStringLiteral("2013-2014\r"));
        QCOMPARE(caption("Label15"), QStringLiteral(" 3.5\r"));
    }

    // The typed name is a listed one without its last letter. Inline completion, on by default in
    // an editable combo box, would turn it into the longer name, and the default insert policy
    // would add it as a new entry on Return. Neither may happen.
    void typedTextIsTheTextRead()
    {
        auto *teacher = m_window->findChild<QComboBox *>(QStringLiteral("Combo8"));
        teacher->addItem(QStringLiteral("Иванова"));
        // Counted after the entry is added, so that only an insertion caused by Return can change
        // the number.
        const int items = teacher->count();
        teacher->lineEdit()->clear();
        typeText(teacher->lineEdit(), QStringLiteral("Иванов"));
        QTest::keyClick(teacher->lineEdit(), Qt::Key_Return);
        QCOMPARE(teacher->currentText(), QStringLiteral("Иванов"));
        QCOMPARE(teacher->count(), items);
    }

    // The chosen year has a class list for 07 only, so picking class 8 must clear the grid and
    // bring up one warning.
    void classPickWithoutListClearsGridAndWarns()
    {
        MessageBoxCatcher boxes;
        // A fresh grid is already empty, so text is put in first; otherwise the check for clearing
        // would pass without anything being cleared.
        m_window->findChild<CaptionLabel *>(QStringLiteral("Label15"))->setCaption(QStringLiteral(" 16\r"));
        m_window->findChild<CaptionLabel *>(QStringLiteral("Label3"))->setCaption(QStringLiteral("x"));
        auto *classes = m_window->findChild<QListWidget *>(QStringLiteral("List2"));
        // The list box is too low to show all the classes, and a click reaches only a row that is
        // in view. Row 3 is class 8, because the list starts at 5.
        classes->scrollToItem(classes->item(3));
        QTest::mouseClick(classes->viewport(), Qt::LeftButton, {}, classes->visualItemRect(classes->item(3)).center());
        QCOMPARE(boxes.take(), QStringList({QStringLiteral("Используйте переключатель {Класс}")}));
        QCOMPARE(boxes.oddBoxes(), QStringList());
        QCOMPARE(m_window->findChild<CaptionLabel *>(QStringLiteral("Label15"))->caption(), QString());
        QCOMPARE(m_window->findChild<CaptionLabel *>(QStringLiteral("Label3"))->caption(), QString());
        // Clearing empties the bodies and the Label3 header, but the fixed column headings have to
        // stay.
        QCOMPARE(m_window->findChild<CaptionLabel *>(QStringLiteral("Label4"))->caption(),
                 QStringLiteral("Рейтинг (%)"));
        // The warning does not take back the pick: the class remains chosen.
        QCOMPARE(m_window->selection().classText, QStringLiteral("8"));
    }

    void classPickWithListChangesNothing()
    {
        MessageBoxCatcher boxes;
        m_window->findChild<CaptionLabel *>(QStringLiteral("Label15"))->setCaption(QStringLiteral(" 16\r"));
        auto *classes = m_window->findChild<QListWidget *>(QStringLiteral("List2"));
        classes->setFocus();
        classes->setCurrentRow(2); // "7", as the keyboard would
        // Gives a check that runs later from the event loop time to happen. Without the wait, an
        // empty box list could just mean that it had not run yet.
        QTest::qWait(50);
        QVERIFY(boxes.take().isEmpty());
        QCOMPARE(m_window->findChild<CaptionLabel *>(QStringLiteral("Label15"))->caption(), QStringLiteral(" 16\r"));
        // The tooltip shows the names from the class list, one on each line, without the digits
        // that precede them there.
        QCOMPARE(classes->toolTip(), QStringLiteral("Орлова Анна\nБелов Илья"));
    }

    // Puts a directory where the class list file was. Opening it as a file fails for any user,
    // while removing read permission would not stop a privileged one.
    void unreadableClassListNamesTheFile()
    {
        MessageBoxCatcher boxes;
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("spisok.txt.d")));
        QFile::remove(m_dir->filePath(QStringLiteral("spisok.txt")));
        QVERIFY(QDir(m_dir->path()).rename(QStringLiteral("spisok.txt.d"), QStringLiteral("spisok.txt")));
        // Called directly, so no class has to be clicked first; the one message must name the file
        // that could not be read.
        m_window->checkClassPick();
        const QStringList texts = boxes.take();
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts.first().contains(QStringLiteral("spisok.txt")));
    }

    // Every body receives the same 32 lines, and a single scroll bar has to move them all together
    // while the headers stay still.
    void longReportScrollsAsOne()
    {
        // 30 pupils, an empty line and the class row: more than the bodies hold.
        QString column;
        for (int i = 1; i <= 30; ++i)
            column += QStringLiteral(" %1\r").arg(i);
        // The leading \r ends an empty line, which separates the pupils from the class row.
        column += QStringLiteral("\r 17.66\r");
        monitor::GridChange change;
        for (const monitor::GridColumnLayout &c : monitor::kGridColumns)
            change.setBody(c.column, column);
        m_window->applyChange(change);
        auto *scroll = m_window->findChild<QScrollBar *>(QStringLiteral("GridScroll"));
        QVERIFY(scroll->isVisible());
        QVERIFY(scroll->maximum() > 0);
        scroll->setValue(scroll->maximum());
        // Goes through the same column table that filled the bodies, so a column added there is
        // covered here as well.
        for (const monitor::GridColumnLayout &c : monitor::kGridColumns)
            QCOMPARE(m_window->findChild<CaptionLabel *>(QString::fromUtf16(c.bodyLabel))->scrollOffset(),
                     scroll->maximum());
        QCOMPARE(m_window->findChild<CaptionLabel *>(QStringLiteral("Label4"))->scrollOffset(), 0);
        // The last line is in view at the bottom of every body.
        auto *body = m_window->findChild<CaptionLabel *>(QStringLiteral("Label15"));
        // At full scroll, what is left of the text must fit in the body. If 500 pixels of text
        // stood in a body of 360, the maximum would have to be at least 140, or the class row
        // could not be reached.
        QVERIFY(body->contentHeight() - scroll->maximum() <= body->contentsRect().height());
        m_window->grab().save(QDir::current().filePath(QStringLiteral("monitor-scrolled.png")));

        // A short report needs no scrolling and starts at the top.
        change.captions.clear();
        // The same change object is reused after its captions are cleared, so nothing of the long
        // report is applied again.
        for (const monitor::GridColumnLayout &c : monitor::kGridColumns)
            change.setBody(c.column, QStringLiteral(" 1\r"));
        m_window->applyChange(change);
        // The earlier scroll position was the maximum. It must fall back to 0 along with the bar's
        // disappearance, or the short report would be drawn out of view with no means to bring it
        // back.
        QVERIFY(!scroll->isVisible());
        QCOMPARE(body->scrollOffset(), 0);
    }

    // The summary first offers the latest year and its latest period with
    // sheets; opened again after closing, the year and period picked.
    void summaryKeepsPicks()
    {
        // Looks the boxes up afresh on each call, because closing destroys the window and old
        // pointers would dangle. Without a summary window both pointers are null.
        const auto summaryBoxes = [this] {
            auto *window = m_window->findChild<QWidget *>(QStringLiteral("SummaryWindow"));
            return window ? std::pair(window->findChild<QComboBox *>(QStringLiteral("SummaryYear")),
                                      window->findChild<QComboBox *>(QStringLiteral("SummaryPeriod")))
                          : std::pair<QComboBox *, QComboBox *>();
        };
        m_window->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
        auto [year, period] = summaryBoxes();
        QVERIFY(year && period);
        // The main window stands on 2010-2011 at this point, so the summary's first offer does not
        // come from the year picked there.
        QCOMPARE(year->currentText(), u"2011-2012"_s);
        QCOMPARE(period->currentIndex(), 0);
        year->setCurrentIndex(year->findText(u"2010-2011"_s));
        period->setCurrentIndex(2);
        year->window()->close();
        // Deferred deletion normally waits for control to return to the event loop. Sending these
        // events by hand destroys the closed window now, and the next check confirms it, so the
        // second lookup cannot find the old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!summaryBoxes().first);

        m_window->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
        std::tie(year, period) = summaryBoxes();
        QVERIFY(year && period);
        QCOMPARE(year->currentText(), u"2010-2011"_s);
        QCOMPARE(period->currentIndex(), 2);
    }

    // Counts pixels instead of comparing pictures, since glyph shapes differ between font engines.
    // It requires that the signature is painted in both a light and a dark colour.
    void signatureLine()
    {
        const QImage image = m_window->grab().toImage();
        image.save(QDir::current().filePath(QStringLiteral("monitor-startup.png")));
        const QFontMetrics metrics(m_window->font());
        // boundingRect() is relative to the baseline, with its top above zero. Moving it down by 6
        // plus the ascent puts the top of the text about 6 pixels below the window's edge,
        // starting at x = 605.
        const QRect white = metrics.boundingRect(common::signatureText()).translated(605, 6 + metrics.ascent());
        int whitePixels = 0, greyPixels = 0;
        for (int y = 0; y < white.bottom() + 2; ++y) {
            for (int x = 598; x < white.right() + 2; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Glyphs are antialiased: count the pixels close to each colour.
                whitePixels += c.red() > 230 && c.green() > 230 && c.blue() > 230;
                // The window background (0, 192, 192) counts for neither colour: its red is too
                // low for white, and its green and blue are too high for dark. Only painted text
                // can raise the counts.
                greyPixels += c.red() < 90 && c.green() < 90 && c.blue() < 90;
            }
        }
        QVERIFY(whitePixels > 20);
        QVERIFY(greyPixels > 20);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMonitorWindow)
#include "test_monitorwindow.moc"
