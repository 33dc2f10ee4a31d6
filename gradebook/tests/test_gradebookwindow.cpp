/*
 * Drives the grade book window by simulated keys and clicks on throwaway data directories, then
 * compares the boxes, captions, questions and warnings, and the exact bytes of the files. A test
 * first writes the class list and any grade book, then opens a Sheet, fills the selection, presses
 * ВВОД, types marks and presses a button; questions are answered by a reply set before the press.
 * The fixture keeps the directory, the window and the message catcher, and makes them afresh
 * around each test row. Expected records are built from the same worked sheet, so its constants
 * tie most tests together. With an environment variable set, the same program instead becomes one
 * of two helper processes that race to record one sheet.
 */
#include "common/appsetup.h"
#include "common/captionlabel.h"
#include "common/rownumberlist.h"
#include "gradebook/gradebookwindow.h"
#include "gradebook/sheetform.h"
#include "gradebook/sheetrecord.h"
#include "gradebook/sheetwidgets.h"
#include "store/datastore.h"
#include "store/folderstore.h"
#include "tests/support/eventloopclose.h"
#include "tests/support/messageboxes.h"
#include "tests/support/testfiles.h"
#include "tests/support/typing.h"
#include "tests/support/uifaces.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWheelEvent>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

using common::CaptionLabel;
using common::RowNumberList;
using gradebook::GradebookWindow;
using gradebook::MarksEdit;

namespace {

// An entry is two digits of class, two digits of pupil number, the name and a comma: "0702Белов
// Илья," is pupil 02 of class 07. Records reuse these four digits as the pupil's key, so a change
// here also changes kWorkedRecord and every record spelled out below.
const QByteArray kWorkedList = cp(QStringLiteral("|2011-2012;0701Орлова Анна,0702Белов Илья,0703Зайцев Олег,|\r\n"));
// The name caption ends each name, the last one included, with a bare CR.
const QString kWorkedNames = QStringLiteral("Орлова Анна\rБелов Илья\rЗайцев Олег\r");

// The 70 bytes of the worked example, line end included.
const QByteArray kWorkedRecord = QByteArray::fromHex("32303131 2D323031 327CD3F7 E8F2E5EB"
                                                     "FC20C07C C8F1F2EE F0E8FF7C 325C3037"
                                                     "30313534 350D325C 30373032 34303334"
                                                     "0D325C30 37303335 350DEEEA EEEDF7E0"
                                                     "EDE8E57C 0D0A");

// Builds the bytes of one record as the files hold them. Entries inside the text are parted by a
// bare CR, so the CR LF added here is the only full line end: one record is one line of the file.
QByteArray recordLine(const QString &record)
{
    return cp(record) + "\r\n";
}

// Sheets of other selections, before and after the worked one in uhet.txt.
const QByteArray kBefore = recordLine(u"2011-2012|Учитель Б|История|2\\07015\r2\\07024\r2\\07033\rокончание|"_s);
// Differs from the worked sheet in the quarter alone, with the same year, teacher, subject and
// class, while kBefore differs in the teacher and shares the quarter. A search that ignored either
// field would hit a neighbour instead of the worked record.
const QByteArray kAfter = recordLine(u"2011-2012|Учитель А|История|1\\070155\r1\\070244\r1\\0703\rокончание|"_s);
// The worked record with the second pupil's 4034 turned into 4035. It has the same 70 bytes in
// length, so in the file its neighbours keep their positions.
const QByteArray kCorrectedRecord =
    recordLine(u"2011-2012|Учитель А|История|2\\0701545\r2\\07024035\r2\\070355\rокончание|"_s);
// The wording by which questions, warnings and the journal name the worked sheet; class 7 stands
// here without the leading zero that it has in the records.
const QString kWorkedSelection = QStringLiteral("2011-2012, Учитель А, История, 7 класс, 2 четверть");
// Also serves as the sign that a correction is open: tests compare noteShown() with this text to
// see whether the window is still in that state.
const QString kCorrectionNote = QStringLiteral("Исправление ведомости: 2011-2012, Учитель А, История, 7 класс, 2 "
                                               "четверть. Измените оценки и нажмите «Запись».");

// A day of 2011-2012: its year and the next are among the first years, so
// the year box offers only those and the years of the files, whatever day
// the tests run on.
const QDate kSchoolDay(2011, 10, 3);

// The window and its data directory, driven as a teacher would.
class Sheet
{
public:
    // The window reads its data directory from the moment it is built, so files that matter at the
    // start, such as class lists whose years the year box offers, are written before a Sheet is
    // made.
    explicit Sheet(const QString &dataDir, QDate today = kSchoolDay)
        : m_dir(dataDir)
        , window(std::make_shared<store::FolderStore>(dataDir), today)
    {
        // The checks by isVisible() hold for a child only while its window is shown, so the window
        // is shown here and exposure is waited for; a timeout only warns and lets the test go on.
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("window not exposed");
    }

    // Names are relative to the data directory this Sheet was opened on, which need not be the
    // fixture's: the disk tests open one on a mounted directory.
    QString path(QStringView name) const { return m_dir + QLatin1Char('/') + name.toString(); }
    // Reads the file anew at each call. The tests compare an absent file with "<missing>", which
    // keeps it apart from a file that is there but empty.
    QByteArray file(QStringView name) const { return fileBytes(path(name)); }

    // Finds a control by both object name and type, so the names the window gives its controls are
    // part of what these tests rely on.
    template <class T>
    T *get(const char *name) const
    {
        T *control = window.findChild<T *>(QString::fromLatin1(name));
        // A renamed or retyped control ends the whole test program here with its name, instead of
        // a null pointer being used further on.
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
    QComboBox *combo(const char *name) const { return get<QComboBox>(name); }
    QLineEdit *edit(const char *name) const { return get<QLineEdit>(name); }
    CaptionLabel *label(const char *name) const { return get<CaptionLabel>(name); }
    // The marks box is Text3; Text1 and Text2, the teacher and the subject, are one-line boxes
    // reached through edit().
    MarksEdit *marks() const { return get<MarksEdit>("Text3"); }
    QPushButton *button(const char *name) const { return get<QPushButton>(name); }
    // Command2 is the Запись button. Its visibility tells whether a sheet can be recorded now, and
    // it reads false as well once the window itself is closed.
    bool recordShown() const { return button("Command2")->isVisible(); }

    // Types into a box as keys, after emptying it.
    static void retype(QLineEdit *edit, const QString &text)
    {
        // Key events go the way a user's do and raise the signals of an edit by hand, which
        // setText() would not all raise. An empty text leaves the box empty, which is how tests
        // clear a field.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, text);
    }
    // Takes either kind of selection box. For a combo box the keys go to its inner line edit,
    // since that is the widget that holds the text.
    void set(const char *name, const QString &text)
    {
        // Looked up directly and not by combo(), because get() would end the program when the name
        // belongs to a plain text box.
        if (auto *box = window.findChild<QComboBox *>(QString::fromLatin1(name)))
            retype(box->lineEdit(), text);
        else
            retype(edit(name), text);
    }
    // Only fills the five boxes, in the order year, class, quarter, teacher, subject. Nothing is
    // loaded until ВВОД is pressed, so a test can edit boxes before or after that press.
    void select(const QString &year, const QString &classText, const QString &quarter, const QString &teacher,
                const QString &subject)
    {
        set("Combo1", year);
        set("Combo2", classText);
        set("Combo3", quarter);
        set("Text1", teacher);
        set("Text2", subject);
    }
    // The selection whose class is in kWorkedList and whose record is kWorkedRecord. The class is
    // typed as "7"; the window itself turns it into "07" when it loads the list.
    void selectWorked()
    {
        select(QStringLiteral("2011-2012"), QStringLiteral("7"), QStringLiteral("2"), QStringLiteral("Учитель А"),
               QStringLiteral("История"));
    }
    // "\n" presses Enter.
    void typeMarks(const QString &keys)
    {
        // One key event per character, so each passes the box's filter on its own: "6" is dropped
        // while its neighbours are kept.
        for (const QChar ch : keys) {
            if (ch == QLatin1Char('\n'))
                QTest::keyClick(marks(), Qt::Key_Return);
            else
                typeText(marks(), QString(ch));
        }
    }
    // Lines come back parted by "\n", whatever the files use: the record's bare CR never appears
    // here.
    QString marksText() const { return marks()->toPlainText(); }

    // Empties the marks box and types the keys.
    void retypeMarks(const QString &keys)
    {
        // Deleting the selection by key keeps this an edit by hand, so the window sees marks typed
        // by the teacher and not text it set itself.
        marks()->selectAll();
        QTest::keyClick(marks(), Qt::Key_Delete);
        typeMarks(keys);
    }
    // The note below the sheet that says a correction is open or that the sheet is already
    // recorded. RecordedNote, the short confirmation, is a different label.
    CaptionLabel *note() const { return label("CorrectionNote"); }
    // The note under the sheet, empty when hidden.
    QString noteShown() const { return note()->isVisible() ? note()->caption() : QString(); }

    // Clicks the ВВОД button, which loads the class list for the selection. The Enter key of the
    // keyboard is "\n" in typeMarks().
    void pressEnter() { QTest::mouseClick(button("Command1"), Qt::LeftButton); }
    // Исправить: opens the recorded sheet of the selection in the marks box. It needs an earlier
    // ВВОД, or it answers with a warning.
    void pressCorrect() { QTest::mouseClick(button("Command4"), Qt::LeftButton); }
    // Удалить: asks, then takes the recorded sheet out of the files. A test that expects the
    // question sets its answer first.
    void pressRemove() { QTest::mouseClick(button("Command5"), Qt::LeftButton); }
    // Refuses to click a hidden button, so QVERIFY(pressRecord()) also checks that Запись was on
    // offer at that moment. True says only that the click was made, not that anything was
    // recorded.
    bool pressRecord()
    {
        if (!recordShown())
            return false;
        QTest::mouseClick(button("Command2"), Qt::LeftButton);
        return true;
    }

private:
    // Declared ahead of the window, so the path is set before the window is built and outlives it.
    QString m_dir;

public:
    GradebookWindow window;
};

// Helper mode for the race test: load the worked sheet, type its marks, wait
// for the go file, press Запись and print what the marks box shows.
int raceHelper(int argc, char *argv[])
{
    // The objects here are destroyed in reverse order: the window, then the catcher, then the
    // application that both need.
    QApplication app(argc, argv);
    common::setupApplication(app);
    // Both paths come from the environment the parent process sets, and this first variable is
    // also what makes main() choose helper mode.
    const QString dataDir = qEnvironmentVariable("GRADEBOOK_RACE_DIR");
    const QString goFile = qEnvironmentVariable("GRADEBOOK_RACE_GO");
    // In place before the window opens. A helper has nobody to answer a box, so boxes are caught
    // and their number is reported.
    MessageBoxCatcher warnings;
    Sheet sheet(dataDir);
    sheet.selectWorked();
    sheet.pressEnter();
    sheet.typeMarks(QStringLiteral("545\n4034\n55"));
    // Everything slow is done by now, so that only the press itself is left when both helpers are
    // let go.
    std::printf("ready\n");
    // Output to a pipe is held back until a buffer fills; without the flush the parent would wait
    // for "ready" in vain and never write the go file.
    std::fflush(stdout);
    // Polls each millisecond, which keeps the two presses close together in time. The file's
    // existence is the signal; its content is not read.
    while (!QFile::exists(goFile))
        QTest::qSleep(1);
    // The exit code 3 tells a missing Запись button from a finished race, for which the parent
    // expects 0.
    if (!sheet.pressRecord())
        return 3;
    // Percent encoding turns Cyrillic letters and line breaks into plain ASCII on one line, so the
    // parent can split the output by lines whatever the box held.
    std::printf("marks:%s\nwarnings:%d\n", sheet.marksText().toUtf8().toPercentEncoding().constData(),
                int(warnings.seen().size()));
    return 0;
}

} // namespace

// The fixture that Qt Test runs. A slot with a partner ending in _data runs once for each row the
// partner adds, with init() before and cleanup() after it, so rows share no files, window or
// messages.
class TestGradebookWindow final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    // At most one window at a time belongs to the fixture; helpers and tests reach it through the
    // reference open() returns.
    std::unique_ptr<Sheet> m_sheet;
    // Answers and collects the window's message boxes. take() hands out warnings and
    // takeQuestions() questions; both are read before a test ends where they matter.
    std::unique_ptr<MessageBoxCatcher> m_warnings;

    // A subfolder and not the temporary directory itself, so a test can delete it or move it away
    // and keep a place beside it. Its name "copi" is looked for in the warning of
    // refusalsKeepMarks().
    QString dataDir() const { return m_tmp->path() + QStringLiteral("/copi"); }
    // An empty path means the fixture's own data directory. Every call builds a new window, so
    // references from an earlier call must not be used after it.
    Sheet &open(const QString &dir = QString(), QDate today = kSchoolDay)
    {
        m_sheet = std::make_unique<Sheet>(dir.isEmpty() ? dataDir() : dir, today);
        return *m_sheet;
    }
    // The grade book itself: new sheets are appended here, and it alone decides whether a sheet is
    // already recorded.
    QString uhet() const { return QStringLiteral("uhet.txt"); }
    // The copy of the grade book. A successful Запись makes it equal to uhet.txt; a silently
    // refused one only adds an empty line to it.
    QString uhet1() const { return QStringLiteral("uhet1.txt"); }

private Q_SLOTS:
    // Runs once, before all tests. The race helpers make the same call, so the window looks and
    // behaves alike in both modes.
    void initTestCase() { common::setupApplication(*qApp); }

    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        QVERIFY(QDir().mkpath(dataDir()));
        // Each test starts with the worked class list and no grade book. Tests that need other
        // lists overwrite this file before they open the window.
        QVERIFY(writeBytes(dataDir() + QStringLiteral("/spisok.txt"), kWorkedList));
        // Made before any window, so that no box can open unseen.
        m_warnings = std::make_unique<MessageBoxCatcher>();
    }

    void cleanup()
    {
        // The window goes first, while the catcher still listens and the directory still exists.
        m_sheet.reset();
        // Fails a test that left behind a box the catcher counts as odd, even if the test's own
        // checks passed.
        QCOMPARE(m_warnings->oddBoxes(), QStringList());
        m_warnings.reset();
        m_tmp.reset();
    }

    // Every control of the window: place, font, colours, caption and items.
    void controls_data()
    {
        // The order of the columns is the order in which row() streams the values below; a new
        // column needs a change in both places and in controls().
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("background");

        const QString ss = kSansSerifFamily;
        const QString arial = QStringLiteral("Arial");
        const QColor grey(224, 224, 224);
        // A default QColor is not valid, and controls() checks the background only for valid
        // colours. So this value means that the background is left unchecked, not that it is
        // transparent.
        const QColor none;
        // Turns the plain names into QString, since the type streamed has to be exactly the type
        // of the column; the name doubles as the name of the test row.
        auto row = [](const char *name, const char *parent, QRect place, const QString &family, double size, bool bold,
                      const QString &text, const QColor &background) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << place << family << size
                                << bold << text << background;
        };
        row("Label11", "Form1", {96, 32, 577, 25}, ss, 13.5, false,
            QStringLiteral("Ведомость учёта успеваемости и посещаемости учащихся."), none);
        row("Label12", "Form1", {304, 80, 425, 41}, arial, 9.75, false,
            QStringLiteral("В ведомость вводятся оценки учащихся за четверть или полугодие. Пропуски отмечаются "
                           "цифрой \"0\""),
            none);
        row("Label13", "Form1", {720, 24, 89, 73}, ss, 8.25, false, QString(), none);
        // The places of the controls inside this frame are relative to it: Combo1 at (32, 128)
        // stands at (80, 256) in the window.
        row("Frame1", "Form1", {48, 128, 145, 537}, ss, 8.25, false, QString(), grey);
        row("Label2", "Frame1", {8, 24, 121, 65}, ss, 9.75, false,
            QStringLiteral("Заполните поля и нажмите кнопку   ВВОД"), grey);
        row("Label3", "Frame1", {16, 104, 113, 25}, ss, 9.75, false, QStringLiteral("Учебный год"), grey);
        // The school year of the tests' day.
        row("Combo1", "Frame1", {32, 128, 89, 24}, arial, 9.75, false, u"2011-2012"_s, none);
        row("Label4", "Frame1", {16, 216, 105, 25}, ss, 9.75, false, QStringLiteral("Учитель"), grey);
        row("Text1", "Frame1", {16, 240, 113, 25}, arial, 9.75, false, QString(), none);
        row("Label5", "Frame1", {16, 288, 113, 25}, ss, 9.75, false, QStringLiteral("Предмет"), grey);
        row("Text2", "Frame1", {16, 312, 113, 19}, arial, 11.25, false, QString(), none);
        row("Label6", "Frame1", {32, 344, 81, 25}, ss, 9.75, false, QStringLiteral("Класс"), grey);
        // The class box starts at 11 and the quarter box at 1, so a test that leaves them
        // untouched does not work on the sheet of class 7.
        row("Combo2", "Frame1", {56, 368, 41, 24}, ss, 9.75, false, QStringLiteral("11"), none);
        row("Label7", "Frame1", {32, 400, 89, 41}, ss, 9.75, false, QStringLiteral("Четверть   (полугодие)"), grey);
        row("Combo3", "Frame1", {48, 448, 57, 24}, ss, 9.75, true, QStringLiteral("1"), none);
        // ВВОД lies over the area of Frame1 but is a child of the form, so its place is in window
        // coordinates; inside the frame it would be (48, 488).
        row("Command1", "Form1", {96, 616, 49, 33}, ss, 8.25, false, QStringLiteral("ВВОД"), QColor(192, 192, 192));
        row("Label9", "Form1", {296, 128, 145, 33}, ss, 9.75, false, QStringLiteral("Список учащихся"), grey);
        // The number column starts at y 128 and the marks box at 160. Its first two rows are a
        // heading and a blank, which brings number 1 level with the first line of marks;
        // linesStayLevel() checks the result.
        row("NumberList", "Form1", {272, 128, 25, 293}, arial, 11.25, false, QString(), grey);
        row("Label1", "Form1", {296, 160, 145, 265}, arial, 11.25, false, QString(), grey);
        row("Label10", "Form1", {440, 128, 328, 32}, arial, 9, false,
            QStringLiteral("Ведомость успеваемости и посещаемости учащихся"), grey);
        row("Text3", "Form1", {440, 160, 329, 265}, arial, 11.25, false, QString(), none);
        row("Label8", "Form1", {328, 544, 217, 57}, ss, 9.75, false,
            QStringLiteral("После заполнения поля успеваемости и посещаемости нажмите ЗАПИСЬ"), grey);
        row("Command2", "Form1", {608, 560, 73, 33}, ss, 9.75, true, QStringLiteral("Запись"), QColor(0, 255, 0));
        row("Command3", "Form1", {728, 632, 73, 33}, ss, 9.75, true, QStringLiteral("Выход"), QColor(255, 0, 0));
        row("Command4", "Form1", {472, 632, 97, 33}, ss, 9.75, true, QStringLiteral("Исправить"),
            QColor(255, 240, 160));
        row("Command5", "Form1", {584, 632, 97, 33}, ss, 9.75, true, QStringLiteral("Удалить"), QColor(255, 200, 176));
        // Empty at the start: the note gets its text when a correction opens or when a sheet turns
        // out to be recorded already.
        row("CorrectionNote", "Form1", {272, 472, 497, 41}, ss, 9.75, false, QString(), none);
    }

    // Opens a new window for every row and checks one control in it. Looking it up as a plain
    // QWidget lets one function serve all kinds of controls.
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QString, family);
        QFETCH(double, size);
        QFETCH(bool, bold);
        QFETCH(QString, text);
        QFETCH(QColor, background);

        Sheet &sheet = open();
        auto *control = sheet.window.findChild<QWidget *>(name);
        QVERIFY(control);
        // The parent is compared because geometry() is relative to it; the right numbers under the
        // wrong parent would put the control elsewhere.
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->geometry(), place);
        QCOMPARE(control->font().family(), family);
        QCOMPARE(control->font().pointSizeF(), size);
        QCOMPARE(control->font().bold(), bold);
        // The text is read in the way of each kind of control. The marks box matches none of these
        // casts, so for it only the checks common to all controls run.
        if (auto *label = qobject_cast<CaptionLabel *>(control)) {
            QCOMPARE(label->caption(), text);
            QVERIFY(label->alignment() & Qt::AlignTop);
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            QCOMPARE(button->text(), text);
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            QCOMPARE(combo->currentText(), text);
            QVERIFY(combo->isEditable());
            // With Qt's default completer, typing "1" into the class box would be completed inline
            // to "10", and a typed selection would differ from the keys pressed.
            QVERIFY(!combo->completer());
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            QCOMPARE(edit->text(), text);
            // The mask drops the vertical bits, so only the centring across the box is compared.
            QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        }
        if (background.isValid()) {
            // A palette colour shows on a plain widget only when it fills its background itself,
            // so both are checked together.
            QVERIFY(control->autoFillBackground());
            QCOMPARE(control->palette().color(QPalette::Window), background);
        }
    }

    void windowAtStartUp()
    {
        Sheet &sheet = open();
        QCOMPARE(sheet.window.objectName(), QStringLiteral("Form1"));
        QCOMPARE(sheet.window.windowTitle(), QStringLiteral("Успеваемость и посещаемость"));
        // The size with the window frame, not of the client area alone.
        QCOMPARE(sheet.window.frameGeometry().size(), QSize(834, 704));
        // Equal limits mean that the window cannot be resized, so the fixed places of the controls
        // stay valid.
        QCOMPARE(sheet.window.minimumSize(), sheet.window.maximumSize());
        QVERIFY(!sheet.recordShown());
        QVERIFY(!sheet.label("Label8")->isVisible());

        auto items = [](QComboBox *combo) {
            QStringList texts;
            for (int i = 0; i < combo->count(); ++i)
                texts.append(combo->itemText(i));
            return texts;
        };
        // On 3 October 2011 the school year is 2011-2012 and the next 2012-2013. Both are already
        // among the first three items and are not added again.
        QCOMPARE(items(sheet.combo("Combo1")),
                 (QStringList{QStringLiteral("2010-2011"), QStringLiteral("2011-2012"), QStringLiteral("2012-2013")}));
        QCOMPARE(items(sheet.combo("Combo2")).join(QLatin1Char(',')), QStringLiteral("5,6,7,8,9,10,11"));
        QCOMPARE(items(sheet.combo("Combo3")).join(QLatin1Char(',')), QStringLiteral("1,2,3,4"));
        auto *numbers = sheet.get<RowNumberList>("NumberList");
        QStringList rows;
        for (int i = 0; i < numbers->count(); ++i)
            rows.append(numbers->item(i)->text());
        // Seventeen rows: a heading, a blank and the numbers 1 to 15, padded to two characters so
        // that they line up. Line n of the view is therefore item n + 1 when counted from 1.
        QCOMPARE(rows.join(QLatin1Char(',')), QStringLiteral("№, , 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15"));
    }

    // The year box offers the first years, every year of the files and the
    // school year of the day with the next; a later year picked from it
    // loads its class.
    void yearItems()
    {
        // One year is among the first items already and one is not, which shows in a single list
        // that file years are merged in and that duplicates are left out.
        QVERIFY(writeBytes(dataDir() + QStringLiteral("/spisok.txt"),
                           cp(u"|2010-2011;0501Аа,|\r\n|2024-2025;0701Орлова Анна,0702Белов Илья,|\r\n")));
        // The lists are on disk by now, since the items are taken from the files of the directory
        // when the window is built.
        Sheet &sheet = open(QString(), QDate(2026, 12, 22));
        QComboBox *year = sheet.combo("Combo1");
        QStringList items;
        for (int i = 0; i < year->count(); ++i)
            items.append(year->itemText(i));
        // 2010-2011 stands once though it is also in the file, and the gap between 2012-2013 and
        // 2024-2025 stays: years without a class list are not filled in.
        QCOMPARE(items, (QStringList{"2010-2011", "2011-2012", "2012-2013", "2024-2025", "2026-2027", "2027-2028"}));
        QCOMPARE(year->currentText(), u"2026-2027"_s);

        // An empty year clears the box, so the year used for loading below can only come from the
        // arrow keys.
        sheet.select(QString(), QStringLiteral("7"), QStringLiteral("2"), QStringLiteral("Учитель А"),
                     QStringLiteral("История"));
        // Down from 2010-2011 to the fourth item.
        year->lineEdit()->setFocus();
        // From index 0 three presses of Down lead to index 3, which is 2024-2025, the year that
        // only the file supplied.
        year->setCurrentIndex(0);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(year, Qt::Key_Down);
        QCOMPARE(year->currentText(), QStringLiteral("2024-2025"));
        sheet.pressEnter();
        QCOMPARE(m_warnings->take(), QStringList());
        // The two names of the 2024-2025 list, and not the three of kWorkedList, show that the
        // picked year was the one searched.
        QCOMPARE(sheet.label("Label1")->caption(), QStringLiteral("Орлова Анна\rБелов Илья\r"));
        QVERIFY(sheet.recordShown());
    }

    // The year box starts with the school year of the day the program
    // starts on, September to August; its items stay the same.
    void startsWithSchoolYear_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("later"); // the items after the first years
        // In January the school year is still named after the calendar year before: 5 January 2027
        // belongs to 2026-2027.
        QTest::newRow("5 January") << QDate(2027, 1, 5) << u"2026-2027"_s
                                   << QStringList{u"2026-2027"_s, u"2027-2028"_s};
        // This row and the next sit on either side of the change: 1 September 2026 opens
        // 2026-2027, and the day before it still belongs to 2025-2026.
        QTest::newRow("1 September") << QDate(2026, 9, 1) << u"2026-2027"_s
                                     << QStringList{u"2026-2027"_s, u"2027-2028"_s};
        QTest::newRow("31 August") << QDate(2026, 8, 31) << u"2025-2026"_s
                                   << QStringList{u"2025-2026"_s, u"2026-2027"_s};
    }
    void startsWithSchoolYear()
    {
        QFETCH(QDate, today);
        QFETCH(QString, year);
        QFETCH(QStringList, later);
        // The date is passed in, so the result does not depend on the clock of the machine.
        QComboBox *box = open(QString(), today).combo("Combo1");
        QCOMPARE(box->currentText(), year);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        // The three first years stay in front for each date; only the two items after them move
        // with the day.
        QCOMPARE(items, QStringList({u"2010-2011"_s, u"2011-2012"_s, u"2012-2013"_s}) + later);
    }

    // The worked sheet, typed key by key: its 70 bytes land in uhet.txt.
    void workedRecordFromTheWindow()
    {
        Sheet &sheet = open();
        sheet.selectWorked();
        sheet.pressEnter();
        QCOMPARE(sheet.label("Label1")->caption(), kWorkedNames);
        // Loading writes the class back with two digits, "7" as "07", the form in which it stands
        // in list entries and records.
        QCOMPARE(sheet.combo("Combo2")->currentText(), QStringLiteral("07"));
        QVERIFY(sheet.recordShown());
        QVERIFY(sheet.label("Label8")->isVisible());
        // A successful ВВОД empties this caption, although the box below it stays in use; other
        // tests expect the same.
        QCOMPARE(sheet.label("Label5")->caption(), QString());

        // One line for each pupil in list order, with no break after the last: 545 goes to 0701,
        // 4034 to 0702 and 55 to 0703.
        sheet.typeMarks(QStringLiteral("545\n4034\n55"));
        QVERIFY(sheet.pressRecord());
        QCOMPARE(sheet.file(uhet()), kWorkedRecord);
        QCOMPARE(kWorkedRecord.size(), 70);
        // The copy is compared with the constant and not with the first file, so a mistake shared
        // by both files would show too.
        QCOMPARE(sheet.file(uhet1()), kWorkedRecord);
        // After recording, the marks go and the names stay. Together with the hidden button this
        // keeps a second click from recording the same marks again.
        QCOMPARE(sheet.marksText(), QString());
        QCOMPARE(sheet.label("Label1")->caption(), kWorkedNames);
        QVERIFY(!sheet.recordShown());
        QVERIFY(!sheet.label("Label8")->isVisible());
        QVERIFY(m_warnings->seen().isEmpty());
    }

    // Запись after the worked ВВОД, with an edit between: what the window
    // shows and what the two files hold afterwards.
    void recordOutcomes_data()
    {
        // The rows share one path: ВВОД with the worked selection, then the edits, then the keys,
        // then Запись. No row expects a message box here; outcomes that speak are in
        // spokenOutcomes_data().
        QTest::addColumn<QByteArray>("classLists");
        QTest::addColumn<QByteArray>("bookBefore"); // uhet.txt; empty for none
        QTest::addColumn<QByteArray>("copyBefore"); // uhet1.txt; empty for none
        QTest::addColumn<QString>("edits");         // control=text;... after ВВОД
        QTest::addColumn<QString>("keys");          // typed into the marks box, "\n" is Enter
        QTest::addColumn<QByteArray>("appended");   // to uhet.txt
        QTest::addColumn<QString>("marksAfter");
        QTest::addColumn<QString>("pupilsAfter");
        QTest::addColumn<QString>("boxesAfter"); // class|quarter

        const QByteArray none;
        const QString typed = QStringLiteral("545\n4034\n55");
        // The text that takes the place of the marks in the box when the sheet is already in the
        // grade book.
        const QString onRecord = gradebook::kOnRecordText.toString();
        const QByteArray workedQ1 =
            recordLine(QStringLiteral("2011-2012|Учитель А|История|1\\0701545\r1\\07024034\r1\\070355\rокончание|"));

        // A last Enter opens a fourth line, but it is empty and adds nothing: the record is the
        // same 70 bytes.
        QTest::newRow("Enter after the last line") << kWorkedList << none << none << "" << typed + QLatin1Char('\n')
                                                   << kWorkedRecord << "" << kWorkedNames << "07|2";
        // The third pupil has no line, yet the record still gets the entry "2\0703" with no marks
        // after it. A sheet has an entry for every pupil of the list.
        QTest::newRow("fewer lines than pupils")
            << kWorkedList << none << none << ""
            << "545\n4034"
            << recordLine(QStringLiteral("2011-2012|Учитель А|История|2\\0701545\r2\\07024034\r2\\0703\rокончание|"))
            << "" << kWorkedNames << "07|2";
        QTest::newRow("two Enters after the last line")
            << kWorkedList << none << none << "" << typed + QStringLiteral("\n\n") << kWorkedRecord << ""
            << kWorkedNames << "07|2";
        // Two characters are too few for a sheet: nothing is recorded, the marks stay and Запись
        // hides.
        QTest::newRow("fewer than 3 characters") << kWorkedList << none << none << ""
                                                 << "55" << none << "55" << kWorkedNames << "07|2";
        // An empty box shows its message in place of the names instead of opening a warning.
        QTest::newRow("marks box empty") << kWorkedList << none << none << ""
                                         << "" << none << "" << gradebook::kNoDataCaption.toString() << "07|2";
        // Запись reads the boxes as they stand at the press and accepts an empty teacher, which
        // leaves two bars side by side in the record. ВВОД and Исправить refuse an empty field.
        QTest::newRow("teacher emptied after ВВОД")
            << kWorkedList << none << none << "Text1=" << typed
            << recordLine(QStringLiteral("2011-2012||История|2\\0701545\r2\\07024034\r2\\070355\rокончание|")) << ""
            << kWorkedNames << "07|2";
        // The class list is read again at Запись for the year now in the box. None is found, so
        // the names are cleared, while the marks stay for another try.
        QTest::newRow("no class list for the year")
            << kWorkedList << none << none << "Combo1=2012-2013" << typed << none << typed << ""
            << "07|2";
        QTest::newRow("year of four characters")
            << kWorkedList << none << none << "Combo1=2011" << typed << none << typed << ""
            << "07|2";
        // A quarter outside 1 to 4 is emptied from its box, and the marks and names go too; the
        // class keeps its "07".
        QTest::newRow("quarter 5") << kWorkedList << none << none << "Combo3=5" << typed << none << ""
                                   << ""
                                   << "07|";
        // The counterpart for the class: 12 is emptied from its box and the quarter stays.
        QTest::newRow("class 12") << kWorkedList << none << none << "Combo2=12" << typed << none << ""
                                  << ""
                                  << "|2";
        // Quarter 3 is valid for class 7 but not for class 11, where this number counts
        // half-years. Only the quarter box is emptied; the marks and names stay.
        QTest::newRow("class 11 with quarter 3")
            << kWorkedList << none << none << "Combo2=11;Combo3=3" << typed << none << typed << kWorkedNames << "11|";
        // "7,0" would pass as the number 7 in a loose conversion, so it must count as no class at
        // all.
        QTest::newRow("class 7,0") << kWorkedList << none << none << "Combo2=7,0" << typed << none << ""
                                   << ""
                                   << "|2";
        QTest::newRow("sheet in uhet1.txt") << kWorkedList << kWorkedRecord << kWorkedRecord << "" << typed << none
                                            << onRecord << kWorkedNames << "07|2";
        // Without a copy in uhet1.txt the sheet is still found: the search for a recorded sheet
        // goes by uhet.txt.
        QTest::newRow("sheet only in uhet.txt")
            << kWorkedList << kWorkedRecord << none << "" << typed << none << onRecord << kWorkedNames << "07|2";
        // The same class, teacher and subject in another quarter is a sheet of its own and is
        // appended behind the first.
        QTest::newRow("another quarter") << kWorkedList << kWorkedRecord << kWorkedRecord << "Combo3=1" << typed
                                         << workedQ1 << "" << kWorkedNames << "07|1";
        // The doubled comma leaves a third, empty entry: the names show two pupils, but a third
        // line of marks is accepted. With no class and number to write, its marks follow the
        // backslash directly, as "2\3".
        QTest::newRow("class list ending in a lone comma")
            << cp(QStringLiteral("|2011-2012;0701Орлова Анна,0702Белов Илья,,|\r\n")) << none << none << ""
            << "5\n4\n3"
            << recordLine(QStringLiteral("2011-2012|Учитель А|История|2\\07015\r2\\07024\r2\\3\rокончание|")) << ""
            << "Орлова Анна\rБелов Илья\r"
            << "07|2";
    }

    void recordOutcomes()
    {
        QFETCH(QByteArray, classLists);
        QFETCH(QByteArray, bookBefore);
        QFETCH(QByteArray, copyBefore);
        QFETCH(QString, edits);
        QFETCH(QString, keys);
        QFETCH(QByteArray, appended);
        QFETCH(QString, marksAfter);
        QFETCH(QString, pupilsAfter);
        QFETCH(QString, boxesAfter);

        // Replaces the list that init() wrote, so the row decides alone what the window finds.
        QVERIFY(writeBytes(dataDir() + QStringLiteral("/spisok.txt"), classLists));
        // An empty value leaves the file absent, which is a different start from a file of no
        // bytes.
        if (!bookBefore.isEmpty())
            QVERIFY(writeBytes(dataDir() + QStringLiteral("/uhet.txt"), bookBefore));
        if (!copyBefore.isEmpty())
            QVERIFY(writeBytes(dataDir() + QStringLiteral("/uhet1.txt"), copyBefore));
        Sheet &sheet = open();
        sheet.selectWorked();
        sheet.pressEnter();
        // Each row starts from a loaded sheet; a failure here would mean that the edits below are
        // tested on nothing.
        QVERIFY(sheet.recordShown());
        // The edits come after ВВОД and no second one follows, so they show what Запись does with
        // a selection that no longer matches the loaded names.
        for (const QString &edit : edits.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // "Text1=" splits into the name and an empty text, so a field can be cleared this way.
            // Empty parts are skipped between the semicolons only.
            const QStringList parts = edit.split(QLatin1Char('='));
            sheet.set(parts[0].toLatin1().constData(), parts[1]);
        }
        sheet.typeMarks(keys);
        QVERIFY(sheet.pressRecord());

        // A refused sheet must not even create the grade book: with none before and nothing
        // appended, the file has to be missing still.
        QCOMPARE(sheet.file(uhet()),
                 bookBefore.isEmpty() && appended.isEmpty() ? QByteArray("<missing>") : bookBefore + appended);
        // A press that records nothing leaves its trace in the copy alone, one CR LF behind what
        // was there. After a recorded sheet the copy equals the whole grade book, so such empty
        // lines vanish.
        if (appended.isEmpty())
            QCOMPARE(sheet.file(uhet1()), copyBefore + "\r\n");
        else
            QCOMPARE(sheet.file(uhet1()), sheet.file(uhet()));
        QCOMPARE(sheet.marksText(), marksAfter);
        QCOMPARE(sheet.label("Label1")->caption(), pupilsAfter);
        QCOMPARE(sheet.combo("Combo2")->currentText() + QLatin1Char('|') + sheet.combo("Combo3")->currentText(),
                 boxesAfter);
        QCOMPARE(sheet.label("Label5")->caption(), QString());
        // For these rows Запись hides whether or not the sheet was recorded. The refusals that
        // leave it visible are those that also open a warning.
        QVERIFY(!sheet.recordShown());
        QVERIFY(!sheet.label("Label8")->isVisible());
        QVERIFY(m_warnings->seen().isEmpty());
    }

    // Every press that drops typed work says so, and says nothing more when
    // the work is kept: the warning, the marks box, Запись and the files.
    void spokenOutcomes_data()
    {
        // The edits are made before the press of ВВОД here, unlike in recordOutcomes(), so the
        // class list loaded is that of the edited selection.
        QTest::addColumn<QByteArray>("classLists");
        QTest::addColumn<QString>("edits");   // control=text;... to the worked selection
        QTest::addColumn<QString>("press");   // ВВОД, or Запись after the ВВОД
        QTest::addColumn<QString>("keys");    // typed into the marks box before the press, "\n" is Enter
        QTest::addColumn<QString>("warning"); // the whole text; empty for none
        QTest::addColumn<QString>("marksAfter");
        QTest::addColumn<bool>("recordShown");
        QTest::addColumn<QString>("recorded"); // the confirmation under the sheet; empty for none
        QTest::addColumn<QByteArray>("book");  // uhet.txt afterwards
        QTest::addColumn<QByteArray>("copy");  // uhet1.txt afterwards

        const QString typed = QStringLiteral("545\n4034\n55");
        const QByteArray missing("<missing>");
        // What a refusal at Запись leaves in uhet1.txt when there was no copy before.
        const QByteArray emptyLine("\r\n");
        const QString keep =
            QStringLiteral("\n\nВедомость не записана, оценки остались в поле. Нажмите «Запись» ещё раз.");
        const QString extraLines =
            QStringLiteral("\nКаждая строка — оценки одного ученика по списку: уберите лишние строки.");
        // The counts in the message are put into the right Russian form: "4 строки" and "3
        // ученика" here, "5 строк" and "1 ученик" in the row of one pupil.
        const QString fourForThree =
            QStringLiteral("В поле оценок 4 строки, а в списке класса 3 ученика.") + extraLines + keep;
        const QString recorded = QStringLiteral("Записано: 7 класс, История, 2 четверть");
        const QString record = QStringLiteral("Запись");
        auto row = [](const char *name, const QByteArray &classLists, const QString &edits, const QString &press,
                      const QString &keys, const QString &warning, const QString &marksAfter, bool recordShown,
                      const QString &confirmation, const QByteArray &book, const QByteArray &copy) {
            QTest::newRow(name) << classLists << edits << press << keys << warning << marksAfter << recordShown
                                << confirmation << book << copy;
        };

        // The fourth line has no pupil, so the whole sheet is refused instead of the extra mark
        // being cut off without a word.
        row("four lines for three pupils", kWorkedList, {}, record, typed + QStringLiteral("\n5"), fourForThree,
            typed + QStringLiteral("\n5"), true, {}, missing, emptyLine);
        // Blank lines at the end are not counted: seven lines stand in the box, but the message
        // says 4.
        row("four lines, then blank lines", kWorkedList, {}, record, typed + QStringLiteral("\n5\n\n\n"), fourForThree,
            typed + QStringLiteral("\n5\n\n\n"), true, {}, missing, emptyLine);
        row("five lines for one pupil", cp(QStringLiteral("|2011-2012;0701Ким,|\r\n")), {}, record,
            QStringLiteral("5\n4\n3\n2\n1"),
            QStringLiteral("В поле оценок 5 строк, а в списке класса 1 ученик.") + extraLines + keep,
            QStringLiteral("5\n4\n3\n2\n1"), true, {}, missing, emptyLine);
        // Blank lines past the last pupil carry no marks and are no reason to refuse. Compare the
        // row above, where a fourth line with a mark is.
        row("worked marks and two blank lines", kWorkedList, {}, record, typed + QStringLiteral("\n\n\n"), {}, {},
            false, recorded, kWorkedRecord, kWorkedRecord);
        const QByteArray blankBetween =
            recordLine(QStringLiteral("2011-2012|Учитель А|История|2\\0701545\r2\\0702\r2\\070355\rокончание|"));
        // A blank line between others keeps its place and means a pupil without marks; dropping it
        // would give the third pupil's 55 to the second.
        row("a blank line between lines", kWorkedList, {}, record, QStringLiteral("545\n\n55"), {}, {}, false, recorded,
            blankBetween, blankBetween);
        const QByteArray halfYear =
            recordLine(QStringLiteral("2011-2012|Учитель А|История|2\\10015\r2\\10024\rокончание|"));
        // For class 10 the number 2 is a half-year, and the confirmation says so; the record
        // itself is laid out as for a quarter.
        row("a half-year of class 10", cp(QStringLiteral("|2011-2012;1001Юрьев Ян,1002Яковлев Яков,|\r\n")),
            QStringLiteral("Combo2=10"), record, QStringLiteral("5\n4"), {}, {}, false,
            QStringLiteral("Записано: 10 класс, История, 2 полугодие"), halfYear, halfYear);
        // The marks were typed before ВВОД, so the press asks, empties them and only then reports
        // the missing list. Neither file is created, since loading does not write.
        row("a class without list", kWorkedList, QStringLiteral("Combo2=8"), QStringLiteral("ВВОД"),
            QStringLiteral("555"),
            QStringLiteral("Список 8 класса за 2011-2012 учебный год не найден. Сначала запишите его в программе "
                           "roster."),
            {}, false, {}, missing, missing);
        // 7 by number, but no class: the list of class 7 is not its list.
        row("class 007", kWorkedList, QStringLiteral("Combo2=007"), QStringLiteral("ВВОД"), QStringLiteral("555"),
            QStringLiteral("Список 7 класса за 2011-2012 учебный год не найден. Сначала запишите его в программе "
                           "roster."),
            {}, false, {}, missing, missing);
    }

    void spokenOutcomes()
    {
        QFETCH(QByteArray, classLists);
        QFETCH(QString, edits);
        QFETCH(QString, press);
        QFETCH(QString, keys);
        QFETCH(QString, warning);
        QFETCH(QString, marksAfter);
        QFETCH(bool, recordShown);
        QFETCH(QString, recorded);
        QFETCH(QByteArray, book);
        QFETCH(QByteArray, copy);

        QVERIFY(writeBytes(dataDir() + QStringLiteral("/spisok.txt"), classLists));
        Sheet &sheet = open();
        // Fills the worked selection first, so a row only has to name the boxes that differ from
        // it.
        sheet.selectWorked();
        for (const QString &edit : edits.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList parts = edit.split(QLatin1Char('='));
            sheet.set(parts[0].toLatin1().constData(), parts[1]);
        }
        // The two branches differ in when the marks are typed: after loading for Запись, before it
        // for ВВОД, where the point is what the press does to marks already there.
        if (press == u"Запись") {
            sheet.pressEnter();
            QVERIFY(sheet.recordShown());
            sheet.typeMarks(keys);
            QVERIFY(sheet.pressRecord());
        } else {
            sheet.typeMarks(keys);
            // Emptying the typed marks is asked first.
            m_warnings->answer(QMessageBox::Yes);
            sheet.pressEnter();
            // Taking the question here proves that it was asked exactly once; the Запись branch
            // takes none.
            QCOMPARE(m_warnings->takeQuestions(), QStringList{gradebook::kReloadQuestion.toString()});
        }

        // Compared as a whole list, so a second warning after the right one fails as well.
        QCOMPARE(m_warnings->take(), warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(sheet.marksText(), marksAfter);
        QCOMPARE(sheet.recordShown(), recordShown);
        QCOMPARE(sheet.label("Label8")->isVisible(), recordShown);
        QCOMPARE(sheet.label("RecordedNote")->isVisible(), !recorded.isEmpty());
        QCOMPARE(sheet.label("RecordedNote")->caption(), recorded);
        QCOMPARE(sheet.file(uhet()), book);
        QCOMPARE(sheet.file(uhet1()), copy);
        // The class lists belong to another program; neither button may change this file.
        QCOMPARE(sheet.file(u"spisok.txt"), classLists);
    }

    // The confirmation of a recorded sheet stands clear of every control and
    // goes at the next key or click in the window.
    void recordedNoteGoes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("a mark typed") << "mark";
        QTest::newRow("a click in the teacher box") << "click";
        QTest::newRow("Tab") << "tab";
        QTest::newRow("ВВОД") << "load";
    }

    void recordedNoteGoes()
    {
        QFETCH(QString, action);

        Sheet &sheet = open();
        CaptionLabel *note = sheet.label("RecordedNote");
        // The confirmation exists from the start but is hidden until something is recorded.
        QVERIFY(!note->isVisible());
        sheet.selectWorked();
        sheet.pressEnter();
        sheet.typeMarks(QStringLiteral("545\n4034\n55"));
        QVERIFY(sheet.pressRecord());
        QVERIFY(note->isVisible());
        QCOMPARE(note->caption(), QStringLiteral("Записано: 7 класс, История, 2 четверть"));
        // Only direct children are compared, because their places share the window's coordinates.
        // Children without an object name are passed over.
        for (QWidget *control : sheet.window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (control != note && !control->objectName().isEmpty())
                QVERIFY2(!control->geometry().intersects(note->geometry()), qPrintable(control->objectName()));
        }
        // The text has to fit the height of the label, or its lower part would be cut off; the
        // next check also keeps it to one line.
        QVERIFY(note->contentHeight() <= note->height());
        QCOMPARE(note->shownLines().size(), 1);

        // Nothing but a key or a click takes it away.
        QTest::qWait(50);
        QVERIFY(note->isVisible());
        // Four ways to act in the window: a key in the marks box, a click in another box, the Tab
        // key that only moves the focus, and a button.
        if (action == u"mark")
            sheet.typeMarks(QStringLiteral("5"));
        else if (action == u"click")
            QTest::mouseClick(sheet.edit("Text1"), Qt::LeftButton);
        else if (action == u"tab")
            QTest::keyClick(sheet.marks(), Qt::Key_Tab);
        else
            sheet.pressEnter();
        QVERIFY(!note->isVisible());
        QCOMPARE(m_warnings->take(), QStringList());
    }

    // The two buttons and the note stand in free space, clear of every
    // control; each button says its key, and the key presses it.
    void correctionControls()
    {
        // F2 needs a recorded sheet to open and F8 one to ask about, so the worked record is on
        // disk from the start.
        QVERIFY(writeBytes(dataDir() + QStringLiteral("/uhet.txt"), kWorkedRecord));
        Sheet &sheet = open();
        const QStringList added{QStringLiteral("Command4"), QStringLiteral("Command5"),
                                QStringLiteral("CorrectionNote"), QStringLiteral("RecordedNote")};
        // Each of the four is compared with every other named control, so the four are also tested
        // against each other.
        for (const QString &name : added) {
            auto *control = sheet.window.findChild<QWidget *>(name);
            for (QWidget *other : sheet.window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (other != control && !other->objectName().isEmpty())
                    QVERIFY2(!other->geometry().intersects(control->geometry()),
                             qPrintable(name + QLatin1Char('/') + other->objectName()));
            }
        }
        QVERIFY(sheet.button("Command4")->isVisible());
        QVERIFY(sheet.button("Command5")->isVisible());
        // The tooltip is where a user learns the key, so it has to name the same key that is
        // pressed below.
        QVERIFY(sheet.button("Command4")->toolTip().contains(QStringLiteral("(F2)")));
        QVERIFY(sheet.button("Command5")->toolTip().contains(QStringLiteral("(F8)")));
        QCOMPARE(sheet.button("Command4")->accessibleName(), QStringLiteral("Исправить"));
        QCOMPARE(sheet.button("Command5")->accessibleName(), QStringLiteral("Удалить"));

        // Qt delivers shortcuts only in the active window, so the key presses below would reach no
        // button without this wait.
        sheet.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sheet.window));
        sheet.selectWorked();
        sheet.pressEnter();
        // F2 is sent to the teacher box and F8 to the marks box, neither of which is the button
        // concerned: the keys work wherever the focus is.
        QTest::keyClick(sheet.edit("Text1"), Qt::Key_F2);
        QCOMPARE(sheet.marksText(), QStringLiteral("545\n4034\n55"));
        QCOMPARE(sheet.noteShown(), kCorrectionNote);
        // With No the removal stops at its question, so the file can be compared with the
        // untouched record.
        m_warnings->answer(QMessageBox::No);
        QTest::keyClick(sheet.marks(), Qt::Key_F8);
        QCOMPARE(m_warnings->takeQuestions().size(), 1);
        QCOMPARE(sheet.file(uhet()), kWorkedRecord);
        QCOMPARE(m_warnings->take(), QStringList());
    }

    // The worked sheet between two others, opened, one mark changed and
    // recorded: exactly its bytes change, uhet1.txt is the copy, and the
    // journal holds the old record and the new.
    void correctWorkedSheet()
    {
        // With neighbours on both sides, a rewrite that shifted, dropped or reordered anything
        // outside the worked record would show in the comparison.
        QVERIFY(writeBytes(dataDir() + QStringLiteral("/uhet.txt"), kBefore + kWorkedRecord + kAfter));
        QVERIFY(writeBytes(dataDir() + QStringLiteral("/uhet1.txt"), kBefore + kWorkedRecord + kAfter));
        Sheet &sheet = open();
        sheet.selectWorked();
        sheet.pressEnter();
        // Opening follows ВВОД: the marks are laid out line by line against the names that were
        // loaded.
        sheet.pressCorrect();
        QCOMPARE(m_warnings->take(), QStringList());
        QCOMPARE(sheet.marksText(), QStringLiteral("545\n4034\n55"));
        QCOMPARE(sheet.noteShown(), kCorrectionNote);
        QVERIFY(sheet.recordShown());

        QTextCursor cursor = sheet.marks()->textCursor();
        // Positions count the line break as one: "545" and its break take 0 to 3, "4034" takes 4
        // to 7, so 8 is the end of the second line. Backspace and "5" then give 4035.
        cursor.setPosition(8); // after "4034" on the second line
        sheet.marks()->setTextCursor(cursor);
        QTest::keyClick(sheet.marks(), Qt::Key_Backspace);
        sheet.typeMarks(QStringLiteral("5"));
        m_warnings->answer(QMessageBox::Yes);
        QVERIFY(sheet.pressRecord());

        // The question counts changed lines and not changed characters: one line of three differs.
        QCOMPARE(m_warnings->takeQuestions(),
                 QStringList{QStringLiteral("Заменить записанную ведомость?\n\n") + kWorkedSelection
                             + QStringLiteral("; изменённых строк: 1 из 3.\n\nПрежняя ведомость останется в журнале "
                                              "zhurnal.txt.")});
        QCOMPARE(m_warnings->take(), QStringList());
        // The corrected record stands in its old place between the two others; it is not removed
        // and appended at the end.
        QCOMPARE(sheet.file(uhet()), kBefore + kCorrectedRecord + kAfter);
        QCOMPARE(sheet.file(uhet1()), sheet.file(uhet()));
        const QByteArray journal = sheet.file(u"zhurnal.txt");
        // Checks the form of an entry and leaves out what varies: a dashed heading that names the
        // program, and an empty line at the end that parts it from the next entry.
        QVERIFY2(journal.startsWith("---- ") && journal.contains(", gradebook, ") && journal.endsWith("\r\n\r\n"),
                 journal.constData());
        QVERIFY(journal.contains(cp(QStringLiteral("\r\nИсправлена ведомость: ") + kWorkedSelection
                                    + QStringLiteral("; изменённых строк: 1 из 3.\r\n"))));
        // In the journal the bare CR between entries of a record is written as CR LF, so each
        // pupil stands on a line of his own. The old text comes first, then the new one.
        QVERIFY(journal.contains(cp(u"Было в uhet.txt:\r\n2011-2012|Учитель А|История|2\\0701545\r\n2\\07024034\r\n"
                                    u"2\\070355\r\nокончание|\r\nСтало в uhet.txt:\r\n2011-2012|Учитель А|История|"
                                    u"2\\0701545\r\n2\\07024035\r\n2\\070355\r\nокончание|\r\n")));
        // A recorded correction ends like a new sheet: an empty box, no Запись and no note, with
        // only the short confirmation left.
        QCOMPARE(sheet.marksText(), QString());
        QVERIFY(!sheet.recordShown());
        QCOMPARE(sheet.noteShown(), QString());
        QCOMPARE(sheet.label("RecordedNote")->caption(), QStringLiteral("Исправлено: 7 класс, История, 2 четверть"));
        QVERIFY(sheet.label("RecordedNote")->isVisible());
    }

    // Запись while the worked sheet is open: what a refusal or a No keeps,
    // and what an edit of the selection ends.
    void correctionOutcomes_data()
    {
        // All rows start with the worked sheet opened for correction. The answer is set in each of
        // them, and the column "asked" tells whether a question came up to use it.
        QTest::addColumn<QString>("edits"); // control=text;... after Исправить
        QTest::addColumn<QString>("keys");  // the marks box retyped; "-" keeps it
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("marksAfter");
        QTest::addColumn<QString>("noteAfter");
        QTest::addColumn<QByteArray>("book"); // uhet.txt afterwards

        const QString worked = QStringLiteral("545\n4034\n55");
        // A No keeps the correction open with the typed 4035, so the teacher can go on from there.
        QTest::newRow("answered No") << ""
                                     << "545\n4035\n55" << false << "" << true << "545\n4035\n55" << kCorrectionNote
                                     << kWorkedRecord;
        // Unchanged marks are noticed before the question, so the Yes set for the row is not used
        // and no journal is written.
        QTest::newRow("nothing changed") << ""
                                         << "-" << true << "Оценки не изменились: записывать нечего." << false << worked
                                         << kCorrectionNote << kWorkedRecord;
        // An empty box is not taken as a wish to remove the sheet; the warning points to Удалить
        // for that.
        QTest::newRow("marks box emptied")
            << ""
            << "" << true << "Поле оценок пусто. Чтобы убрать записанную ведомость, нажмите «Удалить» (F8)." << false
            << "" << kCorrectionNote << kWorkedRecord;
        QTest::newRow("four lines for three pupils")
            << ""
            << "545\n4034\n55\n5" << true
            << "В поле оценок 4 строки, а в списке класса 3 ученика.\nКаждая строка — оценки одного ученика по "
               "списку: уберите лишние строки.\n\nВедомость не записана, оценки остались в поле. Нажмите «Запись» "
               "ещё раз."
            << false << "545\n4034\n55\n5" << kCorrectionNote << kWorkedRecord;
        // Clearing one pupil is a valid correction: the entry "2\0702" stays in the record with no
        // marks behind it.
        QTest::newRow("a pupil's marks cleared")
            << ""
            << "545\n\n55" << true << "" << true << ""
            << "" << recordLine(u"2011-2012|Учитель А|История|2\\0701545\r2\\0702\r2\\070355\rокончание|"_s);
        // Editing the selection ends the correction. The same marks are then recorded as a new
        // sheet of the other teacher, with no question, and the first sheet stays as it was.
        QTest::newRow("the teacher box edited: a new sheet") << "Text1=Учитель В"
                                                             << "-" << true << "" << false << ""
                                                             << ""
                                                             << kWorkedRecord
                + recordLine(u"2011-2012|Учитель В|История|2\\0701545\r2\\07024034\r2\\070355\rокончание|"_s);
    }

    void correctionOutcomes()
    {
        QFETCH(QString, edits);
        QFETCH(QString, keys);
        QFETCH(bool, yes);
        QFETCH(QString, warning);
        QFETCH(bool, asked);
        QFETCH(QString, marksAfter);
        QFETCH(QString, noteAfter);
        QFETCH(QByteArray, book);

        QVERIFY(writeBytes(dataDir() + QStringLiteral("/uhet.txt"), kWorkedRecord));
        Sheet &sheet = open();
        sheet.selectWorked();
        sheet.pressEnter();
        sheet.pressCorrect();
        QCOMPARE(sheet.noteShown(), kCorrectionNote);
        for (const QString &edit : edits.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList parts = edit.split(QLatin1Char('='));
            sheet.set(parts[0].toLatin1().constData(), parts[1]);
        }
        // A single dash stands for leaving the opened marks alone, since an empty value already
        // means an emptied box.
        if (keys != u"-")
            sheet.retypeMarks(keys);
        m_warnings->answer(yes ? QMessageBox::Yes : QMessageBox::No);
        QVERIFY(sheet.pressRecord());

        QCOMPARE(m_warnings->take(), warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(m_warnings->takeQuestions().size(), asked ? 1 : 0);
        QCOMPARE(sheet.marksText(), marksAfter);
        QCOMPARE(sheet.noteShown(), noteAfter);
        // In these rows Запись stays visible just as long as the correction note does: refused or
        // declined work can be pressed again.
        QCOMPARE(sheet.recordShown(), !noteAfter.isEmpty());
        QCOMPARE(sheet.file(uhet()), book);
        // The journal is written only for a replacement that was asked about and accepted; a
        // refusal or a No leaves no file behind.
        QCOMPARE(QFile::exists(dataDir() + QStringLiteral("/zhurnal.txt")), asked && yes);
    }

    // Исправить: what it opens, and what it refuses with a warning, leaving
    // the marks box and every file as they were.
    void openOutcomes_data()
    {
        // Each row is a state in which Исправить is pressed once, without a Запись after it, so no
        // file may change in any of them.
        QTest::addColumn<QByteArray>("book"); // uhet.txt
        QTest::addColumn<bool>("loaded");     // ВВОД first
        QTest::addColumn<QString>("edits");   // control=text;... before Исправить
        QTest::addColumn<QString>("typed");   // in the marks box before Исправить
        QTest::addColumn<bool>("yes");        // the answer to replacing typed marks
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("marksAfter");
        QTest::addColumn<bool>("opened");

        const QString worked = QStringLiteral("545\n4034\n55");
        const QString missing = QStringLiteral("Ведомость не записана: ") + kWorkedSelection
            + QStringLiteral(".\nВведите оценки и нажмите «Запись».");
        QTest::newRow("opened") << kWorkedRecord << true << ""
                                << "" << true << "" << worked << true;
        // A pupil without marks becomes an empty line, so the text "545\n\n" has three lines and
        // each still matches its pupil.
        QTest::newRow("entries without marks as empty lines")
            << recordLine(u"2011-2012|Учитель А|История|2\\0701545\r2\\0702\r2\\0703\rокончание|"_s) << true << ""
            << "" << true << ""
            << "545\n\n"
            << true;
        // When a sheet stands twice in the file, the earlier record is the one opened: the box
        // shows 4034 and not the 4035 of the second.
        QTest::newRow("the first of two") << kWorkedRecord + kCorrectedRecord << true << ""
                                          << "" << true << "" << worked << true;
        QTest::newRow("typed marks replaced after Yes") << kWorkedRecord << true << ""
                                                        << "555" << true << "" << worked << true;
        // With No the typed marks stay and the correction does not open at all, so the note is
        // absent.
        QTest::newRow("typed marks kept after No") << kWorkedRecord << true << ""
                                                   << "555" << false << ""
                                                   << "555" << false;
        // The boxes are filled but nothing is loaded yet. The warning explains the order of steps
        // instead of searching for the sheet.
        QTest::newRow("before ВВОД")
            << kWorkedRecord << false << ""
            << "" << true
            << "Сначала выберите класс, четверть, учителя и предмет записанной ведомости и нажмите ВВОД, затем "
               "«Исправить» (F2) или «Удалить» (F8)."
            << "" << false;
        // The file holds only the sheet of quarter 1, so the same teacher, subject and class in
        // quarter 2 counts as not recorded.
        QTest::newRow("not recorded") << kAfter << true << ""
                                      << "" << true << missing << "" << false;
        // The search goes by the boxes at the press and not by what was loaded, so the warning
        // names quarter 3.
        QTest::newRow("another quarter after ВВОД")
            << kWorkedRecord << true << "Combo3=3"
            << "" << true << QString(missing).replace(u"2 четверть"_s, u"3 четверть"_s) << "" << false;
        QTest::newRow("subject emptied after ВВОД")
            << kWorkedRecord << true << "Text2="
            << "" << true << gradebook::kFillFieldsMessage.toString() << "" << false;
        // The record breaks off after its second pupil and another follows on the next line.
        // Without the end word its extent is uncertain, so it is refused rather than opened in
        // part.
        QTest::newRow("cut before its end word")
            << cp(u"2011-2012|Учитель А|История|2\\0701545\r2\\07024034\r\n"_s) + kAfter << true << ""
            << "" << true
            << "Ведомость " + kWorkedSelection
                + " в файле uhet.txt повреждена: после неё нет слова «окончание» с чертой «|». Исправить её здесь "
                  "нельзя."
            << "" << false;
    }

    void openOutcomes()
    {
        QFETCH(QByteArray, book);
        QFETCH(bool, loaded);
        QFETCH(QString, edits);
        QFETCH(QString, typed);
        QFETCH(bool, yes);
        QFETCH(QString, warning);
        QFETCH(QString, marksAfter);
        QFETCH(bool, opened);

        QVERIFY(writeBytes(dataDir() + QStringLiteral("/uhet.txt"), book));
        Sheet &sheet = open();
        sheet.selectWorked();
        if (loaded)
            sheet.pressEnter();
        for (const QString &edit : edits.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList parts = edit.split(QLatin1Char('='));
            sheet.set(parts[0].toLatin1().constData(), parts[1]);
        }
        // Typed after the edits and before the press, these marks are what the question about
        // replacing is for; an empty text types nothing.
        sheet.typeMarks(typed);
        m_warnings->answer(yes ? QMessageBox::Yes : QMessageBox::No);
        sheet.pressCorrect();

        QCOMPARE(m_warnings->take(), warning.isEmpty() ? QStringList() : QStringList{warning});
        // The question depends only on whether something was typed, so in the rows with an empty
        // box no question may appear.
        QCOMPARE(m_warnings->takeQuestions(),
                 typed.isEmpty() ? QStringList() : QStringList{gradebook::kReplaceTypedQuestion.toString()});
        QCOMPARE(sheet.marksText(), marksAfter);
        QCOMPARE(sheet.noteShown(), opened ? kCorrectionNote : QString());
        // Opening changes nothing about Запись: it is visible because of the earlier ВВОД, whether
        // the sheet was opened or refused.
        QCOMPARE(sheet.recordShown(), loaded);
        QCOMPARE(sheet.file(uhet()), book);
        // Not even the empty line of a refused Запись is written here.
        QCOMPARE(sheet.file(uhet1()), QByteArray("<missing>"));
    }

    // A sheet recorded under the wrong quarter, removed from between two
    // others after a Yes; the marks still in the box then go to the right
    // quarter.
    void removeThenRecordTheRightOne()
    {
        // Only the grade book is written, with no copy, so that the check of uhet1.txt below shows
        // the copy being made anew.
        QVERIFY(writeBytes(dataDir() + QStringLiteral("/uhet.txt"), kBefore + kWorkedRecord + kAfter));
        Sheet &sheet = open();
        sheet.selectWorked();
        sheet.pressEnter();
        sheet.pressCorrect();
        m_warnings->answer(QMessageBox::Yes);
        // Удалить works with the correction open as well; it closes the correction but leaves the
        // opened marks in the box.
        sheet.pressRemove();

        QCOMPARE(m_warnings->takeQuestions(),
                 QStringList{QStringLiteral("Удалить записанную ведомость?\n\n") + kWorkedSelection
                             + QStringLiteral(", оценки 3 учеников.\n\nОна останется в журнале zhurnal.txt, а вместо "
                                              "неё можно будет записать правильную.")});
        QCOMPARE(m_warnings->take(), QStringList());
        // The two neighbours close up with nothing between them: the whole record went, line end
        // included.
        QCOMPARE(sheet.file(uhet()), kBefore + kAfter);
        QCOMPARE(sheet.file(uhet1()), kBefore + kAfter);
        const QByteArray journal = sheet.file(u"zhurnal.txt");
        // A removed sheet is kept in full in the journal; where a correction gives the new text,
        // this entry says that the record was deleted.
        QVERIFY(journal.contains(cp(QStringLiteral("\r\nУдалена ведомость: ") + kWorkedSelection
                                    + QStringLiteral(".\r\nБыло в uhet.txt:\r\n2011-2012|Учитель А|История|2\\0701545"
                                                     "\r\n2\\07024034\r\n2\\070355\r\nокончание|\r\nСтало в "
                                                     "uhet.txt: запись удалена.\r\n\r\n"))));
        QCOMPARE(sheet.label("RecordedNote")->caption(), QStringLiteral("Удалено: 7 класс, История, 2 четверть"));
        QCOMPARE(sheet.noteShown(), QString());
        // The marks stay and Запись is on offer, so a sheet filed under the wrong quarter need not
        // be typed again.
        QCOMPARE(sheet.marksText(), QStringLiteral("545\n4034\n55"));
        QVERIFY(sheet.recordShown());

        // Only the quarter is changed, without another ВВОД: the same three lines now belong to
        // quarter 3.
        sheet.set("Combo3", QStringLiteral("3"));
        QVERIFY(sheet.pressRecord());
        QCOMPARE(m_warnings->take(), QStringList());
        // The new sheet goes to the end of the file, not to the place of the removed one, and each
        // of its entries starts with 3.
        QCOMPARE(sheet.file(uhet()),
                 kBefore + kAfter
                     + recordLine(u"2011-2012|Учитель А|История|3\\0701545\r3\\07024034\r3\\070355"
                                  u"\rокончание|"_s));
        QCOMPARE(sheet.file(uhet1()), sheet.file(uhet()));
    }

    // Удалить asks first, and refuses what it cannot remove.
    void removeOutcomes_data()
    {
        QTest::addColumn<QByteArray>("book");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("asked");

        // The answer is No in every row, so in this one the question itself is the only effect of
        // the press.
        QTest::newRow("answered No") << kWorkedRecord << true << "" << true;
        QTest::newRow("not recorded") << kAfter << true
                                      << "Ведомость не записана: " + kWorkedSelection
                + ".\nВведите оценки и нажмите «Запись»."
                                      << false;
        // Gets the same warning as Исправить at this point: both buttons need the selection
        // confirmed by ВВОД first.
        QTest::newRow("before ВВОД") << kWorkedRecord << false
                                     << "Сначала выберите класс, четверть, учителя и предмет записанной ведомости и "
                                        "нажмите ВВОД, затем «Исправить» (F2) или «Удалить» (F8)."
                                     << false;
    }

    void removeOutcomes()
    {
        QFETCH(QByteArray, book);
        QFETCH(bool, loaded);
        QFETCH(QString, warning);
        QFETCH(bool, asked);

        QVERIFY(writeBytes(dataDir() + QStringLiteral("/uhet.txt"), book));
        Sheet &sheet = open();
        sheet.selectWorked();
        if (loaded)
            sheet.pressEnter();
        m_warnings->answer(QMessageBox::No);
        sheet.pressRemove();
        QCOMPARE(m_warnings->take(), warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(m_warnings->takeQuestions().size(), asked ? 1 : 0);
        // Whatever the reason for stopping, the grade book keeps its bytes and no journal entry is
        // made.
        QCOMPARE(sheet.file(uhet()), book);
        QVERIFY(!QFile::exists(dataDir() + QStringLiteral("/zhurnal.txt")));
    }

    // A correction on a full disk or in a read-only folder is refused with
    // the typed marks kept and the grade book as it was; once there is room
    // the same Запись goes through.
    void correctionOnADiskThatRefuses_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QByteArray>("journal"); // zhurnal.txt before; empty for none
        QTest::addColumn<QString>("names");      // a file the warning names
        QTest::newRow("full disk, no room for the journal") << false << QByteArray() << "zhurnal.txt";
        // The 2 bytes already there give the journal a page of its own, in which the entry finds
        // room. The failure then comes one step later, at the new grade book.
        QTest::newRow("full disk, no room for the new grade book") << false << QByteArray("\r\n") << "uhet.txt";
        // On a read-only disk the lock file is what the warning names: taking the lock is the
        // first thing that needs to write.
        QTest::newRow("read-only folder") << true << QByteArray() << "zapis.lock";
    }

    void correctionOnADiskThatRefuses()
    {
        QFETCH(bool, readOnly);
        QFETCH(QByteArray, journal);
        QFETCH(QString, names);

        // A small file system of its own, so that running out of room is real and does not touch
        // the disk the tests run on.
        Tmpfs disk(m_tmp->path() + QStringLiteral("/disk"), 64);
        if (!disk.mounted())
            QSKIP("mounting a tmpfs is not permitted here");
        // Declared after the disk, so it runs before the disk is unmounted, even when a check
        // returns early. Until then the window still works on that directory.
        auto unmountLast = qScopeGuard([this] { m_sheet.reset(); });
        // Other sheets of more than a page before the worked one: the new
        // file needs pages the full disk has not.
        QByteArray others;
        // Each sheet has a teacher of its own number, so none repeats another, and all are of
        // 2010-2011, so none can be taken for the worked one.
        for (int n = 0; others.size() < 6000; ++n)
            others += recordLine(QStringLiteral("2010-2011|Учитель %1|История|1\\07015\rокончание|").arg(n));
        const QByteArray book = others + kWorkedRecord;
        QVERIFY(writeBytes(disk.filePath(QStringLiteral("spisok.txt")), kWorkedList));
        QVERIFY(writeBytes(disk.filePath(QStringLiteral("uhet.txt")), book));
        QVERIFY(writeBytes(disk.filePath(QStringLiteral("uhet1.txt")), book));
        if (!journal.isEmpty())
            QVERIFY(writeBytes(disk.filePath(QStringLiteral("zhurnal.txt")), journal));

        Sheet &sheet = open(disk.path());
        sheet.selectWorked();
        sheet.pressEnter();
        // The correction is opened and typed while the disk still works; only the recording meets
        // the fault.
        sheet.pressCorrect();
        sheet.retypeMarks(QStringLiteral("545\n4035\n55"));
        // The fault is set after everything else is prepared, since the test itself could not
        // write its files any more.
        if (readOnly)
            QVERIFY(disk.remountReadOnly());
        else
            QVERIFY(disk.fillAllButOnePage());
        m_warnings->answer(QMessageBox::Yes);
        QVERIFY(sheet.pressRecord());

        const QStringList said = m_warnings->take();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(names) && said[0].contains(QStringLiteral("оценки остались в поле")),
                 qPrintable(said[0]));
        QCOMPARE(sheet.marksText(), QStringLiteral("545\n4035\n55"));
        // The correction is still open after the failure, which is what lets the same press go
        // through later.
        QCOMPARE(sheet.noteShown(), kCorrectionNote);
        QCOMPARE(sheet.file(uhet()), book);
        QCOMPARE(sheet.file(uhet1()), book);
        // Searches for files named after the grade book with something appended, hidden ones
        // included: a failed rewrite must not leave a half-written file beside it.
        QCOMPARE(QDir(disk.path()).entryList({QStringLiteral("uhet.txt.*")}, QDir::Files | QDir::Hidden),
                 QStringList());
        // An entry whose rewrite failed is marked so in the journal.
        const QByteArray written = sheet.file(u"zhurnal.txt");
        // With no journal before, the entry could not be written, so the file is absent or empty.
        // Otherwise the entry is there, and it must say that the change was not carried out.
        if (journal.isEmpty())
            QVERIFY(written == "<missing>" || written.isEmpty());
        else
            QVERIFY2(written.contains(cp(u"Не выполнено")), written.constData());

        if (readOnly)
            QVERIFY(QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-o"), QStringLiteral("remount,rw"), disk.path()})
                    == 0);
        else
            disk.freeSpace();
        // No new answer is set: the Yes from above also serves the question of this second press.
        QVERIFY(sheet.pressRecord());
        QCOMPARE(m_warnings->take(), QStringList());
        // The marks recorded are those typed before the failure, and the other sheets in front are
        // unchanged.
        QCOMPARE(sheet.file(uhet()), others + kCorrectedRecord);
        QCOMPARE(sheet.file(uhet1()), others + kCorrectedRecord);
    }

    // One sheet, recorded; the same again is refused until another quarter.
    void sameSheetTwice()
    {
        Sheet &sheet = open();
        sheet.selectWorked();
        sheet.pressEnter();
        sheet.typeMarks(QStringLiteral("545\n4034\n55"));
        QVERIFY(sheet.pressRecord());
        QCOMPARE(sheet.file(uhet()), kWorkedRecord);

        sheet.pressEnter();
        // Different marks on purpose: a sheet is the same by its year, teacher, subject, class and
        // quarter, whatever its marks.
        sheet.typeMarks(QStringLiteral("5\n5\n5"));
        QVERIFY(sheet.pressRecord());
        QCOMPARE(sheet.marksText(), gradebook::kOnRecordText.toString());
        QCOMPARE(sheet.noteShown(),
                 QStringLiteral("Эта ведомость уже записана. Чтобы исправить её, нажмите ВВОД, затем "
                                "«Исправить» (F2)."));
        QCOMPARE(sheet.file(uhet()), kWorkedRecord);
        // The refused press adds its empty line to the copy, while the grade book keeps exactly
        // one record.
        QCOMPARE(sheet.file(uhet1()), kWorkedRecord + "\r\n");

        // ВВОД clears both the on-record text and the note, and the sheet can be tried anew.
        sheet.pressEnter();
        QCOMPARE(sheet.marksText(), QString());
        QCOMPARE(sheet.noteShown(), QString());
        sheet.typeMarks(QStringLiteral("5\n5\n5"));
        QVERIFY(sheet.pressRecord());
        // A second refusal adds a second empty line; they gather until the next sheet is recorded.
        QCOMPARE(sheet.file(uhet1()), kWorkedRecord + "\r\n\r\n");

        sheet.set("Combo3", QStringLiteral("3"));
        sheet.pressEnter();
        sheet.typeMarks(QStringLiteral("5\n5\n5"));
        QVERIFY(sheet.pressRecord());
        const QByteArray third =
            recordLine(QStringLiteral("2011-2012|Учитель А|История|3\\07015\r3\\07025\r3\\07035\rокончание|"));
        QCOMPARE(sheet.file(uhet()), kWorkedRecord + third);
        // The copy is again equal to the grade book, and the two empty lines from the refusals are
        // gone: recording replaces the copy as a whole.
        QCOMPARE(sheet.file(uhet1()), kWorkedRecord + third);
        QCOMPARE(sheet.marksText(), QString());
    }

    // ВВОД: the message, what is cleared, and whether Запись shows.
    void loadOutcomes_data()
    {
        // The two special values cannot be taken for real content, since a class-list line starts
        // with a bar.
        QTest::addColumn<QByteArray>("classLists"); // "<missing>" for no file, "<nodir>" for no data directory
        QTest::addColumn<bool>("loadedBefore");     // a successful ВВОД of the worked sheet first
        QTest::addColumn<QStringList>("selection"); // year, class, quarter, teacher, subject
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("pupils");
        QTest::addColumn<QString>("marks"); // "555" is typed before the press
        QTest::addColumn<QString>("boxes"); // class|quarter
        QTest::addColumn<bool>("recordShown");
        QTest::addColumn<QString>("subjectCaption");

        const QString y = QStringLiteral("2011-2012");
        const QString t = QStringLiteral("Учитель А");
        const QString s = QStringLiteral("История");
        const QString noList = QStringLiteral("Нет списка. Сначала заполните список, открыв приложение roster");
        const QString fill = gradebook::kFillFieldsMessage.toString();
        const QString subject = QStringLiteral("Предмет");
        // A second list for class 7 with another pupil, and a third for class 10. They test which
        // of two equal lists wins and that "10" is not matched by its first digit.
        const QByteArray twoLists = kWorkedList + cp(QStringLiteral("|2011-2012;0701Другая Ольга,|\r\n"))
            + cp(QStringLiteral("|2011-2012;1001Юрьев Ян,1002Яковлев Яков,|\r\n"));

        QTest::newRow("loads the list and empties the marks")
            << kWorkedList << false << QStringList{y, "7", "2", t, s} << "" << kWorkedNames << ""
            << "07|2" << true << "";
        // The first list of the year and class in the file is the one loaded; the pupil of the
        // second does not appear.
        QTest::newRow("first of two lists")
            << twoLists << false << QStringList{y, "7", "2", t, s} << "" << kWorkedNames << ""
            << "07|2" << true << "";
        QTest::newRow("class 10 by its two digits") << twoLists << false << QStringList{y, "10", "2", t, s} << ""
                                                    << "Юрьев Ян\rЯковлев Яков\r"
                                                    << ""
                                                    << "10|2" << true << "";
        // A missing list file stops the press early: the marks, the unpadded "7" and the caption
        // of the subject box all stay as they were, and nothing is asked.
        QTest::newRow("no class-list file")
            << QByteArray("<missing>") << false << QStringList{y, "7", "2", t, s} << noList << ""
            << "555"
            << "7|2" << false << subject;
        QTest::newRow("no data directory") << QByteArray("<nodir>") << false << QStringList{y, "7", "2", t, s}
                                           << QStringLiteral("Папка данных не найдена") << ""
                                           << "555"
                                           << "7|2" << false << subject;
        // Two characters cannot hold a list, so such a file gets the same message as a missing
        // one.
        QTest::newRow("class-list file of 2 characters")
            << QByteArray("|\r") << false << QStringList{y, "7", "2", t, s} << noList << ""
            << "555"
            << "7|2" << false << subject;
        // The typed marks survive a refusal for an unfilled field, but the caption over the
        // subject box is emptied here, other than with a missing list.
        QTest::newRow("subject empty") << kWorkedList << false << QStringList{y, "7", "2", t, ""} << fill << ""
                                       << "555"
                                       << "7|2" << false << "";
        // The class is looked at before the teacher and the subject: all three are empty, yet
        // there is no message to fill them in, and the marks are cleared.
        QTest::newRow("class empty before the teacher") << kWorkedList << false << QStringList{y, "", "2", "", ""} << ""
                                                        << ""
                                                        << ""
                                                        << "|2" << false << "";
        // A year that is not written in full gets a message of its own, which shows the form
        // wanted, instead of saying only that there is no list.
        QTest::newRow("year of four characters")
            << kWorkedList << false << QStringList{"2011", "7", "2", t, s}
            << QStringLiteral("Список 7 класса не найден: учебный год «2011» вводится полностью, в виде 2011-2012.")
            << ""
            << ""
            << "07|2" << false << "";
        QTest::newRow("class letter") << kWorkedList << false << QStringList{y, "б", "2", t, s} << ""
                                      << ""
                                      << ""
                                      << "|2" << false << "";
        // An impossible quarter for class 11 empties only its own box. The names and the typed
        // marks stay, so no question is asked.
        QTest::newRow("class 11 quarter 3 keeps the lists")
            << kWorkedList << true << QStringList{y, "11", "3", t, s} << "" << kWorkedNames << "555"
            << "11|" << true << "";
        // A failed press does not undo the earlier successful one: its names and the Запись button
        // stay.
        QTest::newRow("failed ВВОД keeps Запись")
            << kWorkedList << true << QStringList{y, "7", "2", t, ""} << fill << kWorkedNames << "555"
            << "7|2" << true << "";
        // Here the selection is valid but has no list: the names and marks go, the class is
        // written as "08", and Запись stays from the first load.
        QTest::newRow("no list for the class keeps Запись")
            << kWorkedList << true << QStringList{y, "8", "2", t, s}
            << QStringLiteral("Список 8 класса за 2011-2012 учебный год не найден. Сначала запишите его в программе "
                              "roster.")
            << ""
            << ""
            << "08|2" << true << "";
    }

    void loadOutcomes()
    {
        QFETCH(QByteArray, classLists);
        QFETCH(bool, loadedBefore);
        QFETCH(QStringList, selection);
        QFETCH(QString, message);
        QFETCH(QString, pupils);
        QFETCH(QString, marks);
        QFETCH(QString, boxes);
        QFETCH(bool, recordShown);
        QFETCH(QString, subjectCaption);

        const QString listPath = dataDir() + QStringLiteral("/spisok.txt");
        // Rows that load first rely on the list that init() wrote; for the others it is removed,
        // so that only the row's own state is left.
        if (!loadedBefore) {
            QFile::remove(listPath);
            // Removes the folder with everything in it, so that the window opens on a path that
            // does not exist.
            if (classLists == "<nodir>")
                QVERIFY(QDir(dataDir()).removeRecursively());
            else if (classLists != "<missing>")
                QVERIFY(writeBytes(listPath, classLists));
        }
        Sheet &sheet = open();
        if (loadedBefore) {
            sheet.selectWorked();
            sheet.pressEnter();
            QVERIFY(sheet.recordShown());
        }
        // In rows loaded before, this is the second selection, typed over the worked one.
        sheet.select(selection[0], selection[1], selection[2], selection[3], selection[4]);
        sheet.typeMarks(QStringLiteral("555"));
        // A press that empties the typed marks asks first.
        m_warnings->answer(QMessageBox::Yes);
        sheet.pressEnter();
        // The question goes with the loss: it appears exactly in the rows where the 555 is gone
        // afterwards.
        QCOMPARE(m_warnings->takeQuestions(),
                 marks.isEmpty() ? QStringList{gradebook::kReloadQuestion.toString()} : QStringList());

        QCOMPARE(m_warnings->seen().size(), message.isEmpty() ? 0 : 1);
        // Only the beginning is compared, so a message may go on after the words given in the row.
        if (!message.isEmpty())
            QVERIFY2(m_warnings->seen()[0].startsWith(message), qPrintable(m_warnings->seen()[0]));
        QCOMPARE(sheet.label("Label1")->caption(), pupils);
        QCOMPARE(sheet.marksText(), marks);
        QCOMPARE(sheet.combo("Combo2")->currentText() + QLatin1Char('|') + sheet.combo("Combo3")->currentText(), boxes);
        QCOMPARE(sheet.recordShown(), recordShown);
        QCOMPARE(sheet.label("Label8")->isVisible(), recordShown);
        QCOMPARE(sheet.label("Label5")->caption(), subjectCaption);
        QCOMPARE(sheet.file(uhet1()), QByteArray("<missing>"));
    }

    void keyFilter_data()
    {
        QTest::addColumn<QString>("keys"); // "\n" is Enter
        QTest::addColumn<QString>("paste");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");

        // clang-format off
        QTest::newRow("marks and Enter") << "0123\n45" << ""         << "0123\n45" << 0;
        // 6 is the first digit past the range of marks, so the box stays empty and one beep is
        // due.
        QTest::newRow("six")             << "6"        << ""         << ""         << 1;
        QTest::newRow("latin letter")    << "5a"       << ""         << "5"        << 1;
        QTest::newRow("cyrillic letter") << "б4"       << ""         << "4"        << 1;
        QTest::newRow("space")           << "5 4"      << ""         << "54"       << 1;
        // A paste is filtered character by character: the letter is dropped, the three digits
        // around it are kept, and the one dropped letter raises one signal.
        QTest::newRow("paste 12a3")      << ""         << "12a3"     << "123"      << 1;
        // The pasted text joins the 5 already typed, which gives 54. CR LF becomes a single line
        // break, and line breaks do not count as dropped.
        QTest::newRow("paste lines")     << "5"        << "4\r\n3\n" << "54\n3\n"  << 0;
        // clang-format on
    }

    void keyFilter()
    {
        QFETCH(QString, keys);
        QFETCH(QString, paste);
        QFETCH(QString, text);
        QFETCH(int, beeps);

        Sheet &sheet = open();
        // Counts the signal and not the sound, since the beep is made by the window on this
        // signal.
        QSignalSpy dropped(sheet.marks(), &MarksEdit::characterDropped);
        sheet.typeMarks(keys);
        if (!paste.isEmpty()) {
            // Goes through the clipboard and Ctrl+V, so the text enters as pasted data and not as
            // key presses.
            QGuiApplication::clipboard()->setText(paste);
            QTest::keyClick(sheet.marks(), Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(sheet.marksText(), text);
        QCOMPARE(dropped.count(), beeps);
    }

    void editingKeysKeepWorking()
    {
        Sheet &sheet = open();
        QSignalSpy dropped(sheet.marks(), &MarksEdit::characterDropped);
        MarksEdit *marks = sheet.marks();
        sheet.typeMarks(QStringLiteral("12345"));
        QTest::keyClick(marks, Qt::Key_Left);
        QTest::keyClick(marks, Qt::Key_Left);
        // After two steps left the cursor stands between 3 and 4, so Backspace takes the 3 and the
        // Delete below takes the 4.
        QTest::keyClick(marks, Qt::Key_Backspace);
        QCOMPARE(sheet.marksText(), QStringLiteral("1245"));
        QTest::keyClick(marks, Qt::Key_Delete);
        QCOMPARE(sheet.marksText(), QStringLiteral("125"));
        QTest::keyClick(marks, Qt::Key_Home);
        // Selecting from the start of the line to its end and copying shows that the shifted and
        // control keys reach the editor and are not dropped as characters.
        QTest::keyClick(marks, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(marks, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("125"));
        QTest::keyClick(marks, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(marks, Qt::Key_Backspace);
        QCOMPARE(sheet.marksText(), QString());
        // One undo brings the whole deleted text back. The window's advice to press Ctrl+Z after a
        // refusal rests on this.
        QTest::keyClick(marks, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(sheet.marksText(), QStringLiteral("125"));
        QTest::keyClick(marks, Qt::Key_End);
        // In a plain Qt editor Shift+Return breaks the line inside the same block. Each line has
        // to be a block here, since lines are matched to pupils by block.
        QTest::keyClick(marks, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(marks, '4');
        QCOMPARE(marks->blockCount(), 2); // one line of marks per line shown
        QCOMPARE(sheet.marksText(), QStringLiteral("125\n4"));
        QTest::keyClick(marks, Qt::Key_Backspace);
        // The two presses remove the 4 and then the line break, which leaves 125 on one line for
        // the check after Tab.
        QTest::keyClick(marks, Qt::Key_Backspace);
        QCOMPARE(dropped.count(), 0);

        // The focus can move only in the active window, so the Tab check needs this wait.
        sheet.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sheet.window));
        marks->setFocus();
        QTest::keyClick(marks, Qt::Key_Tab);
        QVERIFY(!marks->hasFocus());
        QCOMPARE(sheet.marksText(), QStringLiteral("125"));
    }

    // Line n of the marks box, the pupil list and the row numbers stand level,
    // scrolled or not.
    void linesStayLevel()
    {
        QString list = QStringLiteral("|2011-2012;0701");
        QString keys;
        QStringList names;
        // Each pupil gets a two-digit number and a line of marks; n % 6 stays within 0 to 5, so
        // the filter drops none. The last line gets no break, which keeps 20 lines for 20 pupils.
        for (int n = 1; n <= 20; ++n) {
            if (n > 1)
                list += QStringLiteral("07%1").arg(n, 2, 10, QLatin1Char('0'));
            names.append(QStringLiteral("Ученик %1").arg(n));
            list += names.last() + QLatin1Char(',');
            keys += QStringLiteral("5%1").arg(n % 6) + (n < 20 ? QStringLiteral("\n") : QString());
        }
        QVERIFY(writeBytes(dataDir() + QStringLiteral("/spisok.txt"), cp(list + QStringLiteral("|\r\n"))));
        Sheet &sheet = open();
        sheet.selectWorked();
        sheet.pressEnter();
        sheet.typeMarks(keys);

        MarksEdit *marks = sheet.marks();
        CaptionLabel *pupils = sheet.label("Label1");
        auto *numbers = sheet.get<RowNumberList>("NumberList");
        QScrollBar *bar = marks->verticalScrollBar();
        // Makes sure that the list is long enough to scroll; otherwise the positions below would
        // all be the same one.
        QVERIFY2(bar->maximum() > 0, "20 lines scroll");
        QCOMPARE(pupils->shownLines().mid(0, 20), names);
        // The three lists are separate widgets with their own origins, so their heights can only
        // be compared in window coordinates.
        auto inWindow = [&](QWidget *widget, int y) { return widget->mapTo(&sheet.window, QPoint(0, y)).y(); };
        // The top, a small step and the very end, where rounding of a partly shown line would be
        // noticed.
        for (int value : {0, 3, bar->maximum()}) {
            bar->setValue(value);
            const int first = marks->firstVisibleLine();
            QCOMPARE(first, value);
            for (int line = first; line < first + 12; ++line) {
                const int marksTop = inWindow(marks->viewport(), marks->lineTop(line));
                // The top of a name is the top of the label's content, less what is scrolled away,
                // plus one step for each line above it.
                const int pupilTop =
                    inWindow(pupils, pupils->contentsRect().top() - pupils->scrollOffset() + line * pupils->lineStep());
                QCOMPARE(pupilTop, marksTop);
                if (line - first < 15) {
                    QListWidgetItem *row = numbers->item(line - first + 2);
                    QCOMPARE(row->text().trimmed(), QString::number(line + 1));
                    QCOMPARE(inWindow(numbers->viewport(), numbers->visualItemRect(row).top()), marksTop);
                }
            }
            // The two line heights must be equal and not merely close, since a difference of one
            // pixel would add up over the lines.
            QCOMPARE(marks->lineTop(first + 1) - marks->lineTop(first), pupils->lineStep());
        }
    }

    // Whatever scrolls the marks box of a class of 30, the names and the
    // numbers follow it: keys move its view without a signal of its scroll bar.
    void linesFollowEveryScroll_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("typing past the height") << "typed";
        QTest::newRow("Ctrl+Home") << "Ctrl+Home";
        QTest::newRow("down past the bottom") << "Down";
        QTest::newRow("Return") << "Return";
        QTest::newRow("Ctrl+End") << "Ctrl+End";
        QTest::newRow("PgDn") << "PgDn";
        QTest::newRow("wheel over the marks") << "wheel Text3";
        QTest::newRow("wheel over the names") << "wheel Label1";
        QTest::newRow("scroll bar dragged") << "drag";
    }

    void linesFollowEveryScroll()
    {
        QFETCH(QString, action);
        QString list = u"|2011-2012;0701"_s;
        for (int n = 1; n <= 30; ++n) {
            if (n > 1)
                list += u"07%1"_s.arg(n, 2, 10, QLatin1Char('0'));
            list += u"Ученик %1,"_s.arg(n);
        }
        QVERIFY(writeBytes(dataDir() + u"/spisok.txt"_s, cp(list + u"|\r\n"_s)));
        Sheet &sheet = open();
        sheet.selectWorked();
        sheet.pressEnter();
        MarksEdit *marks = sheet.marks();
        QScrollBar *bar = marks->verticalScrollBar();
        // The cursor keys below act on the marks box, so it gets the focus first.
        marks->setFocus();
        // The last Return typed scrolls the box, or all 30 lines typed.
        if (action == u"typed") {
            // Twenty marks, each with a Return, make 21 lines, and the box has to scroll while
            // they are typed.
            sheet.typeMarks(u"5\n"_s.repeated(20));
        } else {
            sheet.typeMarks(u"5\n"_s.repeated(29) + u"5"_s);
            // Back to the top, so that each action that follows is what scrolls the box. For the
            // row of this very key, coming back from the end is the test.
            QTest::keyClick(marks, Qt::Key_Home, Qt::ControlModifier);
        }

        CaptionLabel *pupils = sheet.label("Label1");
        auto *numbers = sheet.get<RowNumberList>("NumberList");
        auto wheelDown = [](QWidget *widget) {
            const QPointF centre = QRectF(widget->rect()).center();
            // An angle of -120 is one usual notch of a wheel, turned towards the user, which
            // scrolls down.
            QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(widget, &wheel);
        };
        if (action == u"Down") {
            for (int n = 0; n < 16; ++n)
                QTest::keyClick(marks, Qt::Key_Down);
        } else if (action == u"Return") {
            // Stops near the bottom edge, so that the two Returns below push the cursor out of
            // view, and the new lines do the scrolling.
            for (int n = 0; n < 13; ++n)
                QTest::keyClick(marks, Qt::Key_Down);
            QTest::keyClick(marks, Qt::Key_End);
            QTest::keyClick(marks, Qt::Key_Return);
            QTest::keyClick(marks, Qt::Key_Return);
        } else if (action == u"Ctrl+End") {
            QTest::keyClick(marks, Qt::Key_End, Qt::ControlModifier);
        } else if (action == u"PgDn") {
            QTest::keyClick(marks, Qt::Key_PageDown);
        } else if (action == u"wheel Text3") {
            wheelDown(marks->viewport());
        } else if (action == u"wheel Label1") {
            // The names have no scroll bar of their own; a wheel turned over them has to move the
            // marks box, and the names with it.
            wheelDown(pupils);
        } else if (action == u"drag") {
            QTRY_VERIFY(bar->isVisible()); // shown once the event loop runs
            QStyleOptionSlider option;
            // The option is filled by hand from the bar's public values, because the method by
            // which a scroll bar fills it is protected. The style needs these values to work out
            // where the slider is.
            option.initFrom(bar);
            option.orientation = Qt::Vertical;
            option.minimum = bar->minimum();
            option.maximum = bar->maximum();
            option.sliderPosition = option.sliderValue = bar->value();
            option.singleStep = bar->singleStep();
            option.pageStep = bar->pageStep();
            // The middle of the slider. A press beside it would page the view instead of taking
            // hold of the slider.
            const QPoint grip =
                bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
            QTest::mousePress(bar, Qt::LeftButton, {}, grip);
            QTest::mouseMove(bar, grip + QPoint(0, 40));
            QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(0, 40));
        }
        const int first = marks->firstVisibleLine();
        // Also guards the comparison below: without any scrolling, the three lists would be level
        // by chance.
        if (action == u"Ctrl+Home")
            QCOMPARE(first, 0);
        else
            QVERIFY2(first > 0, "the box has scrolled");

        auto inWindow = [&](QWidget *widget, int y) { return widget->mapTo(&sheet.window, QPoint(0, y)).y(); };
        // Only lines that are shown are compared: a page from the first line on, or up to the last
        // line if the text ends sooner.
        const int last = std::min(first + bar->pageStep(), marks->blockCount()) - 1;
        for (int line = first; line <= last; ++line) {
            const int marksTop = inWindow(marks->viewport(), marks->lineTop(line));
            const int pupilTop =
                inWindow(pupils, pupils->contentsRect().top() - pupils->scrollOffset() + line * pupils->lineStep());
            QCOMPARE(pupilTop, marksTop);
            // The number rows number the lines shown, from the top one.
            if (line - first < 15) {
                QListWidgetItem *row = numbers->item(line - first + 2);
                // Compared with its padding, so that one-digit numbers keep their leading blank
                // after renumbering.
                QCOMPARE(row->text(), QString::number(line + 1).rightJustified(2, u' '));
                QCOMPARE(inWindow(numbers->viewport(), numbers->visualItemRect(row).top()), marksTop);
            }
        }
    }

    // Refusals the teacher can mend: the marks and Запись stay, no sheet is
    // written; mended, the same press records the sheet.
    void refusalsKeepMarks_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("warning"); // parts of the warning text
        QTest::addColumn<bool>("emptyLine");      // the press's empty line reached uhet1.txt

        // The bar parts the fields of a record, so a teacher's name with one in it would be read
        // back as two fields.
        QTest::newRow("bar in teacher") << "Text1=Иванова|Петрова"
                                        << QStringList{QStringLiteral("«Учитель»"), QStringLiteral("«|»")} << false;
        // In a record the backslash stands between the quarter and the pupil's key, so it is
        // refused as well, here in the other box.
        QTest::newRow("backslash in subject")
            << "Text2=ИЗО\\музыка" << QStringList{QStringLiteral("«Предмет»"), QStringLiteral("«\\»")} << false;
        // The files are written in an eight-bit Cyrillic code page that has no ü; the warning
        // names the letter, so it can be found and changed.
        QTest::newRow("letter outside the code page")
            << "Text1=Müller" << QStringList{QStringLiteral("«Учитель»"), QStringLiteral("«ü»")} << false;
        QTest::newRow("write lock held") << "lock"
                                         << QStringList{QStringLiteral("заняты"), QStringLiteral("zapis.lock")}
                                         << false;
        QTest::newRow("data directory gone") << "nodir" << QStringList{QStringLiteral("copi")} << false;
        // The limit is 100 pupils, and one more is refused. This refusal comes after the empty
        // line has gone to the copy, which the last column records.
        QTest::newRow("class list of 101 pupils")
            << "big" << QStringList{QStringLiteral("100"), QStringLiteral("101")} << true;
    }

    void refusalsKeepMarks()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, warning);
        QFETCH(bool, emptyLine);

        Sheet &sheet = open();
        sheet.selectWorked();
        sheet.pressEnter();
        // The sheet is complete and would be recorded; the only obstacle is the fault set up next.
        sheet.typeMarks(QStringLiteral("545\n4034\n55"));
        std::unique_ptr<store::WriteLock> held;
        const QString hidden = m_tmp->path() + QStringLiteral("/moved");
        if (fault == u"lock") {
            held = std::make_unique<store::WriteLock>(store::DataStore(dataDir()));
            // The lock has to be held here for the row to mean anything; a result that counts as
            // false is the sign that it was obtained.
            QVERIFY(!held->acquire(0));
        } else if (fault == u"nodir") {
            // Moved away rather than deleted, so that it can come back with its contents for the
            // second half of the test.
            QVERIFY(QDir().rename(dataDir(), hidden));
        } else if (fault == u"big") {
            // Запись reads the class list again: the same class, now too large.
            QString big = QStringLiteral("|2011-2012;0701");
            // Each step adds a name and the key of the next pupil, "Ученик,0702" for n = 1. That
            // makes 101 names, and one last key with no name behind it.
            for (int n = 1; n <= 101; ++n)
                big += QStringLiteral("Ученик,07%1").arg(n + 1, 2, 10, QLatin1Char('0'));
            QVERIFY(writeBytes(dataDir() + QStringLiteral("/spisok.txt"), cp(big + QStringLiteral("|\r\n"))));
        } else {
            const QStringList parts = fault.split(QLatin1Char('='));
            sheet.set(parts[0].toLatin1().constData(), parts[1]);
        }
        QVERIFY(sheet.pressRecord());

        // One warning for one press. The same count at the end shows that the repeated press added
        // none.
        QCOMPARE(m_warnings->seen().size(), 1);
        for (const QString &part : warning)
            QVERIFY2(m_warnings->seen()[0].contains(part), qPrintable(m_warnings->seen()[0]));
        QCOMPARE(sheet.marksText(), QStringLiteral("545\n4034\n55"));
        QVERIFY(sheet.recordShown());
        // The directory must be back before the files are read, or they would count as missing
        // whatever the press had done.
        if (fault == u"nodir")
            QVERIFY(QDir().rename(hidden, dataDir()));
        QCOMPARE(sheet.file(uhet()), QByteArray("<missing>"));
        QCOMPARE(sheet.file(uhet1()), emptyLine ? QByteArray("\r\n") : QByteArray("<missing>"));

        // Lets go of the lock in the row that took it and does nothing in the others. From here on
        // all rows are mended alike, whatever their fault was.
        held.reset();
        QVERIFY(writeBytes(dataDir() + QStringLiteral("/spisok.txt"), kWorkedList));
        sheet.set("Text1", QStringLiteral("Учитель А"));
        sheet.set("Text2", QStringLiteral("История"));
        // No ВВОД is pressed again: the marks kept in the box and the corrected fields are enough
        // to record the sheet.
        QVERIFY(sheet.pressRecord());
        QCOMPARE(sheet.file(uhet()), kWorkedRecord);
        QCOMPARE(sheet.file(uhet1()), kWorkedRecord);
        QCOMPARE(m_warnings->seen().size(), 1);
    }

    // A full disk as the data directory: a failed append keeps the marks and
    // leaves no part of the record; a failed copy after the append reports
    // the sheet as recorded, and the grade book keeps it from a second record.
    void fullDisk_data()
    {
        QTest::addColumn<int>("bookSize"); // bytes in uhet.txt and uhet1.txt before
        QTest::addColumn<bool>("recorded");

        // With pages of 4096 bytes, 4090 and a record of 70 make 4160, so the append needs a new
        // page. The 2 bytes of an empty line still fit in the copy.
        QTest::newRow("append fails") << 4090 << false;
        // 100 bytes and the record stay within the page the grade book already has, so the append
        // succeeds, and it is the copy that fails.
        QTest::newRow("copy fails") << 100 << true;
    }

    void fullDisk()
    {
        QFETCH(int, bookSize);
        QFETCH(bool, recorded);

        const QString dir = m_tmp->path() + QStringLiteral("/disk");
        Tmpfs disk(dir, 64);
        if (!disk.mounted())
            QSKIP("mounting a tmpfs is not permitted here");
        // Destroys the window before the disk is unmounted, on every way out of the test.
        auto unmountLast = qScopeGuard([this] { m_sheet.reset(); });
        QByteArray before;
        // The file is filled with empty lines only: it has the size wanted but holds no sheet that
        // could be found.
        while (before.size() < bookSize)
            before += "\r\n";
        before.truncate(bookSize);
        QVERIFY(writeBytes(dir + QStringLiteral("/spisok.txt"), kWorkedList));
        QVERIFY(writeBytes(dir + QStringLiteral("/uhet.txt"), before));
        QVERIFY(writeBytes(dir + QStringLiteral("/uhet1.txt"), before));
        // Filled before the window opens, so ВВОД and typing also have to work on a full disk.
        QVERIFY(disk.fillAllButOnePage());

        Sheet &sheet = open(dir);
        sheet.selectWorked();
        sheet.pressEnter();
        sheet.typeMarks(QStringLiteral("545\n4034\n55"));
        QVERIFY(sheet.pressRecord());

        QCOMPARE(m_warnings->seen().size(), 1);
        const QString warning = m_warnings->seen()[0];
        // The two endings are opposite: here the sheet counts as recorded although there was a
        // warning, so the marks are cleared and Запись hides.
        if (recorded) {
            QVERIFY2(warning.contains(QStringLiteral("записана")) && warning.contains(QStringLiteral("uhet1.txt")),
                     qPrintable(warning));
            QCOMPARE(sheet.file(uhet()), before + kWorkedRecord);
            // The copy lacks the sheet but kept the empty line of the press, which had been added
            // before the copy was attempted.
            QCOMPARE(sheet.file(uhet1()), before + "\r\n");
            QCOMPARE(sheet.marksText(), QString());
            QVERIFY(!sheet.recordShown());
            // The grade book itself now refuses the sheet a second time.
            disk.freeSpace();
            // A teacher might take the warning for a failure and enter the sheet again. The search
            // in uhet.txt catches this although the copy knows nothing of the sheet.
            sheet.pressEnter();
            sheet.typeMarks(QStringLiteral("545\n4034\n55"));
            QVERIFY(sheet.pressRecord());
            QCOMPARE(sheet.marksText(), gradebook::kOnRecordText.toString());
            QCOMPARE(sheet.file(uhet()), before + kWorkedRecord);
        } else {
            QVERIFY2(warning.contains(QStringLiteral("uhet.txt")) && warning.contains(QStringLiteral("не записана")),
                     qPrintable(warning));
            // Not a part of the record may remain, since a cut record would stand in the way of
            // the retry below.
            QCOMPARE(sheet.file(uhet()), before);
            QCOMPARE(sheet.file(uhet1()), before + "\r\n");
            QCOMPARE(sheet.marksText(), QStringLiteral("545\n4034\n55"));
            QVERIFY(sheet.recordShown());
            disk.freeSpace();
            // Repeats the press with nothing typed again, which works because the box and the
            // button were left as they were.
            QVERIFY(sheet.pressRecord());
            QCOMPARE(sheet.file(uhet()), before + kWorkedRecord);
            QCOMPARE(sheet.file(uhet1()), before + kWorkedRecord);
            QCOMPARE(sheet.marksText(), QString());
        }
        // The second press, refused or recorded, opens no further warning.
        QCOMPARE(m_warnings->seen().size(), 1);
    }

    // Typed marks are never dropped unasked: ВВОД again, a refusal of
    // Запись, Выход and the window's close button; and what Запись confirms
    // and Удалить reaches right after it. Steps are separated by ";":
    // enter, record, correct, remove, undo (Ctrl+Z in the marks box), exit,
    // close, type:KEYS, retype:KEYS ("\n" is Enter), set:CONTROL=TEXT.
    void typedWorkKept_data()
    {
        // The steps are run in order in one window, and the columns after the answer describe what
        // is left at the end.
        QTest::addColumn<QByteArray>("book"); // uhet.txt before; empty for none
        QTest::addColumn<QString>("steps");   // after the worked selection
        QTest::addColumn<QString>("answer");  // to every question: Да or Нет
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("pupils");
        QTest::addColumn<QString>("boxes"); // class|quarter
        QTest::addColumn<bool>("recordShown");
        QTest::addColumn<QString>("note"); // RecordedNote, empty when hidden
        QTest::addColumn<QString>("hint"); // CorrectionNote, empty when hidden
        QTest::addColumn<bool>("stillOpen");
        QTest::addColumn<QByteArray>("bookAfter");
        QTest::addColumn<QByteArray>("copyAfter"); // uhet1.txt
        QTest::addColumn<bool>("journal");         // zhurnal.txt written

        const QByteArray none;
        const QByteArray missing("<missing>");
        const QString worked = QStringLiteral("545\n4034\n55");
        const QStringList reload{gradebook::kReloadQuestion.toString()};
        const QStringList exit{QStringLiteral("Выйти без записи? Введённые оценки будут потеряны.")};
        const QString undo = gradebook::kMarksUndoNote.toString();
        const QString onRecord = gradebook::kOnRecordText.toString();
        const QString alreadyHint = QStringLiteral("Эта ведомость уже записана. Чтобы исправить её, нажмите ВВОД, "
                                                   "затем «Исправить» (F2).");
        const QString ones = QStringLiteral(". Оценка 1 сохранена, но в отчётах не учитывается.");
        // The marks "515" and "1" for the first two pupils and no line for the third, whose entry
        // stays without marks.
        const QByteArray withOnes =
            recordLine(u"2011-2012|Учитель А|История|2\\0701515\r2\\07021\r2\\0703\rокончание|"_s);
        const QByteArray correctedWithOne =
            recordLine(u"2011-2012|Учитель А|История|2\\0701545\r2\\07024031\r2\\070355\rокончание|"_s);
        // Streams the values in the order of the columns above; the types must match exactly, so
        // the texts arrive here as QString already.
        auto row = [](const char *name, const QByteArray &book, const QString &steps, const QString &answer,
                      const QStringList &questions, const QStringList &warnings, const QString &marks,
                      const QString &pupils, const QString &boxes, bool recordShown, const QString &note,
                      const QString &hint, bool open, const QByteArray &bookAfter, const QByteArray &copyAfter,
                      bool journal) {
            QTest::newRow(name) << book << steps << answer << questions << warnings << marks << pupils << boxes
                                << recordShown << note << hint << open << bookAfter << copyAfter << journal;
        };

        // ВВОД again
        row("ВВОД again, Нет keeps the marks", none, "enter;type:" + worked + ";enter", "Нет", reload, {}, worked,
            kWorkedNames, "07|2", true, {}, {}, true, missing, missing, false);
        // Only the marks are given up with Да: the names are loaded again and Запись stays.
        row("ВВОД again, Да empties the box", none, "enter;type:" + worked + ";enter", "Да", reload, {}, {},
            kWorkedNames, "07|2", true, {}, {}, true, missing, missing, false);
        // The year is put right after loading the wrong one. Both years have a list of the class
        // in this test, so only the question stands between the typed 545 and its loss.
        row("ВВОД after mending the year, Нет", none, "set:Combo1=2012-2013;enter;type:545;set:Combo1=2011-2012;enter",
            "Нет", reload, {}, "545", kWorkedNames, "07|2", true, {}, {}, true, missing, missing, false);
        // The question comes before the class is checked, so with Нет even the wrong 12 stays in
        // its box.
        row("ВВОД with a class test failing, Нет changes nothing", none, "enter;type:545;set:Combo2=12;enter", "Нет",
            reload, {}, "545", kWorkedNames, "12|2", true, {}, {}, true, missing, missing, false);
        // With Да the press goes on to the check of the class, which empties that box and clears
        // the names, while Запись stays from the first load.
        row("ВВОД with a class test failing, Да", none, "enter;type:545;set:Combo2=12;enter", "Да", reload, {}, {}, {},
            "|2", true, {}, {}, true, missing, missing, false);
        // Line breaks alone hold no marks, so there is nothing to lose and nothing to ask.
        row("ВВОД with only line breaks typed", none, "enter;type:\n\n;enter", "", {}, {}, {}, kWorkedNames, "07|2",
            true, {}, {}, true, missing, missing, false);
        // The on-record text was set by the window and not typed, so it may be replaced without a
        // question.
        row("ВВОД after the on-record text", kWorkedRecord, "enter;type:555;record;enter", "", {}, {}, {}, kWorkedNames,
            "07|2", true, {}, {}, true, kWorkedRecord, "\r\n", false);
        // Opened marks that were not changed are still in the grade book, so loading again ends
        // the correction unasked.
        row("ВВОД with the opened sheet as opened", kWorkedRecord, "enter;correct;enter", "", {}, {}, {}, kWorkedNames,
            "07|2", true, {}, {}, true, kWorkedRecord, missing, false);
        // The cursor stands at the start after opening, so the typed 5 goes before 545. One added
        // mark is enough for the question, and Нет keeps the correction open.
        row("ВВОД with the opened sheet changed, Нет", kWorkedRecord, "enter;correct;type:5;enter", "Нет", reload, {},
            "5" + worked, kWorkedNames, "07|2", true, {}, kCorrectionNote, true, kWorkedRecord, missing, false);

        // Refusals of Запись that take the marks out of the box: one edit, undone at once.
        row("on record: the Part's text", kWorkedRecord, "enter;type:5\n5\n5;record", "", {}, {}, onRecord,
            kWorkedNames, "07|2", false, undo, alreadyHint, true, kWorkedRecord, "\r\n", false);
        // A single Ctrl+Z brings all three lines back, so the window has to replace the marks in
        // one step that can be undone. The key also takes away the advice to press it.
        row("on record: Ctrl+Z brings the marks back", kWorkedRecord, "enter;type:5\n5\n5;record;undo", "", {}, {},
            "5\n5\n5", kWorkedNames, "07|2", false, {}, alreadyHint, true, kWorkedRecord, "\r\n", false);
        // Marks brought back by undo count as typed again, so leaving the program asks about them.
        row("on record, Ctrl+Z, Выход asks", kWorkedRecord, "enter;type:5\n5\n5;record;undo;exit", "Нет", exit, {},
            "5\n5\n5", kWorkedNames, "07|2", false, {}, alreadyHint, true, kWorkedRecord, "\r\n", false);
        // The marks of a refused sheet leave the box, but the note tells how to get them back; the
        // wrong class is emptied from its box.
        row("class 12 on Запись", none, "enter;type:" + worked + ";set:Combo2=12;record", "", {}, {}, {}, {}, "|2",
            false, undo, {}, true, missing, "\r\n", false);
        row("class 12 on Запись, Ctrl+Z", none, "enter;type:" + worked + ";set:Combo2=12;record;undo", "", {}, {},
            worked, {}, "|2", false, {}, {}, true, missing, "\r\n", false);
        row("quarter 5 on Запись, Ctrl+Z", none, "enter;type:" + worked + ";set:Combo3=5;record;undo", "", {}, {},
            worked, {}, "07|", false, {}, {}, true, missing, "\r\n", false);

        // Выход and the close button
        row("Выход with nothing typed", none, "exit", "", {}, {}, {}, {}, "7|2", false, {}, {}, false, missing, missing,
            false);
        row("Выход with marks typed, Нет", none, "enter;type:545;exit", "Нет", exit, {}, "545", kWorkedNames, "07|2",
            true, {}, {}, true, missing, missing, false);
        // Leaving does not clear the box: the marks are still in it when the window is closed.
        row("Выход with marks typed, Да", none, "enter;type:545;exit", "Да", exit, {}, "545", kWorkedNames, "07|2",
            true, {}, {}, false, missing, missing, false);
        row("close button with marks typed, Нет", none, "enter;type:545;close", "Нет", exit, {}, "545", kWorkedNames,
            "07|2", true, {}, {}, true, missing, missing, false);
        row("close button with marks typed, Да", none, "enter;type:545;close", "Да", exit, {}, "545", kWorkedNames,
            "07|2", true, {}, {}, false, missing, missing, false);
        row("Выход after a recorded sheet", none, "enter;type:" + worked + ";record;exit", "", {}, {}, {}, kWorkedNames,
            "07|2", false, {}, {}, false, kWorkedRecord, kWorkedRecord, false);
        // Text set by the window is no unsaved work, so the program closes at once.
        row("Выход with the on-record text", kWorkedRecord, "enter;type:555;record;exit", "", {}, {}, onRecord,
            kWorkedNames, "07|2", false, {}, alreadyHint, false, kWorkedRecord, "\r\n", false);
        row("Выход with the opened sheet as opened", kWorkedRecord, "enter;correct;exit", "", {}, {}, worked,
            kWorkedNames, "07|2", true, {}, kCorrectionNote, false, kWorkedRecord, missing, false);

        // The mark 1 is kept but not counted.
        row("a recorded sheet with ones", none, "enter;type:515\n1;record", "", {}, {}, {}, kWorkedNames, "07|2", false,
            "Записано: 7 класс, История, 2 четверть" + ones, {}, true, withOnes, withOnes, false);
        // A corrected sheet is judged like a new one: the added 1 brings the same remark behind
        // the confirmation.
        row("a corrected sheet with a one", kWorkedRecord, "enter;correct;retype:545\n4031\n55;record", "Да",
            {QStringLiteral("Заменить записанную ведомость?\n\n") + kWorkedSelection
             + QStringLiteral("; изменённых строк: 1 из 3.\n\nПрежняя ведомость останется в журнале zhurnal.txt.")},
            {}, {}, kWorkedNames, "07|2", false, "Исправлено: 7 класс, История, 2 четверть" + ones, {}, true,
            correctedWithOne, correctedWithOne, true);

        // Удалить right after Запись
        const QStringList removal{QStringLiteral("Удалить записанную ведомость?\n\n") + kWorkedSelection
                                  + QStringLiteral(", оценки 3 учеников.\n\nОна останется в журнале zhurnal.txt, а "
                                                   "вместо неё можно будет записать правильную.")};
        // Запись leaves the sheet within reach of Удалить without another ВВОД, to take back a
        // mistake at once. With its only sheet removed, each file still exists but holds no bytes.
        row("Удалить right after Запись", none, "enter;type:" + worked + ";record;remove", "Да", removal, {}, {},
            kWorkedNames, "07|2", false, QStringLiteral("Удалено: 7 класс, История, 2 четверть"), {}, true, "", "",
            true);
        row("Удалить right after Запись, Нет", none, "enter;type:" + worked + ";record;remove", "Нет", removal, {}, {},
            kWorkedNames, "07|2", false, {}, {}, true, kWorkedRecord, kWorkedRecord, false);
        // A change of the quarter ends this reach: the boxes no longer name the sheet just
        // recorded, so ВВОД has to come first.
        row("Удалить after Запись and another quarter", none, "enter;type:" + worked + ";record;set:Combo3=3;remove",
            "", {},
            {QStringLiteral("Сначала выберите класс, четверть, учителя и предмет записанной ведомости и нажмите "
                            "ВВОД, затем «Исправить» (F2) или «Удалить» (F8).")},
            {}, kWorkedNames, "07|3", false, {}, {}, true, kWorkedRecord, kWorkedRecord, false);
    }

    void typedWorkKept()
    {
        QFETCH(QByteArray, book);
        QFETCH(QString, steps);
        QFETCH(QString, answer);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, warnings);
        QFETCH(QString, marks);
        QFETCH(QString, pupils);
        QFETCH(QString, boxes);
        QFETCH(bool, recordShown);
        QFETCH(QString, note);
        QFETCH(QString, hint);
        QFETCH(bool, stillOpen);
        QFETCH(QByteArray, bookAfter);
        QFETCH(QByteArray, copyAfter);
        QFETCH(bool, journal);

        // The second year has the same class, so that loading under the wrong year can succeed and
        // be put right afterwards.
        const QByteArray lists = kWorkedList + cp(u"|2012-2013;0701Орлова Анна,0702Белов Илья,0703Зайцев Олег,|\r\n"_s);
        QVERIFY(writeBytes(dataDir() + QStringLiteral("/spisok.txt"), lists));
        if (!book.isEmpty())
            QVERIFY(writeBytes(dataDir() + QStringLiteral("/uhet.txt"), book));
        // A row with an empty answer expects no question, so none is prepared for it.
        if (!answer.isEmpty())
            m_warnings->answer(answer == u"Да" ? QMessageBox::Yes : QMessageBox::No);
        Sheet &sheet = open();
        sheet.select(QStringLiteral("2011-2012"), QStringLiteral("7"), QStringLiteral("2"), QStringLiteral("Учитель А"),
                     QStringLiteral("История"));
        for (const QString &step : steps.split(QLatin1Char(';'))) {
            // Everything behind the first colon; steps without one get an empty text. Marks hold
            // neither colons nor semicolons, so they can stand in a step as they are.
            const QString arg = step.section(QLatin1Char(':'), 1);
            if (step == u"enter") {
                sheet.pressEnter();
            } else if (step == u"record") {
                QVERIFY(sheet.pressRecord());
            } else if (step == u"correct") {
                sheet.pressCorrect();
            } else if (step == u"remove") {
                sheet.pressRemove();
            } else if (step == u"undo") {
                QTest::keyClick(sheet.marks(), Qt::Key_Z, Qt::ControlModifier);
            } else if (step == u"exit" || step == u"close") {
                // Closing is tried inside a running event loop, as in the real program. The
                // outcome is 0 when the window closed and the loop ended, and 2 when the window
                // stayed open.
                const int outcome = closeInEventLoop(sheet.window, [&] {
                    if (step == u"exit")
                        QTest::mouseClick(sheet.button("Command3"), Qt::LeftButton);
                    else
                        sheet.window.close();
                });
                QCOMPARE(outcome, stillOpen ? 2 : 0);
            } else if (step.startsWith(u"type:")) {
                sheet.typeMarks(arg);
            } else if (step.startsWith(u"retype:")) {
                sheet.retypeMarks(arg);
            } else if (step.startsWith(u"set:")) {
                // The name is taken before the first equals sign and the text after it.
                sheet.set(arg.section(QLatin1Char('='), 0, 0).toLatin1().constData(), arg.section(QLatin1Char('='), 1));
            } else {
                // A misspelt step stops the test with its text instead of being passed over.
                QFAIL(qPrintable(step));
            }
        }

        QCOMPARE(m_warnings->takeQuestions(), questions);
        QCOMPARE(m_warnings->take(), warnings);
        QCOMPARE(sheet.marksText(), marks);
        QCOMPARE(sheet.label("Label1")->caption(), pupils);
        QCOMPARE(sheet.combo("Combo2")->currentText() + QLatin1Char('|') + sheet.combo("Combo3")->currentText(), boxes);
        // Asks whether the button would show if the window did. Some rows have closed the window
        // by now, and recordShown() would be false for all of those.
        QCOMPARE(sheet.button("Command2")->isVisibleTo(&sheet.window), recordShown);
        CaptionLabel *shown = sheet.label("RecordedNote");
        QCOMPARE(shown->isVisibleTo(&sheet.window) ? shown->caption() : QString(), note);
        // The longest text here is the confirmation with the remark about the mark 1, and it has
        // to fit the label too.
        QVERIFY(shown->contentHeight() <= shown->height());
        QCOMPARE(sheet.note()->isVisibleTo(&sheet.window) ? sheet.note()->caption() : QString(), hint);
        QCOMPARE(sheet.window.isVisible(), stillOpen);
        QCOMPARE(sheet.file(u"spisok.txt"), lists);
        QCOMPARE(sheet.file(uhet()), bookAfter);
        QCOMPARE(sheet.file(uhet1()), copyAfter);
        // Only an accepted correction or removal writes the journal; recording a new sheet does
        // not.
        QCOMPARE(QFile::exists(dataDir() + QStringLiteral("/zhurnal.txt")), journal);
    }

    // Two windows in two processes press Запись for the same sheet at once.
    void twoWindowsRecordOnce()
    {
        // The outcome depends on timing, so the race is run three times, each in a folder and with
        // a go file of its own.
        for (int round = 0; round < 3; ++round) {
            const QString dir = m_tmp->path() + QStringLiteral("/race%1").arg(round);
            QVERIFY(QDir().mkpath(dir));
            QVERIFY(writeBytes(dir + QStringLiteral("/spisok.txt"), kWorkedList));
            const QString go = m_tmp->path() + QStringLiteral("/go%1").arg(round);

            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // This variable is what turns the started copy of the test program into a helper, in
            // main().
            env.insert(QStringLiteral("GRADEBOOK_RACE_DIR"), dir);
            env.insert(QStringLiteral("GRADEBOOK_RACE_GO"), go);
            // The helpers need no screen, and their windows do not take the focus from anything.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            QProcess helpers[2];
            for (QProcess &helper : helpers) {
                helper.setProcessEnvironment(env);
                // Error output goes straight to this process's own, so that only the helper's
                // lines are read from the pipe.
                helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                // Both are started before either is waited for, so they load side by side.
                helper.start(QCoreApplication::applicationFilePath(), {});
            }
            for (QProcess &helper : helpers) {
                // Waits for a whole line, since a read may bring only a part of it. A helper that
                // hangs fails the test after 20 seconds without output.
                while (!helper.canReadLine())
                    QVERIFY2(helper.waitForReadyRead(20000), "helper did not get ready");
                // Windows writes the line end of a text stream as CR LF.
                QCOMPARE(helper.readLine().trimmed(), QByteArray("ready"));
            }
            // Written only after both have reported ready, so neither gets a head start from
            // loading faster.
            QVERIFY(writeBytes(go, "go"));
            QStringList shown;
            for (QProcess &helper : helpers) {
                QVERIFY(helper.waitForFinished(20000));
                QCOMPARE(helper.exitCode(), 0);
                const QList<QByteArray> lines = helper.readAllStandardOutput().split('\n');
                QCOMPARE(lines.value(1).trimmed(), QByteArray("warnings:0"));
                // Drops the six characters of "marks:" and undoes the helper's percent encoding.
                shown.append(QString::fromUtf8(QByteArray::fromPercentEncoding(lines.value(0).mid(6).trimmed())));
            }
            // Either process may win. Sorting puts the winner's empty box first, so that one
            // comparison serves both cases.
            shown.sort();
            QCOMPARE(shown, (QStringList{QString(), gradebook::kOnRecordText.toString()}));
            // The file holds one record, not two: the search for the sheet and the append are done
            // as one step with regard to the other process.
            QCOMPARE(fileBytes(dir + QStringLiteral("/uhet.txt")), kWorkedRecord);
            // The empty line is the loser's refused press, added after the winner had made its
            // copy.
            QCOMPARE(fileBytes(dir + QStringLiteral("/uhet1.txt")), kWorkedRecord + "\r\n");
        }
    }
};

// Written out instead of using Qt's test macro, because the same program also has to serve as the
// race helper.
int main(int argc, char *argv[])
{
    // Decided before anything else, since the helper makes its own QApplication and a process may
    // have only one.
    if (qEnvironmentVariableIsSet("GRADEBOOK_RACE_DIR"))
        return raceHelper(argc, argv);
    // Lives until the tests have ended; it is the application that initTestCase() sets up.
    QApplication app(argc, argv);
    TestGradebookWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_gradebookwindow.moc"
