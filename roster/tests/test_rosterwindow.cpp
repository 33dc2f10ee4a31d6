/*
 * These tests drive the real roster window, by mouse, keys and typed text, and then compare what
 * it shows with the bytes it left in the data folder. A row starts in an empty temporary folder,
 * builds a Form over it, fills in year, class and names, presses a button and reads spisok.txt
 * back. The message box catcher is shared by the whole run: it answers the questions and keeps the
 * texts of the boxes, so a test sets its answer before the action and takes the texts after it.
 * The order of building matters too: files a window should know from its start are written before
 * the Form is made.
 */
#include "roster/namesedit.h"
#include "roster/rosterwindow.h"

#include "common/appsetup.h"
#include "common/captionlabel.h"
#include "roster/tests/rosterform.h"
#include "store/folderstore.h"
#include "tests/support/eventloopclose.h"
#include "tests/support/messageboxes.h"
#include "tests/support/testfiles.h"
#include "tests/support/typing.h"
#include "tests/support/uifaces.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The worked record and its line end, as the 61 bytes on disk.
const QByteArray kWorkedBytes = QByteArray::fromHex(
    "7C323031312D323031323B30373031CEF0EBEEE2E020C0EDEDE02C30373032C1E5EBEEE220C8EBFCFF2C30373033C7E0E9F6E5E220CEEBE5E3"
    "2C7C0D0A");

// The names behind the worked record: typed for 2011-2012 and class 7 they must give exactly
// kWorkedBytes. The lines are parted by a bare LF, as toPlainText() gives them, while namesText()
// is compared with CR LF.
const QString kThree = QStringLiteral("Орлова Анна\nБелов Илья\nЗайцев Олег");

// A day of 2011-2012: its year and the next are among the first years, so
// the year box offers only those and the years of the files, whatever day
// the tests run on.
} // namespace

// Each private slot is a test of its own, and a slot ending in _data feeds rows to the slot of the
// same name. The two members are shared by all of them, so a slot must not rely on what an earlier
// one left.
class TestRosterWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test, so every window here is built on an
    // application already set up.
    void initTestCase() { common::setupApplication(*qApp); }
    // Called before every data row, not just every test function. A row therefore never meets a
    // list, journal or lock file written by the row before it, and "nothing was written" can be
    // checked by the file being absent.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    // Called after every row, also after one that failed. Dropping the QTemporaryDir deletes the
    // folder with all the row wrote, which is why the Form, a local of the test, has to be gone by
    // then.
    void cleanup()
    {
        // Checked for all tests in one place, so a single test need not ask about odd boxes
        // itself.
        QCOMPARE(m_warnings.oddBoxes(), QStringList());
        m_warnings.take();
        m_dir.reset();
    }

    // Places are relative to the parent widget, which is why Combo1 and Combo2 both stand at 8,
    // 24: each lies in a frame of its own. The caption is read according to the kind of the
    // widget, and for a label an empty one means that its text is not compared here.
    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<bool>("bold");
        const QString sans = kSansSerifFamily;
        const QString arial = QStringLiteral("Arial");
        QTest::newRow("Label1") << QStringLiteral("Label1") << QRect(176, 24, 393, 97) << QString() << sans << 13.5
                                << false;
        QTest::newRow("Frame1") << QStringLiteral("Frame1") << QRect(120, 208, 137, 65) << QStringLiteral("Учебный год")
                                << sans << 12.0 << true;
        // The school year of the tests' day.
        QTest::newRow("Combo1") << QStringLiteral("Combo1") << QRect(8, 24, 121, 32) << u"2011-2012"_s << sans << 13.5
                                << true;
        QTest::newRow("Frame2") << QStringLiteral("Frame2") << QRect(120, 368, 137, 65) << QStringLiteral("     Класс")
                                << sans << 12.0 << true;
        // The class box starts on its last item, 11, so a test that needs another class has to set
        // it.
        QTest::newRow("Combo2") << QStringLiteral("Combo2") << QRect(8, 24, 97, 32) << QStringLiteral("11") << sans
                                << 13.5 << true;
        QTest::newRow("Label2") << QStringLiteral("Label2") << QRect(328, 144, 193, 33)
                                << QStringLiteral("Список учащихся") << sans << 13.5 << false;
        QTest::newRow("NumberList") << QStringLiteral("NumberList") << QRect(304, 144, 25, 287) << QString() << arial
                                    << 9.75 << true;
        QTest::newRow("Text1") << QStringLiteral("Text1") << QRect(328, 176, 193, 257) << QString() << arial << 9.75
                               << true;
        QTest::newRow("Command1") << QStringLiteral("Command1") << QRect(560, 512, 89, 41) << QStringLiteral("ЗАПИСЬ")
                                  << sans << 8.25 << true;
        QTest::newRow("Command2") << QStringLiteral("Command2") << QRect(680, 512, 81, 41) << QStringLiteral("Выход")
                                  << sans << 9.75 << true;
        QTest::newRow("Command3") << QStringLiteral("Command3") << QRect(440, 512, 105, 41)
                                  << QStringLiteral("Исправить") << sans << 8.25 << true;
        QTest::newRow("Command6") << QStringLiteral("Command6") << QRect(120, 512, 137, 41)
                                  << QStringLiteral("Сохранить копию…") << sans << 8.25 << true;
        // The caption is left empty, so only the place and the font of the note are compared. When
        // the note is seen is the matter of the correction tests.
        QTest::newRow("CorrectionNote") << QStringLiteral("CorrectionNote") << QRect(304, 448, 457, 50) << QString()
                                        << sans << 9.75 << false;
    }
    // The window title and size are compared again in every row, since each row builds a window of
    // its own. A control that has been renamed or dropped fails at the null check, before it is
    // used.
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        QFETCH(QString, family);
        QFETCH(qreal, size);
        QFETCH(bool, bold);
        Form form(m_dir->path());
        QCOMPARE(form.window.objectName(), QStringLiteral("Form1"));
        QCOMPARE(form.window.windowTitle(), QStringLiteral("список"));
        QCOMPARE(form.window.frameGeometry().size(), QSize(783, 664));
        // findChild searches all levels, so the combo boxes inside the frames are found by name
        // just like the direct children.
        auto *widget = form.window.findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), place);
        QCOMPARE(widget->font().family(), family);
        QCOMPARE(widget->font().pointSizeF(), size);
        QCOMPARE(widget->font().bold(), bold);
        // At most one of the four casts below succeeds for a control, so the caption column is
        // compared with the text that kind of widget shows. For NumberList, Text1 and the like
        // none succeeds and the caption goes unused.
        if (auto *button = qobject_cast<QPushButton *>(widget))
            QCOMPARE(button->text(), caption);
        if (auto *frame = qobject_cast<QGroupBox *>(widget))
            QCOMPARE(frame->title(), caption);
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            QCOMPARE(combo->currentText(), caption);
        // The empty captions are skipped because these labels do have a text, or get one later;
        // Label1, for one, is compared in full in itemsAndColours().
        if (auto *label = qobject_cast<common::CaptionLabel *>(widget); label && !caption.isEmpty())
            QCOMPARE(label->caption(), caption);
    }

    // Covers what a table of places cannot: the items of the boxes, the rows of the number list,
    // the long caption and the colours.
    void itemsAndColours()
    {
        Form form(m_dir->path());
        auto items = [](QComboBox *combo) {
            QStringList texts;
            for (int i = 0; i < combo->count(); ++i)
                texts.append(combo->itemText(i));
            return texts;
        };
        // Three items are enough for the tests' day: its school year, 2011-2012, and the next,
        // 2012-2013, are already among the first years, and the folder has no files to add others.
        QCOMPARE(items(form.year()),
                 QStringList({QStringLiteral("2010-2011"), QStringLiteral("2011-2012"), QStringLiteral("2012-2013")}));
        QCOMPARE(items(form.classBox()),
                 QStringList({QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                              QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11")}));
        // Both boxes must take free text. Many tests below type a year or class that is not among
        // the items, such as "2011 - 2012" or "5А".
        QVERIFY(form.year()->isEditable());
        QVERIFY(form.classBox()->isEditable());
        auto *numbers = form.control<QListWidget>("NumberList");
        QStringList rows;
        for (int i = 0; i < numbers->count(); ++i)
            rows.append(numbers->item(i)->text());
        // Two heading rows come before the numbers, a blank one and the sign, so number n stands
        // in row n + 1. Numbers are padded to two places: 1 gives " 1" and 15 gives "15", which
        // makes 17 rows in all.
        QStringList expected{QString(), QStringLiteral(" №")};
        for (int n = 1; n <= 15; ++n)
            expected.append(QStringLiteral("%1").arg(n, 2));
        QCOMPARE(rows, expected);

        auto *label1 = form.control<common::CaptionLabel>("Label1");
        const QString caption = label1->caption();
        // The length adds up from the parts below: 38 characters, 33 spaces, 7 characters, 43
        // spaces and 34 characters make 155. A lost space would change the sum even where the
        // label looked the same.
        QCOMPARE(caption.size(), 155);
        QCOMPARE(caption,
                 QStringLiteral("Введите: учебный год, класс, заполните") + QString(33, QLatin1Char(' '))
                     + QStringLiteral("список.") + QString(43, QLatin1Char(' '))
                     + QStringLiteral("Проверьте поля и нажмите \"ЗАПИСЬ\"."));
        // Shown as three lines, each run of spaces breaking one.
        QStringList shown;
        // Trimmed, because the runs of spaces belong to the caption, and what is left of them at
        // the end of a shown line is of no interest here.
        for (const QString &line : label1->shownLines())
            shown.append(line.trimmed());
        QCOMPARE(shown,
                 QStringList({QStringLiteral("Введите: учебный год, класс, заполните"), QStringLiteral("список."),
                              QStringLiteral("Проверьте поля и нажмите \"ЗАПИСЬ\".")}));

        // The labels are compared by their Window colour, the list and the text box by Base and
        // the buttons by Button, since each kind of widget paints its ground from another role.
        const QColor grey(224, 224, 224);
        QCOMPARE(label1->palette().color(QPalette::Window), grey);
        QCOMPARE(form.control<QWidget>("Label2")->palette().color(QPalette::Window), grey);
        QCOMPARE(numbers->palette().color(QPalette::Base), grey);
        QCOMPARE(form.names()->palette().color(QPalette::Base), grey);
        QCOMPARE(form.names()->palette().color(QPalette::Text), QColor(0, 0, 0));
        QCOMPARE(form.control<QWidget>("Command1")->palette().color(QPalette::Button), QColor(255, 255, 255));
        QCOMPARE(form.control<QWidget>("Command2")->palette().color(QPalette::Button), QColor(255, 0, 0));
    }

    // The year box offers the first years, every year of the files and the
    // school year of the day with the next; the text starts as the school
    // year of the day. A year typed for a recorded list is offered at once.
    void yearItems()
    {
        // The two files name one year each. 2024-2025 is new and must be offered; 2010-2011, from
        // the second file, is one of the first years and must not appear twice.
        QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("spisok.txt")), cp(u"|2024-2025;0701Аа,|\r\n")));
        QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("uhet.txt")),
                           cp(u"2010-2011|Петрова|Алгебра|1\\0501545\rокончание|\r\n")));
        // The files are on disk before the window is built, so its first items already hold their
        // years. A day in December 2026 lies in the school year 2026-2027, and the next is
        // 2027-2028.
        Form form(m_dir->path(), QDate(2026, 12, 22));
        const auto items = [&form] {
            QStringList texts;
            for (int i = 0; i < form.year()->count(); ++i)
                texts.append(form.year()->itemText(i));
            return texts;
        };
        const QStringList first{"2010-2011", "2011-2012", "2012-2013"};
        QCOMPARE(items(), first + QStringList({"2024-2025", "2026-2027", "2027-2028"}));
        QCOMPARE(form.year()->currentText(), u"2026-2027"_s);

        // Typed with spaces, the year must come back without them, both in the items and in the
        // box, and take its place in order between 2011-2012's group and 2024-2025.
        form.fill(QStringLiteral("2019 - 2020"), QStringLiteral("7"), kThree);
        form.press();
        QCOMPARE(m_warnings.take(), QStringList());
        QCOMPARE(items(), first + QStringList({"2019-2020", "2024-2025", "2026-2027", "2027-2028"}));
        QCOMPARE(form.year()->currentText(), QStringLiteral("2019-2020"));

        // Picked from the list, a year is the text recorded.
        form.year()->setFocus();
        // The list is opened and clicked as a user would do it, so the text comes from the box's
        // own handling and not from a call that sets it.
        form.year()->showPopup();
        QListView *popup = form.year()->findChild<QListView *>();
        QVERIFY(popup && popup->isVisible());
        // Items 0 to 2 are the first years and 3 is the 2019-2020 just recorded, so 2024-2025 is
        // number 4. The next check guards this count, should the order of the items change.
        const QModelIndex index = popup->model()->index(4, 0);
        QCOMPARE(index.data().toString(), QStringLiteral("2024-2025"));
        // An item scrolled out of view has a rectangle outside the viewport, and a click at its
        // centre would miss it.
        popup->scrollTo(index);
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(index).center());
        // The popup may close some moments after the click, so its closing is awaited before the
        // text is read.
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(form.year()->currentText(), QStringLiteral("2024-2025"));
        form.setCombo(form.classBox(), QStringLiteral("8"));
        form.typeNames(QStringLiteral("Аа\nБб"));
        form.press();
        QCOMPARE(m_warnings.take(), QStringList());
        // Records stay in the order they were made, not in the order of years: the new ones follow
        // the old one. Class 8 of 2024-2025 is no duplicate of the class 7 already there, because
        // year and class together tell lists apart.
        QCOMPARE(fileBytes(m_dir->filePath(QStringLiteral("spisok.txt"))),
                 cp(u"|2024-2025;0701Аа,|\r\n|2019-2020;0701Орлова Анна,0702Белов Илья,0703Зайцев Олег,|\r\n"
                    u"|2024-2025;0801Аа,0802Бб,|\r\n"));
    }

    // The year box starts with the school year of the day the program
    // starts on, September to August; its items stay the same.
    void startsWithSchoolYear_data()
    {
        // Two of the rows are the days on either side of the change: 31 August 2026 still belongs
        // to 2025-2026, and 1 September 2026 opens 2026-2027. A day in January belongs to the year
        // begun the autumn before, so 5 January 2027 gives 2026-2027 too.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("later"); // the items after the first years
        QTest::newRow("5 January") << QDate(2027, 1, 5) << u"2026-2027"_s
                                   << QStringList{u"2026-2027"_s, u"2027-2028"_s};
        QTest::newRow("1 September") << QDate(2026, 9, 1) << u"2026-2027"_s
                                     << QStringList{u"2026-2027"_s, u"2027-2028"_s};
        QTest::newRow("31 August") << QDate(2026, 8, 31) << u"2025-2026"_s
                                   << QStringList{u"2025-2026"_s, u"2026-2027"_s};
    }
    // The day is passed to the form, so the result does not hang on the date the tests run. The
    // items must be the three first years followed by the day's school year and the next, in that
    // order.
    void startsWithSchoolYear()
    {
        QFETCH(QDate, today);
        QFETCH(QString, year);
        QFETCH(QStringList, later);
        Form form(m_dir->path(), today);
        QCOMPARE(form.year()->currentText(), year);
        QStringList items;
        for (int i = 0; i < form.year()->count(); ++i)
            items.append(form.year()->itemText(i));
        QCOMPARE(items, QStringList({u"2010-2011"_s, u"2011-2012"_s, u"2012-2013"_s}) + later);
    }

    // Each number stands beside its line of Text1, on the same baseline.
    void numbersBesideLines()
    {
        // Fifteen names are one for every number in the list, so each numbered row has a line to
        // be compared with and none of the text needs scrolling.
        Form form(m_dir->path());
        QStringList names;
        for (int n = 1; n <= 15; ++n)
            names.append(QStringLiteral("Имя %1").arg(n));
        form.typeNames(names.join(QLatin1Char('\n')));
        auto *numbers = form.control<QListWidget>("NumberList");
        QPlainTextEdit *text = form.names();
        for (int n = 1; n <= 15; ++n) {
            // Blocks count from 0 and rows have two headings before them: number 1 is block 0
            // beside row 2, and number 15 is block 14 beside row 16.
            QTextCursor cursor(text->document()->findBlockByNumber(n - 1));
            const QRect line = text->cursorRect(cursor);
            // The list and the text box have different places in the window, so both tops are
            // mapped to window coordinates before they are compared. Compared in their own
            // viewports, equal values would prove nothing.
            const int lineTop = text->viewport()->mapTo(&form.window, line.topLeft()).y();
            const QRect row = numbers->visualItemRect(numbers->item(n + 1));
            const int rowTop = numbers->viewport()->mapTo(&form.window, row.topLeft()).y();
            QCOMPARE(rowTop, lineTop);
            // Equal heights matter as well as equal tops: a difference of one pixel would add up
            // to 14 by the last row.
            QCOMPARE(row.height(), line.height());
            // The whole row has to lie in the viewport, so a list that is a little too short to
            // show its last number fails here.
            QVERIFY(numbers->viewport()->rect().contains(row));
        }
    }

    // The numbers follow the names however the box scrolls: the keys move
    // its view without a signal of its scroll bar.
    void numbersFollowScroll_data()
    {
        // The rows differ only in what moves the view. Four of them must leave it scrolled down,
        // and Ctrl+Home must leave it at the top.
        QTest::addColumn<QString>("action");
        QTest::newRow("typing past the height") << "typed";
        QTest::newRow("Ctrl+Home") << "Ctrl+Home";
        QTest::newRow("down past the bottom") << "Down";
        QTest::newRow("PgDn") << "PgDn";
        QTest::newRow("wheel") << "wheel";
    }

    // Thirty names are twice what the number list has rows for, so the numbers have to change with
    // the view instead of standing fixed at 1 to 15.
    void numbersFollowScroll()
    {
        QFETCH(QString, action);
        Form form(m_dir->path());
        QStringList names;
        for (int n = 1; n <= 30; ++n)
            names.append(u"Имя %1"_s.arg(n));
        form.typeNames(names.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QPlainTextEdit *text = form.names();
        // The other actions start from the top. Without this the view would be scrolled already,
        // and the check below would pass even if the key or the wheel did nothing.
        if (action != u"typed")
            QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
        if (action == u"Down") {
            for (int n = 0; n < 18; ++n)
                QTest::keyClick(text, Qt::Key_Down);
        } else if (action == u"PgDn") {
            QTest::keyClick(text, Qt::Key_PageDown);
        } else if (action == u"wheel") {
            // One notch of the wheel towards the user is an angle of -120, which scrolls down. The
            // event goes to the viewport, the widget under the pointer in a scroll area, and
            // carries no distance in pixels.
            const QPointF centre = QRectF(text->viewport()->rect()).center();
            QWheelEvent wheel(centre, text->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(text->viewport(), &wheel);
        }

        // Each number row stands beside the line it numbers, from the top line shown.
        auto *numbers = form.control<QListWidget>("NumberList");
        // Counted from 0, so it also tells how many lines are hidden above: 0 when the first name
        // is at the top. The cast is needed because form.names() hands out the plain base type.
        const int first = qobject_cast<roster::NamesEdit *>(text)->firstVisibleLine();
        QCOMPARE(first > 0, action != u"Ctrl+Home");
        for (int row = 2; row < numbers->count(); ++row) {
            // Row 2 is the first after the two headings and must carry the number of the top line.
            // With first at 4 it shows 5, and row 3 shows 6.
            const int n = first + row - 1;
            QCOMPARE(numbers->item(row)->text(), QString::number(n).rightJustified(2, u' '));
            const QRect line = text->cursorRect(QTextCursor(text->document()->findBlockByNumber(n - 1)));
            // A line whose top is below the viewport is not seen, and so are all that follow it.
            // Rows of the list from there on have no line to stand beside.
            if (line.top() >= text->viewport()->height())
                break;
            const QRect shown = numbers->visualItemRect(numbers->item(row));
            QCOMPARE(numbers->viewport()->mapTo(&form.window, shown.topLeft()).y(),
                     text->viewport()->mapTo(&form.window, line.topLeft()).y());
        }
    }

    // The worked record from three typed lines, byte for byte.
    void workedExample_data()
    {
        // Three ways of typing that must not differ on disk: the last name with or without Enter,
        // and the year with or without spaces. They share one expected result, so the rows need no
        // column for it.
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("typed");
        QTest::newRow("no Enter after the last name") << QStringLiteral("2011-2012") << kThree;
        QTest::newRow("Enter after the last name") << QStringLiteral("2011-2012") << kThree + QLatin1Char('\n');
        QTest::newRow("year typed with spaces") << QStringLiteral("2011 - 2012") << kThree;
    }
    // Compares the size before the bytes, which makes a lost line end or a doubled comma easy to
    // tell from a wrong letter.
    void workedExample()
    {
        QFETCH(QString, year);
        QFETCH(QString, typed);
        Form form(m_dir->path());
        form.fill(year, QStringLiteral("7"), typed);
        form.press();
        QCOMPARE(m_warnings.take(), QStringList());
        const QByteArray written = fileBytes(m_dir->filePath(QStringLiteral("spisok.txt")), {});
        // The sum is 61: the bar, the nine characters of the year and the semicolon make 11; the
        // three pupils, each with four digits before the name and a comma after it, take 16, 15
        // and 16; the closing bar and the line end take 3.
        QCOMPARE(written.size(), 61);
        QCOMPARE(written, kWorkedBytes);
        // Success clears the names but keeps year and class, the year now without its spaces.
        // Later tests rest on this: after a recorded list only new names have to be typed.
        QCOMPARE(form.names()->toPlainText(), QString());
        QCOMPARE(form.year()->currentText(), QStringLiteral("2011-2012"));
        QCOMPARE(form.classBox()->currentText(), QStringLiteral("7"));
    }

    // What typed lists become on disk.
    void entries_data()
    {
        // A pupil is written as two digits of the class, two of the place in the list and the
        // name, so the first pupil of class 5 is 0501 and the second of class 11 is 1102. The list
        // ends with a comma and a bar.
        QTest::addColumn<QString>("classText");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("record");
        QTest::newRow("class 5") << QStringLiteral("5") << QStringLiteral("Аа\nБб")
                                 << QStringLiteral("|2011-2012;0501Аа,0502Бб,|");
        QTest::newRow("class 11") << QStringLiteral("11") << QStringLiteral("Аа\nБб")
                                  << QStringLiteral("|2011-2012;1101Аа,1102Бб,|");
        // A blank line inside the list keeps its number: the second entry is 0702 with no name,
        // and the name after it stays 0703. Closing the gap would give that pupil another number.
        QTest::newRow("blank line between names")
            << QStringLiteral("7") << QStringLiteral("Аа\n\nБб") << QStringLiteral("|2011-2012;0701Аа,0702,0703Бб,|");
        // Blank lines after the last name are dropped, one or several alike, and leave no empty
        // entries such as 0703.
        QTest::newRow("one blank line at the end")
            << QStringLiteral("7") << QStringLiteral("Аа\nБб\n\n") << QStringLiteral("|2011-2012;0701Аа,0702Бб,|");
        QTest::newRow("two blank lines at the end")
            << QStringLiteral("7") << QStringLiteral("Аа\nБб\n\n\n") << QStringLiteral("|2011-2012;0701Аа,0702Бб,|");
        // A single letter is a name like any other when it is the last of a list, and the blank
        // lines after it must not take it with them. A list that is one character in all is
        // refused; see refused_data().
        QTest::newRow("one letter, then blank lines")
            << QStringLiteral("7") << QStringLiteral("Аа\nБ\n\n") << QStringLiteral("|2011-2012;0701Аа,0702Б,|");
        QStringList twelve;
        QString numbered = QStringLiteral("|2011-2012;");
        // The names are the numbers themselves, padded to two digits, so entry 3 reads 070303 and
        // entry 12 reads 071212. A number that slipped against its name would show at once, also
        // past 9, where the second digit comes in.
        for (int n = 1; n <= 12; ++n) {
            const QString number = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
            twelve.append(number);
            numbered += QStringLiteral("07") + number + number + QLatin1Char(',');
        }
        QTest::newRow("twelve names") << QStringLiteral("7") << twelve.join(QLatin1Char('\n'))
                                      << numbered + QLatin1Char('|');
    }
    // Looks for silence, the exact file and emptied names: a list that was recorded with a warning
    // would fail as well.
    void entries()
    {
        QFETCH(QString, classText);
        QFETCH(QString, typed);
        QFETCH(QString, record);
        Form form(m_dir->path());
        form.fill(QStringLiteral("2011-2012"), classText, typed);
        form.press();
        QCOMPARE(m_warnings.take(), QStringList());
        QCOMPARE(fileBytes(m_dir->filePath(QStringLiteral("spisok.txt")), {}), cp(record + QLatin1String("\r\n")));
        QCOMPARE(form.names()->toPlainText(), QString());
    }

    // Refused presses: the warning, what is cleared, and nothing written.
    void refused_data()
    {
        // A row fills either the whole warning or the parts, and the other stays empty. The three
        // "after" columns tell what the press did to the form, which differs by the reason of the
        // refusal.
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("classText");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("warning");   // the whole text, or
        QTest::addColumn<QStringList>("parts"); // what it must tell
        QTest::addColumn<QString>("classAfter");
        QTest::addColumn<QString>("namesAfter");
        QTest::addColumn<QString>("yearAfter");
        const QString year = QStringLiteral("2011-2012");
        // The year is typed with spaces in many rows to show how far the press came. It is still
        // spaced after an empty field or a bad class, and already without spaces when the names
        // themselves are refused.
        const QString spaced = QStringLiteral("2011 - 2012");
        const QString names = QStringLiteral("Аа\r\nБб");
        const QString typedNames = QStringLiteral("Аа\nБб");
        // These two texts differ only in the comma at the end, and the difference is meant to be
        // kept: the one with the comma is for an empty field, the one without it for a class out
        // of range or a list of one character.
        const QString empty = QStringLiteral("Заполните поле список,");
        const QString field = QStringLiteral("Заполните поле список");
        // Takes the columns in the order they were added above, since the stream operators go by
        // position. Two texts swapped here would still compile.
        auto row = [&](const char *name, const QString &y, const QString &c, const QString &typed,
                       const QString &warning, const QStringList &parts, const QString &classAfter,
                       const QString &namesAfter, const QString &yearAfter) {
            QTest::newRow(name) << y << c << typed << warning << parts << classAfter << namesAfter << yearAfter;
        };
        row("empty year", QString(), QStringLiteral("7"), typedNames, empty, {}, QStringLiteral("7"), names, QString());
        row("empty class", spaced, QString(), typedNames, empty, {}, QString(), names, spaced);
        row("empty names", spaced, QStringLiteral("7"), QString(), empty, {}, QStringLiteral("7"), QString(), spaced);
        // Line breaks alone count as an empty list, yet the box keeps them, seen here as two CR LF
        // pairs.
        row("only line breaks", spaced, QStringLiteral("7"), QStringLiteral("\n\n"), empty, {}, QStringLiteral("7"),
            QStringLiteral("\r\n\r\n"), spaced);
        // 4 and 12 lie just outside the range 5 to 11, and "7,0" holds no letter but is no whole
        // number either. All three get the short warning and the class box is cleared, while the
        // names stay.
        row("class 4", spaced, QStringLiteral("4"), typedNames, field, {}, QString(), names, spaced);
        row("class 12", spaced, QStringLiteral("12"), typedNames, field, {}, QString(), names, spaced);
        row("class not a number", spaced, QStringLiteral("7,0"), typedNames, field, {}, QString(), names, spaced);
        // A class with its letter stays for the teacher to mend.
        const auto lettered = [](const QString &c) {
            return QStringLiteral(
                       "Класс указывается числом от 5 до 11: «%1» не подходит, буквы классов (А, Б и другие) "
                       "в файлах списков не хранятся.\nИсправьте поле «Класс» и повторите запись.")
                .arg(c);
        };
        row("class of letters", spaced, QStringLiteral("x"), typedNames, lettered(QStringLiteral("x")), {},
            QStringLiteral("x"), names, spaced);
        row("class with its letter", spaced, QStringLiteral("5А"), typedNames, lettered(QStringLiteral("5А")), {},
            QStringLiteral("5А"), names, spaced);
        row("class with a spaced letter", spaced, QStringLiteral("10 б"), typedNames, lettered(QStringLiteral("10 б")),
            {}, QStringLiteral("10 б"), names, spaced);
        // The one refusal in this table that clears the names: a single character is all that is
        // lost. By then the class was accepted and the year had its spaces taken out.
        row("one character", spaced, QStringLiteral("7"), QStringLiteral("А"), field, {}, QStringLiteral("7"),
            QString(), year);
        // A comma parts the pupils in a record, so inside a name it would be read as the end of
        // one. The warning has to give the sign and the line, counted from 1.
        row("comma in a name", spaced, QStringLiteral("7"), QStringLiteral("Аа\nОрлова, Анна"), QString(),
            {QStringLiteral("строке 2"), QStringLiteral("«,»")}, QStringLiteral("7"),
            QStringLiteral("Аа\r\nОрлова, Анна"), year);
        // The bar opens and closes a record, so it can be no part of a name. Here the sign is in
        // the first line, in the comma row in the second, which shows that the line number is
        // worked out and not fixed.
        row("bar in a name", year, QStringLiteral("7"), QStringLiteral("А|а\nБб"), QString(),
            {QStringLiteral("строке 1"), QStringLiteral("«|»")}, QStringLiteral("7"), QStringLiteral("А|а\r\nБб"),
            year);
        // The letter in the third name is outside what the file can hold. It must be refused with
        // its line and not written as some other sign, and the box must still show it as typed.
        row("character the file cannot hold", year, QStringLiteral("7"), QStringLiteral("Аа\nБб\nЗо\u0151"), QString(),
            {QStringLiteral("строке 3"), QStringLiteral("«\u0151»")}, QStringLiteral("7"),
            QStringLiteral("Аа\r\nБб\r\nЗо\u0151"), year);
        QStringList hundred;
        for (int n = 1; n <= 100; ++n)
            hundred.append(QString::number(n));
        row("100 names", year, QStringLiteral("7"), hundred.join(QLatin1Char('\n')), QString(),
            {QStringLiteral("99"), QStringLiteral("строка 100")}, QStringLiteral("7"),
            hundred.join(QLatin1String("\r\n")), year);
    }
    // Exactly one box is expected, so a refusal that went on to complain of a second thing would
    // fail. The part texts are looked for anywhere in it.
    void refused()
    {
        QFETCH(QString, year);
        QFETCH(QString, classText);
        QFETCH(QString, typed);
        QFETCH(QString, warning);
        QFETCH(QStringList, parts);
        QFETCH(QString, classAfter);
        QFETCH(QString, namesAfter);
        QFETCH(QString, yearAfter);
        Form form(m_dir->path());
        form.fill(year, classText, typed);
        form.press();
        const QStringList said = m_warnings.take();
        QCOMPARE(said.size(), 1);
        if (!warning.isEmpty())
            QCOMPARE(said.first(), warning);
        for (const QString &part : parts)
            QVERIFY2(said.first().contains(part), qPrintable(said.first()));
        QCOMPARE(form.classBox()->currentText(), classAfter);
        QCOMPARE(form.namesText(), namesAfter);
        QCOMPARE(form.year()->currentText(), yearAfter);
        // The folder was empty at the start, so the file must not exist at all. An empty file
        // created before the checks would fail here.
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("spisok.txt"))));
    }

    // The year every reader compares has nine characters: a list under any
    // other is refused, with the form to type, and nothing is written.
    void yearForms_data()
    {
        // Nine characters are counted after the spaces are taken out: "2013 - 2014" has eleven as
        // typed and nine when recorded. "2013" and "2013-14" are too short and "2011-20122", with
        // ten, too long.
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("warning"); // empty for none
        QTest::addColumn<QString>("namesAfter");
        QTest::addColumn<QString>("yearAfter");
        QTest::addColumn<QByteArray>("written"); // spisok.txt afterwards
        const QString names = QStringLiteral("Орлова Анна\r\nБелов Илья\r\nЗайцев Олег");
        // What fileBytes gives for a file that is not there. It tells a missing spisok.txt from an
        // empty one, which a plain empty array would not.
        const QByteArray missing("<missing>");
        auto refused = [](const QString &year) {
            return QStringLiteral("Учебный год «%1» нужно ввести полностью, в виде 2011-2012: список с другим годом "
                                  "не найдёт ни одна программа.\nИсправьте поле «Учебный год» и повторите запись.")
                .arg(year);
        };
        QTest::newRow("2013") << QStringLiteral("2013") << refused(QStringLiteral("2013")) << names
                              << QStringLiteral("2013") << missing;
        QTest::newRow("2013-14") << QStringLiteral("2013-14") << refused(QStringLiteral("2013-14")) << names
                                 << QStringLiteral("2013-14") << missing;
        QTest::newRow("2011-20122") << QStringLiteral("2011-20122") << refused(QStringLiteral("2011-20122")) << names
                                    << QStringLiteral("2011-20122") << missing;
        QTest::newRow("2011-2012") << QStringLiteral("2011-2012") << QString() << QString()
                                   << QStringLiteral("2011-2012") << kWorkedBytes;
        QTest::newRow("2013 - 2014 without its spaces")
            << QStringLiteral("2013 - 2014") << QString() << QString() << QStringLiteral("2013-2014")
            << cp(QStringLiteral("|2013-2014;0701Орлова Анна,0702Белов Илья,0703Зайцев Олег,|\r\n"));
    }
    // Refused or recorded, the class stays in its box. A refusal also keeps the names and the year
    // as typed, so only the year has to be mended before the next press.
    void yearForms()
    {
        QFETCH(QString, year);
        QFETCH(QString, warning);
        QFETCH(QString, namesAfter);
        QFETCH(QString, yearAfter);
        QFETCH(QByteArray, written);
        Form form(m_dir->path());
        form.fill(year, QStringLiteral("7"), kThree);
        form.press();
        QCOMPARE(m_warnings.take(), warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(form.namesText(), namesAfter);
        QCOMPARE(form.year()->currentText(), yearAfter);
        QCOMPARE(form.classBox()->currentText(), QStringLiteral("7"));
        QCOMPARE(fileBytes(m_dir->filePath(QStringLiteral("spisok.txt"))), written);
    }

    // Esc, wherever the focus is, asks before it records: "Да" records as
    // ЗАПИСЬ does, "Нет" (also Enter, the default) leaves everything as it was.
    void escape_data()
    {
        // The question must come from the names and from both boxes alike, since a combo box or a
        // text box could keep the key for itself. Enter has to give the same outcome as "Нет".
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("answer");
        const int yes = QMessageBox::Yes;
        const int no = QMessageBox::No;
        // Not a button of its own but Qt's flag for the default one. It stands in the answer
        // column for a press of Enter, and the test treats it as any answer other than Yes:
        // nothing is recorded.
        const int enter = QMessageBox::Default;
        QTest::newRow("in the names, Да") << u"Text1"_s << yes;
        QTest::newRow("in the year, Да") << u"Combo1"_s << yes;
        QTest::newRow("in the class, Да") << u"Combo2"_s << yes;
        QTest::newRow("in the names, Нет") << u"Text1"_s << no;
        QTest::newRow("in the year, Enter") << u"Combo1"_s << enter;
    }
    void escape()
    {
        QFETCH(QString, focus);
        QFETCH(int, answer);
        Form form(m_dir->path());
        QVERIFY(form.active);
        form.fill(u"2011-2012"_s, u"7"_s, kThree);
        QWidget *target = form.names();
        // Found only when the row names one of the two combo boxes. For Text1 the search gives
        // null, and the names box chosen above stays the target.
        if (auto *combo = form.window.findChild<QComboBox *>(focus)) {
            // An editable combo box hands the keyboard to its line edit, so the click and the key
            // have to go there.
            QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
            target = combo->lineEdit();
        }
        QVERIFY(target->hasFocus());
        // Set before the key is sent: the question is asked while keyClick is still running, so an
        // answer given after it would come too late.
        m_warnings.answer(QMessageBox::StandardButton(answer));
        QTest::keyClick(target, Qt::Key_Escape);
        QCOMPARE(m_warnings.takeQuestions(), QStringList{u"Записать список?"_s});
        QCOMPARE(m_warnings.take(), QStringList());
        const QString spisok = m_dir->filePath(u"spisok.txt"_s);
        // "Нет" and Enter share this branch. Nothing was written, and the names, year and class
        // are all still there to go on with.
        if (answer != QMessageBox::Yes) {
            QCOMPARE(fileBytes(spisok), QByteArray("<missing>"));
            QCOMPARE(form.names()->toPlainText(), kThree);
            QCOMPARE(form.year()->currentText(), u"2011-2012"_s);
            QCOMPARE(form.classBox()->currentText(), u"7"_s);
            return;
        }
        QCOMPARE(fileBytes(spisok, {}), kWorkedBytes);
        QCOMPARE(form.names()->toPlainText(), QString());
        QVERIFY(form.control<common::CaptionLabel>("RecordedNote")->isVisible());

        // A refused press by Esc shows its warning like the button. The test
        // platform gives the window its focus back only when asked.
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QTest::keyClick(target, Qt::Key_Escape);
        QCOMPARE(m_warnings.takeQuestions(), QStringList{u"Записать список?"_s});
        // The first Esc recorded the list and emptied the names, so the second one is asked about,
        // confirmed and then refused for the empty field.
        QCOMPARE(m_warnings.take(), QStringList({u"Заполните поле список,"_s}));
    }

    // A recorded list is confirmed under the names until the next key or
    // click in the window; a refused press confirms nothing.
    void recordedNote_data()
    {
        // Each row is a different way to make the note go. The last one also brings a warning, and
        // the note must not stay on beside it.
        QTest::addColumn<QString>("action");
        // clang-format off
        QTest::newRow("a name typed")            << "type";
        QTest::newRow("a click in the year box") << "click";
        QTest::newRow("Tab")                     << "tab";
        QTest::newRow("Esc, a refused press")    << "escape";
        // clang-format on
    }
    // The note is checked three times: hidden at the start, shown after the list is recorded, and
    // hidden after the row's action, with the file the same before and after that action.
    void recordedNote()
    {
        QFETCH(QString, action);
        Form form(m_dir->path());
        QVERIFY(form.active);
        auto *note = form.control<common::CaptionLabel>("RecordedNote");
        QVERIFY(!note->isVisible());
        // Only direct children are compared, because their places are all measured from the
        // window, as the note's is. Widgets without a name are passed over.
        for (QWidget *other : form.window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (other != note && !other->objectName().isEmpty())
                QVERIFY2(!other->geometry().intersects(note->geometry()), qPrintable(other->objectName()));
        }
        QVERIFY(form.window.rect().contains(note->geometry()));

        form.fill(QStringLiteral("2011-2012"), QStringLiteral("7"), kThree);
        form.press();
        QCOMPARE(m_warnings.take(), QStringList());
        QCOMPARE(fileBytes(m_dir->filePath(QStringLiteral("spisok.txt")), {}), kWorkedBytes);
        QVERIFY(note->isVisible());
        QCOMPARE(note->caption(), QStringLiteral("Записано: 7 класс, 2011-2012 учебный год, учащихся: 3"));
        // One line and no more than the label's height: a longer text would be cut off or run into
        // its neighbours.
        QCOMPARE(note->shownLines().size(), 1);
        QVERIFY(note->contentHeight() <= note->height());

        // Gives events still waiting from the press time to arrive. The note must outlast them and
        // go only at the next key or click of the user.
        QTest::qWait(50);
        QVERIFY(note->isVisible());
        if (action == u"type") {
            typeText(form.names(), QStringLiteral("А"));
        } else if (action == u"click") {
            QTest::mouseClick(form.year()->lineEdit(), Qt::LeftButton);
        } else if (action == u"tab") {
            QTest::keyClick(form.names(), Qt::Key_Tab);
        } else {
            m_warnings.answer(QMessageBox::Yes);
            // The names were emptied by the recorded list, so this press is refused as an empty
            // field after the question is answered with Yes.
            QTest::keyClick(form.names(), Qt::Key_Escape);
            QCOMPARE(m_warnings.takeQuestions(), QStringList{u"Записать список?"_s});
            QCOMPARE(m_warnings.take(), QStringList{QStringLiteral("Заполните поле список,")});
        }
        QVERIFY(!note->isVisible());
        QCOMPARE(m_warnings.take(), QStringList());
        QCOMPARE(fileBytes(m_dir->filePath(QStringLiteral("spisok.txt")), {}), kWorkedBytes);
    }

    // A corrected list says so in the same place; a duplicate says nothing there.
    void correctedNote()
    {
        // The list is on disk before the window opens, so the first press meets a duplicate. That
        // warning must come without a note.
        const QString path = m_dir->filePath(QStringLiteral("spisok.txt"));
        QVERIFY(writeBytes(path, kWorkedBytes));
        Form form(m_dir->path());
        auto *note = form.control<common::CaptionLabel>("RecordedNote");
        form.fill(QStringLiteral("2011-2012"), QStringLiteral("7"), QStringLiteral("Другой"));
        form.press();
        QCOMPARE(m_warnings.take().size(), 1);
        QVERIFY(!note->isVisible());

        // With the box empty, opening the recorded list has nothing to replace and asks no
        // question, so the only question counted below is the one for the correction.
        form.names()->clear();
        QTest::mouseClick(form.control<QPushButton>("Command3"), Qt::LeftButton);
        // The cursor goes to the end first, so the line break typed next starts a fourth line and
        // leaves the three recorded names as they were.
        QTest::keyClick(form.names(), Qt::Key_End, Qt::ControlModifier);
        typeText(form.names(), QStringLiteral("\nКим Ян"));
        m_warnings.answer(QMessageBox::Yes);
        form.press();
        QCOMPARE(m_warnings.takeQuestions().size(), 1);
        QCOMPARE(m_warnings.take(), QStringList());
        // The record was replaced and not added a second time: the file holds one line, with the
        // new pupil as 0704. The note counts all four pupils, not just the one added.
        QCOMPARE(fileBytes(path, {}),
                 cp(u"|2011-2012;0701Орлова Анна,0702Белов Илья,0703Зайцев Олег,0704Ким Ян,|\r\n"));
        QVERIFY(note->isVisible());
        QCOMPARE(note->caption(), QStringLiteral("Исправлено: 7 класс, 2011-2012 учебный год, учащихся: 4"));
        QVERIFY(!form.control<QWidget>("CorrectionNote")->isVisible());
    }

    // A second list of a year and class is refused and the names stay.
    void duplicateRefused()
    {
        // The first list comes from the window itself, not from a file put there before, so a list
        // recorded in the same session is recognised too.
        Form form(m_dir->path());
        form.fill(QStringLiteral("2011-2012"), QStringLiteral("7"), kThree);
        form.press();
        QCOMPARE(m_warnings.take(), QStringList());
        form.typeNames(QStringLiteral("Новый Ученик\nЕщё Один"));
        // Written with a single space, and different from the spelling used the first time. The
        // duplicate must be found by the year without spaces, which is also what the box shows
        // afterwards.
        form.setCombo(form.year(), QStringLiteral("2011 -2012"));
        form.press();
        QCOMPARE(m_warnings.take(),
                 QStringList({QStringLiteral("Список 7 класса за 2011-2012 учебный год уже записан.\n"
                                             "Чтобы исправить его, нажмите «Исправить» (F2): "
                                             "записанные имена появятся в поле списка.")}));
        QCOMPARE(fileBytes(m_dir->filePath(QStringLiteral("spisok.txt")), {}), kWorkedBytes);
        QCOMPARE(form.namesText(), QStringLiteral("Новый Ученик\r\nЕщё Один"));
        QCOMPARE(form.year()->currentText(), QStringLiteral("2011-2012"));
    }

    // Исправить and its note stand clear of every control; F2 presses it,
    // and names typed first are replaced only after a Yes.
    void correctionControls()
    {
        Form form(m_dir->path());
        // The note is hidden most of the time, so an overlap would not be noticed until a
        // correction is begun. Its geometry is compared whether it is seen or not.
        for (const char *name : {"Command3", "CorrectionNote"}) {
            auto *control = form.control<QWidget>(name);
            for (QWidget *other : form.window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (other != control && !other->objectName().isEmpty())
                    QVERIFY2(!other->geometry().intersects(control->geometry()), qPrintable(other->objectName()));
            }
        }
        auto *correct = form.control<QPushButton>("Command3");
        QVERIFY(correct->isVisible());
        QVERIFY(correct->toolTip().contains(QStringLiteral("(F2)")));
        QCOMPARE(correct->accessibleName(), QStringLiteral("Исправить"));
        QVERIFY(!form.control<QWidget>("CorrectionNote")->isVisible());
        QCOMPARE(form.control<QWidget>("Command3")->palette().color(QPalette::Button), QColor(255, 240, 160));

        QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("spisok.txt")), kWorkedBytes));
        form.setCombo(form.year(), QStringLiteral("2011-2012"));
        form.setCombo(form.classBox(), QStringLiteral("7"));
        form.typeNames(QStringLiteral("Черновик"));
        // Answering No leaves both the typed draft and the window as they were: no recorded names
        // and no note.
        m_warnings.answer(QMessageBox::No);
        QTest::keyClick(form.names(), Qt::Key_F2);
        QCOMPARE(m_warnings.takeQuestions(), QStringList{roster::kReplaceTypedQuestion.toString()});
        QCOMPARE(form.namesText(), QStringLiteral("Черновик"));
        QVERIFY(!form.control<QWidget>("CorrectionNote")->isVisible());
        m_warnings.answer(QMessageBox::Yes);
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        // F2 was pressed in the names the first time and is now pressed in the class box. It has
        // to work from either, as a key of the window and not of one control.
        QTest::keyClick(form.classBox()->lineEdit(), Qt::Key_F2);
        QCOMPARE(m_warnings.takeQuestions().size(), 1);
        QCOMPARE(m_warnings.take(), QStringList());
        QCOMPARE(form.namesText(), QStringLiteral("Орлова Анна\r\nБелов Илья\r\nЗайцев Олег"));
        QVERIFY(form.control<QWidget>("CorrectionNote")->isVisible());
    }

    // A recorded list opened, a name spelt anew and a pupil added: after the
    // Yes only its record changes and the journal holds the old and the new;
    // a removal or a move is refused with the names kept, and so is nothing
    // at all after a No.
    void correctList_data()
    {
        // The record and warning columns are left empty where nothing should change or be said.
        // Only the first row alters the list in the file; the last one adds a record, which the
        // test spells out itself.
        QTest::addColumn<QString>("edit"); // "rename", "append", "swap", "remove", "year"
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("warning"); // the start of it; empty for none
        QTest::addColumn<QString>("record");  // the list afterwards; empty: unchanged
        QTest::addColumn<QString>("namesAfter");

        // Against the worked record the second name has one letter changed and a fourth pupil is
        // added at the end. The three old numbers stay with their pupils, which is what makes this
        // a correction that is allowed.
        const QString corrected =
            QStringLiteral("|2011-2012;0701Орлова Анна,0702Белов Илия,0703Зайцев Олег,0704Ким Ян,|");
        const QString typed = QStringLiteral("Орлова Анна\r\nБелов Илия\r\nЗайцев Олег\r\nКим Ян");
        const QString refused =
            QStringLiteral("Список не исправлен: учащихся нельзя убирать из списка или переставлять");
        // clang-format off
        QTest::newRow("a name spelt anew, a pupil added")
            << "rename" << true  << ""      << corrected << "";
        QTest::newRow("answered No")
            << "rename" << false << ""      << ""        << typed;
        // Swapped names would give 0701 and 0702 to other pupils, and a removed one would move
        // 0703 up to 0702. Both are refused for that reason, and the names stay in the box as
        // edited.
        QTest::newRow("two pupils swapped")
            << "swap"   << true  << refused << ""        << "Белов Илья\r\nОрлова Анна\r\nЗайцев Олег";
        QTest::newRow("a pupil removed")
            << "remove" << true  << refused << ""        << "Орлова Анна\r\nЗайцев Олег";
        // Changing the year after a list was opened ends the correction. The press then records a
        // new list for 2012-2013, without a question, and the opened one stays as it is.
        QTest::newRow("another year: a new list")
            << "year"   << true  << ""      << ""        << "";
        // clang-format on
    }

    // Follows a correction from opening the list to its end in four places: the boxes shown,
    // spisok.txt, the names left in the form and the journal.
    void correctList()
    {
        QFETCH(QString, edit);
        QFETCH(bool, yes);
        QFETCH(QString, warning);
        QFETCH(QString, record);
        QFETCH(QString, namesAfter);

        // A list of another class stands before and after the one corrected. Both must come
        // through byte for byte, which shows that the record is replaced in its place even when
        // its length changes.
        const QByteArray other = cp(u"|2011-2012;0801Ким,|\r\n");
        const QString path = m_dir->filePath(QStringLiteral("spisok.txt"));
        QVERIFY(writeBytes(path, other + kWorkedBytes + other));
        Form form(m_dir->path());
        form.setCombo(form.year(), QStringLiteral("2011-2012"));
        form.setCombo(form.classBox(), QStringLiteral("7"));
        QTest::mouseClick(form.control<QPushButton>("Command3"), Qt::LeftButton);
        QCOMPARE(m_warnings.take(), QStringList());
        QPlainTextEdit *names = form.names();
        if (edit == u"rename") {
            names->setPlainText(QStringLiteral("Орлова Анна\nБелов Илия\nЗайцев Олег"));
            form.typeNames(QString());
            QTest::keyClick(names, Qt::Key_End, Qt::ControlModifier);
            typeText(names, QStringLiteral("\nКим Ян"));
        } else if (edit == u"swap") {
            names->setPlainText(QStringLiteral("Белов Илья\nОрлова Анна\nЗайцев Олег"));
        } else if (edit == u"remove") {
            names->setPlainText(QStringLiteral("Орлова Анна\nЗайцев Олег"));
        } else {
            form.setCombo(form.year(), QStringLiteral("2012-2013"));
            // The note goes as soon as the year is another, before anything is pressed, so it
            // never claims a correction that would not take place.
            QVERIFY(!form.control<QWidget>("CorrectionNote")->isVisible());
        }
        m_warnings.answer(yes ? QMessageBox::Yes : QMessageBox::No);
        form.press();

        const QStringList said = m_warnings.take();
        QCOMPARE(said.size(), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty())
            QVERIFY2(said[0].startsWith(warning), qPrintable(said[0]));
        const QStringList asked = m_warnings.takeQuestions();
        // The question is asked only for a correction that could be carried out. A swap or a
        // removal is refused without it, and a new list needs none, so the Yes set above is not
        // used in those rows.
        QCOMPARE(asked.size(), warning.isEmpty() && edit != u"year" ? 1 : 0);
        const QByteArray written = fileBytes(path);
        if (edit == u"year")
            QCOMPARE(written,
                     other + kWorkedBytes + other
                         + cp(u"|2012-2013;0701Орлова Анна,0702Белов Илья,0703Зайцев Олег,|\r\n"));
        else if (record.isEmpty())
            QCOMPARE(written, other + kWorkedBytes + other);
        else
            QCOMPARE(written, other + cp(record + QStringLiteral("\r\n")) + other);
        QCOMPARE(form.namesText(), namesAfter);
        // The note stays as long as the correction does: after a No and after a refusal, where the
        // names are still in the box, but not once the list is recorded.
        QCOMPARE(form.control<QWidget>("CorrectionNote")->isVisible(), !namesAfter.isEmpty() && edit != u"year");
        const QByteArray journal = fileBytes(m_dir->filePath(QStringLiteral("zhurnal.txt")));
        // The journal is made by a finished correction only. An answer of No, a refusal and a new
        // list must all leave no such file behind.
        if (record.isEmpty()) {
            QCOMPARE(journal, QByteArray("<missing>"));
        } else {
            // Both the old and the new record are in the entry, so a correction can be traced
            // afterwards. The counts are one name spelt anew and one pupil added. The search is
            // for a part of the file, since other text may stand around it.
            QVERIFY(journal.contains(
                cp(QStringLiteral("Исправлен список 7 класса за 2011-2012 учебный год: исправлено "
                                  "имён: 1, добавлено учащихся: 1.\r\nБыло в spisok.txt:\r\n"))
                + kWorkedBytes + cp(QStringLiteral("Стало в spisok.txt:\r\n") + record + QStringLiteral("\r\n\r\n"))));
        }
    }

    // A full disk: the warning names the file, the names stay for the next try.
    void failedAppendKeepsNames()
    {
        // A small disk of its own lets the test run out of room for real, without touching the
        // rest of the machine. Where mounting is not permitted the test is skipped and not failed.
        Tmpfs disk(m_dir->filePath(QStringLiteral("full")), 64);
        if (!disk.mounted())
            QSKIP("mounting a tmpfs is not permitted here");
        const QString listPath = disk.filePath(QStringLiteral("spisok.txt"));
        // An earlier list that fills one page exactly, so the new record needs a page of its own.
        const QByteArray earlier =
            cp(QStringLiteral("|2010-2011;0501") + QString(4077, QChar(u'А')) + QStringLiteral(",|\r\n"));
        // 15 characters up to and with 0501, 4077 letters and 4 characters at the end make 4096.
        // One byte fewer or more would leave room in the last page, and the new record would then
        // fit where it must not.
        QCOMPARE(earlier.size(), 4096);
        {
            QFile file(listPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(earlier), earlier.size());
        }
        // Fill the disk to the brim, then give back the one page the write lock needs.
        QVERIFY(disk.fillAllButOnePage());

        Form form(disk.path());
        form.fill(QStringLiteral("2011-2012"), QStringLiteral("7"), kThree);
        form.press();
        const QStringList said = m_warnings.take();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QStringLiteral("spisok.txt")), qPrintable(said.first()));
        QVERIFY2(said.first().contains(QStringLiteral("Не удалось записать")), qPrintable(said.first()));
        // The failed write must leave no half record behind: the earlier list is still there to
        // the last byte.
        QCOMPARE(fileBytes(listPath, {}), earlier);
        QCOMPARE(form.namesText(), QStringLiteral("Орлова Анна\r\nБелов Илья\r\nЗайцев Олег"));

        // Room again: the kept names are recorded by the next press.
        disk.freeSpace();
        // Nothing is typed anew before this press. It works only because the failed one kept year,
        // class and names.
        form.press();
        QCOMPARE(m_warnings.take(), QStringList());
        QCOMPARE(fileBytes(listPath, {}), earlier + kWorkedBytes);
        QCOMPARE(form.names()->toPlainText(), QString());
    }

    // Сохранить копию…: the folder picked in the dialog gets the copy and the
    // box says where; a refusal is said and leaves the data; Отмена does nothing.
    void saveCopy_data()
    {
        // The start of the expected message decides the row, and an empty one means that no box
        // may appear. "data" is the folder being copied, which cannot be the place for its own
        // copy.
        QTest::addColumn<QString>("pick"); // stick, data or cancel
        QTest::addColumn<QString>("said");
        QTest::newRow("onto a stick") << "stick"
                                      << "Копия данных сохранена в папке";
        QTest::newRow("into the data folder") << "data"
                                              << "Копия данных не сохранена.";
        QTest::newRow("cancelled") << "cancel"
                                   << "";
    }
    // The file dialog is modal, so it is answered from a timer while the click on the button is
    // still waiting for it.
    void saveCopy()
    {
        QFETCH(QString, pick);
        QFETCH(QString, said);
        const QString data = m_dir->filePath(QStringLiteral("copi"));
        const QString stick = m_dir->filePath(QStringLiteral("stick"));
        QVERIFY(QDir().mkpath(data) && QDir().mkpath(stick));
        QVERIFY(writeBytes(data + QStringLiteral("/spisok.txt"), kWorkedBytes));
        Form form(data);
        QVERIFY(form.active);

        bool asked = false;
        // Started before the click, because mouseClick returns only when the dialog has closed.
        // The timer fires inside the dialog's own event loop.
        QTimer::singleShot(50, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // A failed check in here leaves only the lambda, not the test. The flag stays false
            // then, and the check after the click stops the test.
            QVERIFY(dialog);
            asked = dialog->objectName() == u"SaveCopyDialog";
            if (pick == u"cancel") {
                dialog->reject();
                return;
            }
            dialog->setDirectory(pick == u"stick" ? stick : data);
            // accept() is protected in QFileDialog but public in QDialog, so the call goes through
            // the base class. Being virtual, it still runs the file dialog's own version.
            static_cast<QDialog *>(dialog)->accept();
        });
        QTest::mouseClick(form.control<QPushButton>("Command6"), Qt::LeftButton);
        QVERIFY(asked);
        const QStringList texts = m_warnings.take();
        if (said.isEmpty()) {
            QCOMPARE(texts, QStringList());
        } else {
            QCOMPARE(texts.size(), 1);
            QVERIFY2(texts.first().startsWith(said), qPrintable(texts.first()));
        }
        // A copy saved is told with the information icon, a refusal with the warning one.
        QCOMPARE(m_warnings.takeInformed(), pick == u"stick" ? texts : QStringList());
        // The copy gets a folder of its own, named after the data folder and the day: "copi-" and
        // the date the form was given, not today's.
        const QString copy = stick + QStringLiteral("/copi-") + kSchoolDay.toString(u"yyyy-MM-dd");
        QCOMPARE(fileBytes(copy + QStringLiteral("/spisok.txt")), pick == u"stick" ? kWorkedBytes : "<missing>");
        // Entries come sorted by name. The lock file is there only after a copy that was made, so
        // the first two are expected for the stick and just the first, spisok.txt, when the copy
        // was refused or cancelled.
        QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"spisok.txt", "zapis.lock"}).mid(0, pick == u"stick" ? 2 : 1));
        QCOMPARE(fileBytes(data + QStringLiteral("/spisok.txt")), kWorkedBytes);
    }

    // Импорт… and Сохранить копию… open in the user's Documents.
    void fileDialogsStartInDocuments_data()
    {
        // The buttons are looked up by object name, so the column holds the name as bytes, and the
        // row's title carries the caption.
        QTest::addColumn<QByteArray>("button");
        QTest::newRow("Импорт…") << QByteArray("Command5");
        QTest::newRow("Сохранить копию…") << QByteArray("Command6");
    }
    // The folder the dialog opens in must come from the system's Documents and not from the data
    // folder, which here is a different one.
    void fileDialogsStartInDocuments()
    {
        QFETCH(QByteArray, button);
#ifndef Q_OS_WIN
        // Documents in a home of the test's own.
        const QByteArray home = qgetenv("HOME");
        // Puts HOME back on every way out, also when a check below returns early. Otherwise the
        // later tests would run with a home that has been deleted.
        const auto restore = qScopeGuard([&] { qputenv("HOME", home); });
        qputenv("HOME", QFile::encodeName(m_dir->path()));
        // Made by hand, because a home that is new and empty has no such folder, and the check
        // below needs it to exist.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Documents")));
#endif
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(QFileInfo(documents).isDir());
        Form form(m_dir->path());
        QString shown;
        // Set before the click for the same reason as in saveCopy(): the click does not return
        // while the dialog is open. If no dialog appears, the text stays empty and the last
        // comparison fails.
        QTimer::singleShot(50, this, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                shown = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        QTest::mouseClick(form.control<QPushButton>(button), Qt::LeftButton);
        QCOMPARE(shown, QDir(documents).absolutePath());
    }

    // Выход and the close button ask before names typed and not recorded
    // are lost, and close at once otherwise. Steps are separated by ";":
    // year:TEXT, class:TEXT, names:TEXT, record, correct, exit, close.
    void exitAsks_data()
    {
        // The answer column is empty in rows where no question may come. The window's fate is
        // given apart from the question, as closing can follow either from a Yes or from having
        // nothing to lose.
        QTest::addColumn<QByteArray>("listsBefore"); // spisok.txt; empty for none
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("answer"); // Да or Нет
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QString>("names"); // afterwards, CR LF lines
        QTest::addColumn<bool>("stillOpen");
        QTest::addColumn<QByteArray>("listsAfter");

        const QByteArray none;
        const QByteArray missing("<missing>");
        // Steps are split at ";" and their text starts after the first colon, so the names may
        // hold line breaks, but no step's text may hold a semicolon.
        const QString fill = QStringLiteral("year:2011-2012;class:7;names:") + kThree;
        const QString typed = QStringLiteral("Орлова Анна\r\nБелов Илья\r\nЗайцев Олег");
        auto row = [](const char *name, const QByteArray &listsBefore, const QString &steps, const QString &answer,
                      bool asked, const QStringList &warnings, const QString &names, bool stillOpen,
                      const QByteArray &listsAfter) {
            QTest::newRow(name) << listsBefore << steps << answer << asked << warnings << names << stillOpen
                                << listsAfter;
        };
        row("Выход with nothing typed", none, "exit", "", false, {}, {}, false, missing);
        // Blank lines are not names, so they can be lost without a question, though the box still
        // holds them.
        row("Выход with only line breaks", none, "names:\n\n;exit", "", false, {}, "\r\n\r\n", false, missing);
        row("Выход with names typed, Нет", none, fill + ";exit", "Нет", true, {}, typed, true, missing);
        // The names are still in the box after a Yes: the window closes without clearing or
        // recording them, and the file stays missing.
        row("Выход with names typed, Да", none, fill + ";exit", "Да", true, {}, typed, false, missing);
        row("close button with names typed, Нет", none, fill + ";close", "Нет", true, {}, typed, true, missing);
        row("close button with names typed, Да", none, fill + ";close", "Да", true, {}, typed, false, missing);
        row("Выход after a recorded list", none, fill + ";record;exit", "", false, {}, {}, false, kWorkedBytes);
        // A refused list counts as not recorded, so leaving still asks. The row has both a
        // warning, from the press, and a question, from the exit.
        row("Выход after a refused list, Нет", none, "year:2011-2012;class:7;names:Орлова|Анна;record;exit", "Нет",
            true, {QStringLiteral("В строке 1 списка стоит знак «|»")}, QStringLiteral("Орлова|Анна"), true, missing);
        // Names that were opened and not touched are on disk already, so they are not asked about
        // even though the box is full. The next row adds a pupil and must be asked.
        row("Выход with a list opened as it was", kWorkedBytes, "year:2011-2012;class:7;correct;exit", "", false, {},
            typed, false, kWorkedBytes);
        row("Выход with a list opened and changed, Нет", kWorkedBytes,
            "year:2011-2012;class:7;correct;names:\nКим Ян;exit", "Нет", true, {}, typed + "\r\nКим Ян", true,
            kWorkedBytes);
    }

    // Plays the steps in turn on one window, then compares the boxes, the names, the window and
    // the file. The checks at the end run in every row, whatever steps it has.
    void exitAsks()
    {
        QFETCH(QByteArray, listsBefore);
        QFETCH(QString, steps);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(QStringList, warnings);
        QFETCH(QString, names);
        QFETCH(bool, stillOpen);
        QFETCH(QByteArray, listsAfter);

        const QString path = m_dir->filePath(QStringLiteral("spisok.txt"));
        // Written before the window is built, so that a row with "correct" finds a list to open.
        if (!listsBefore.isEmpty())
            QVERIFY(writeBytes(path, listsBefore));
        if (!answer.isEmpty())
            m_warnings.answer(answer == u"Да" ? QMessageBox::Yes : QMessageBox::No);
        Form form(m_dir->path());
        for (const QString &step : steps.split(QLatin1Char(';'))) {
            // Takes all that follows the first colon, so a colon inside the text would be kept.
            // For a step without one, such as "record", the text is empty.
            const QString arg = step.section(QLatin1Char(':'), 1);
            if (step.startsWith(u"year:")) {
                form.setCombo(form.year(), arg);
            } else if (step.startsWith(u"class:")) {
                form.setCombo(form.classBox(), arg);
            } else if (step.startsWith(u"names:")) {
                // The cursor is sent to the end before typing, so a "names" step adds to what is
                // there. After "correct" the new line follows the opened names and does not break
                // into them.
                QTest::mouseClick(form.names()->viewport(), Qt::LeftButton);
                QTest::keyClick(form.names(), Qt::Key_End, Qt::ControlModifier);
                typeText(form.names(), arg);
            } else if (step == u"record") {
                form.press();
            } else if (step == u"correct") {
                QTest::mouseClick(form.control<QPushButton>("Command3"), Qt::LeftButton);
            } else if (step == u"exit" || step == u"close") {
                // Closing is tried inside a running event loop, because its effect on the program
                // is part of the test. The result is 0 when the loop ended with the window and 2
                // when the window stayed open.
                const int outcome = closeInEventLoop(form.window, [&] {
                    if (step == u"exit")
                        QTest::mouseClick(form.control<QPushButton>("Command2"), Qt::LeftButton);
                    else
                        form.window.close();
                });
                QCOMPARE(outcome, stillOpen ? 2 : 0);
            } else {
                // A step misspelt in the table fails the row. Passed over in silence, it would let
                // the row succeed without testing what its name says.
                QFAIL(qPrintable(step));
            }
        }

        QCOMPARE(m_warnings.takeQuestions(),
                 asked ? QStringList{QStringLiteral("Выйти без записи? Введённые фамилии будут потеряны.")}
                       : QStringList());
        const QStringList said = m_warnings.take();
        // The counts are compared first, so the loop below cannot reach past the end of the
        // expected warnings. Only the start of each text is compared.
        QCOMPARE(said.size(), warnings.size());
        for (qsizetype i = 0; i < said.size(); ++i)
            QVERIFY2(said[i].startsWith(warnings[i]), qPrintable(said[i]));
        QCOMPARE(form.namesText(), names);
        QCOMPARE(form.window.isVisible(), stillOpen);
        QCOMPARE(fileBytes(path), listsAfter);
    }

    // Выход ends the program at once.
    void exitEndsProgram()
    {
        // Unlike exitAsks(), this runs the application's own event loop and looks at the code it
        // ends with.
        Form form(m_dir->path());
        // With a delay of 0 the click is queued and takes place once exec() is running. Clicked
        // directly, the button would ask a loop to quit that has not started.
        QTimer::singleShot(0, form.control<QPushButton>("Command2"),
                           [&] { QTest::mouseClick(form.control<QPushButton>("Command2"), Qt::LeftButton); });
        QTimer guard;
        // Without this a window that does not end the program would leave the test waiting for
        // good. After 5 seconds it ends the loop with 1, which the comparison with 0 reports. The
        // timer is a local, so it cannot fire into a later test.
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { qApp->exit(1); });
        guard.start(5000);
        QCOMPARE(qApp->exec(), 0);
        QCOMPARE(m_warnings.take(), QStringList());
    }

private:
    // Lives as long as the test object, so texts and questions pile up until they are taken.
    // Questions are kept apart from the other boxes: take() does not return them. Information
    // boxes are in take() as well as in takeInformed().
    MessageBoxCatcher m_warnings;
    // The data folder of the row that is running. It is held by pointer so that init() and
    // cleanup() can make and delete it for each row, while the test object stays the same.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Makes the main function, with the QApplication that qApp stands for above. The moc file is
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestRosterWindow)
#include "test_rosterwindow.moc"
