/*
 * Lays out the window where marks are typed beside a class's pupil list, and turns its buttons
 * into calls on the record store. Each button gathers the boxes with form(), hands them to a free
 * function, and shows the returned FormChange through applyChange. Correcting is a state kept
 * between clicks: while m_correction holds an opened sheet, Запись replaces that sheet instead of
 * adding one, and an edit of any selection box ends the state. A rewrite or removal is planned
 * first, confirmed by the user, and only then applied. The marks box leads all scrolling, and the
 * pupil list and row numbers follow it.
 */
#include "gradebook/gradebookwindow.h"

#include "common/accessibility.h"
#include "common/captionlabel.h"
#include "common/rownumberlist.h"
#include "common/warningbox.h"
#include "common/windowkit.h"
#include "gradebook/sheetrecord.h"
#include "gradebook/sheetwidgets.h"
#include "store/linebreaks.h"
#include "store/schoolyears.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextCursor>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace gradebook {

using common::CaptionLabel;
using common::makeEditableCombo;
using common::makeFont;

namespace {

constexpr QSize kOuterSize(834, 704);
const QColor kGrey(224, 224, 224);
const QString kSansSerif = QStringLiteral("MS Sans Serif");
const QString kArial = QStringLiteral("Arial");
// Text colours of the notes under the sheet: showRecorded takes the first for a confirmation and
// the second for an undo note, and the correction note uses the second too.
const QColor kConfirmationColour(0, 112, 0);
const QColor kNoteColour(128, 64, 0);

QLineEdit *makeLineEdit(const QString &name, QWidget *parent, const QRect &place, const QFont &font)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    edit->setFont(font);
    edit->setAlignment(Qt::AlignHCenter);
    // The boxes are low for their fonts: give the text all of the height.
    edit->setTextMargins(0, 0, 0, 0);
    edit->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));
    return edit;
}

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent, const QRect &place,
                        const QFont &font, const QColor &colour)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setFont(font);
    common::setBackground(button, colour);
    return button;
}

} // namespace

GradebookWindow::GradebookWindow(std::shared_ptr<const store::RecordStore> store, QDate today, QWidget *parent)
    : common::SuiteWindow(kOuterSize, parent)
    , m_store(std::move(store))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Успеваемость и посещаемость"));

    // The order matters: the year box must exist before its items are replaced, and
    // describeControls comes last because it names and chains controls that all the builders
    // create.
    buildTitle();
    buildSelectionFrame();
    // replaceItems keeps the text shown, so the starting year is set separately on the next line.
    // With today at 15 March 2027 the box opens on 2026-2027.
    common::replaceItems(m_year, store::yearItems(store::dataFileYears(*m_store), today));
    m_year->setEditText(common::startYear(today)); // in place of the text it was built with
    buildSheet();
    buildButtons();
    describeControls();

    for (QComboBox *box : {m_year, m_class, m_quarter})
        connect(box, &QComboBox::editTextChanged, this, &GradebookWindow::endCorrection);
    for (QLineEdit *box : {m_teacher, m_subject})
        connect(box, &QLineEdit::textChanged, this, &GradebookWindow::endCorrection);
    // m_justRecorded lets Удалить act on the sheet recorded a moment ago without another ВВОД.
    // These five boxes make up the sheet's key, so a change in one of them means another sheet and
    // drops the flag.
    for (QComboBox *box : {m_year, m_class, m_quarter})
        connect(box, &QComboBox::editTextChanged, this, [this] { m_justRecorded = false; });
    for (QLineEdit *box : {m_teacher, m_subject})
        connect(box, &QLineEdit::textChanged, this, [this] { m_justRecorded = false; });
}

GradebookWindow::~GradebookWindow()
{
    // A window destroyed while shown hides its boxes, which repaint: nothing
    // is left to align then.
    m_marks->disconnect(this);
}

// Builds one caption label, which the parent owns. Callers keep the returned pointer only for
// labels that change later; the grey fill and the one-pixel border are chosen independently.
CaptionLabel *GradebookWindow::addLabel(const QString &name, QWidget *parent, const QRect &place,
                                        const QString &caption, const QFont &font, bool grey, bool border)
{
    auto *label = new CaptionLabel(name, parent);
    label->setGeometry(place);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (border) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
    }
    if (grey)
        common::setBackground(label, kGrey);
    label->setCaption(caption);
    return label;
}

void GradebookWindow::buildTitle()
{
    addLabel(QStringLiteral("Label11"), this, {96, 32, 577, 25},
             QStringLiteral("Ведомость учёта успеваемости и посещаемости учащихся."), makeFont(kSansSerif, 13.5),
             false);
    addLabel(QStringLiteral("Label12"), this, {304, 80, 425, 41},
             QStringLiteral("В ведомость вводятся оценки учащихся за четверть или полугодие. "
                            "Пропуски отмечаются цифрой \"0\""),
             makeFont(kArial, 9.75), false);
    // Not used; kept empty and without a look of its own.
    addLabel(QStringLiteral("Label13"), this, {720, 24, 89, 73}, QString(), QApplication::font(), false)
        ->setAutoFillBackground(false);
}

// Places inside the frame count from its corner, not the window's: with Frame1 at (48, 128), the
// year box at (32, 128) stands at (80, 256) in the window.
void GradebookWindow::buildSelectionFrame()
{
    auto *frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setGeometry(48, 128, 145, 537);
    common::setBackground(frame1, kGrey);

    const QFont captionFont = makeFont(kSansSerif, 9.75);
    addLabel(QStringLiteral("Label2"), frame1, {8, 24, 121, 65},
             QStringLiteral("Заполните поля и нажмите кнопку   ВВОД"), captionFont, true);
    addLabel(QStringLiteral("Label3"), frame1, {16, 104, 113, 25}, QStringLiteral("Учебный год"), captionFont, true);
    m_year = makeEditableCombo(QStringLiteral("Combo1"), frame1, {32, 128, 89, 24}, store::firstYears(),
                               QStringLiteral("2010-2011"), makeFont(kArial, 9.75));
    addLabel(QStringLiteral("Label4"), frame1, {16, 216, 105, 25}, QStringLiteral("Учитель"), captionFont, true);
    m_teacher = makeLineEdit(QStringLiteral("Text1"), frame1, {16, 240, 113, 25}, makeFont(kArial, 9.75));
    // The one caption of the frame that is kept, because applyChange can clear it.
    m_subjectCaption =
        addLabel(QStringLiteral("Label5"), frame1, {16, 288, 113, 25}, QStringLiteral("Предмет"), captionFont, true);
    m_subject = makeLineEdit(QStringLiteral("Text2"), frame1, {16, 312, 113, 19}, makeFont(kArial, 11.25));
    addLabel(QStringLiteral("Label6"), frame1, {32, 344, 81, 25}, QStringLiteral("Класс"), captionFont, true);
    // The items are only an offer. The box is editable, so form() may return any text for the
    // class, and for the year and quarter likewise; the functions it is passed to have to cope
    // with that.
    m_class = makeEditableCombo(QStringLiteral("Combo2"), frame1, {56, 368, 41, 24},
                                {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                                 QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11")},
                                QStringLiteral("11"), makeFont(kSansSerif, 9.75));
    addLabel(QStringLiteral("Label7"), frame1, {32, 400, 89, 41}, QStringLiteral("Четверть   (полугодие)"), captionFont,
             true);
    m_quarter = makeEditableCombo(QStringLiteral("Combo3"), frame1, {48, 448, 57, 24},
                                  {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
                                  QStringLiteral("1"), makeFont(kSansSerif, 9.75, true));
}

void GradebookWindow::buildSheet()
{
    const QFont listFont = makeFont(kArial, 11.25);
    addLabel(QStringLiteral("Label9"), this, {296, 128, 145, 33}, QStringLiteral("Список учащихся"),
             makeFont(kSansSerif, 9.75), true, true);

    m_numbers = new common::RowNumberList(this);
    m_numbers->setObjectName(QStringLiteral("NumberList"));
    m_numbers->setGeometry(272, 128, 25, 293);
    m_numbers->setFont(listFont);
    common::setBackground(m_numbers, kGrey);
    // Only lines the numbers up: nothing to pick, nothing to scroll on its own.
    m_numbers->setSelectionMode(QAbstractItemView::NoSelection);
    m_numbers->setFocusPolicy(Qt::NoFocus);
    // Two heading rows come before the numbers. The list starts at y 128 and the marks box at y
    // 160, so these rows stand beside the column headings and " 1" belongs to the first line of
    // marks.
    m_numbers->addItems({QStringLiteral("№"), QStringLiteral(" "), QStringLiteral(" 1"), QStringLiteral(" 2"),
                         QStringLiteral(" 3"), QStringLiteral(" 4"), QStringLiteral(" 5"), QStringLiteral(" 6"),
                         QStringLiteral(" 7"), QStringLiteral(" 8"), QStringLiteral(" 9"), QStringLiteral("10"),
                         QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14"),
                         QStringLiteral("15")});
    // Qt delivers the wheel to the viewport of a scroll area, so the filter sits there and not on
    // the list; eventFilter compares against the same viewport.
    m_numbers->viewport()->installEventFilter(this);

    m_pupils = addLabel(QStringLiteral("Label1"), this, {296, 160, 145, 265}, QString(), listFont, true, true);
    m_pupils->setBreakAtSpaces(false);
    m_pupils->installEventFilter(this);

    addLabel(QStringLiteral("Label10"), this, {440, 128, 328, 32},
             QStringLiteral("Ведомость успеваемости и посещаемости учащихся"), makeFont(kArial, 9), true, true);

    m_marks = new MarksEdit(this);
    m_marks->setObjectName(QStringLiteral("Text3"));
    m_marks->setGeometry(440, 160, 329, 265);
    // Must come before the line pitch is read below. The pitch is taken once and handed to the
    // other two columns, so a font changed later would leave them at the old spacing.
    m_marks->setFont(listFont);
    // Every line of the three columns is one line of the marks box high.
    m_pitch = m_marks->linePitch();
    m_pupils->setLineStep(m_pitch);
    connect(m_marks, &MarksEdit::characterDropped, this, [] { QApplication::beep(); });
    // Every scroll of the box, the keys' too (which move its scroll bar
    // without a signal), repaints it through updateRequest.
    connect(m_marks, &QPlainTextEdit::updateRequest, this, &GradebookWindow::alignWithMarks);
    // Lines of marks never wrap, so that each stays beside its pupil; the
    // refusal text does, to be read whole. Ctrl+Z may bring either back.
    connect(m_marks, &QPlainTextEdit::textChanged, this, [this] {
        // The refusal text is recognised by exact comparison, so a single character typed into it
        // puts the box back to unwrapped lines.
        const auto mode =
            m_marks->toPlainText() == kOnRecordText ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;
        if (m_marks->lineWrapMode() != mode)
            m_marks->setLineWrapMode(mode);
    });

    m_recordHint = addLabel(QStringLiteral("Label8"), this, {328, 544, 217, 57},
                            QStringLiteral("После заполнения поля успеваемости и посещаемости нажмите ЗАПИСЬ"),
                            makeFont(kSansSerif, 9.75), true);
    m_recordHint->hide();

    // Under the sheet, in the free band above the instruction: it covers no
    // control and stays until the next key or click in the window.
    m_recorded = addLabel(QStringLiteral("RecordedNote"), this, {272, 440, 497, 32}, QString(),
                          makeFont(kSansSerif, 9.75, true), false);
    m_recorded->setAutoFillBackground(false);
    m_recorded->hide();

    // Below the confirmation, in the same free band: while a recorded sheet
    // is open for correction, or how to open one.
    m_correctionNote = addLabel(QStringLiteral("CorrectionNote"), this, {272, 472, 497, 41}, QString(),
                                makeFont(kSansSerif, 9.75), false);
    m_correctionNote->setAutoFillBackground(false);
    // Set once here, as this note has a single colour; the label above it gets its colour anew
    // each time it is shown.
    QPalette palette = m_correctionNote->palette();
    palette.setColor(QPalette::WindowText, kNoteColour);
    m_correctionNote->setPalette(palette);
    m_correctionNote->hide();
}

void GradebookWindow::buildButtons()
{
    // Over the lower part of Frame1, on the window itself.
    auto *command1 = m_load = makeButton(QStringLiteral("Command1"), QStringLiteral("ВВОД"), this, {96, 616, 49, 33},
                                         QApplication::font(), QColor(192, 192, 192));
    // Frame1 covers x 48 to 193 and y 128 to 665, so the button at (96, 616) lies inside its area
    // without being its child. Of two overlapping siblings the higher one is painted on top and
    // gets the clicks.
    command1->raise();
    connect(command1, &QPushButton::clicked, this, &GradebookWindow::loadPupilList);

    m_record = makeButton(QStringLiteral("Command2"), QStringLiteral("Запись"), this, {608, 560, 73, 33},
                          makeFont(kSansSerif, 9.75, true), QColor(0, 255, 0));
    // The hidden state doubles as the window's memory of whether a list is ready for marks:
    // correctSheet and removeSheet read it with isHidden(), which, unlike isVisible(), does not
    // depend on the window itself being shown. Only applyChange alters it, together with the hint.
    m_record->hide();
    connect(m_record, &QPushButton::clicked, this, &GradebookWindow::recordSheet);

    auto *command3 = m_exit = makeButton(QStringLiteral("Command3"), QStringLiteral("Выход"), this, {728, 632, 73, 33},
                                         makeFont(kSansSerif, 9.75, true), QColor(255, 0, 0));
    connect(command3, &QPushButton::clicked, this, &GradebookWindow::exitProgram);

    // In the free row under the instruction, left of Выход; captions are
    // the buttons' own, so the keys are shortcuts of the window.
    struct Action
    {
        // Becomes the button's object name, by which describeControls finds the two buttons again
        // for the tab chain; no member points to them, so a name changed here must change there
        // too.
        const char *name;
        QString caption;
        QRect place;
        QColor colour;
        QKeySequence key;
        QString tip;
        void (GradebookWindow::*handler)();
    };
    const Action actions[] = {
        {"Command4",
         QStringLiteral("Исправить"),
         {472, 632, 97, 33},
         QColor(255, 240, 160),
         QKeySequence(Qt::Key_F2),
         QStringLiteral("Исправить записанную ведомость (F2): нажмите ВВОД, затем «Исправить» — её оценки появятся в "
                        "поле; «Запись» заменит ведомость после подтверждения."),
         &GradebookWindow::correctSheet},
        {"Command5",
         QStringLiteral("Удалить"),
         {584, 632, 97, 33},
         QColor(255, 200, 176),
         QKeySequence(Qt::Key_F8),
         u"Удалить ведомость, записанную по ошибке (F8): нажмите ВВОД, затем «Удалить» и подтвердите. Удалённая "
         u"ведомость останется %1."_s.arg(m_store->journalPlace()),
         &GradebookWindow::removeSheet},
    };
    for (const Action &action : actions) {
        QPushButton *button = makeButton(QString::fromLatin1(action.name), action.caption, this, action.place,
                                         makeFont(kSansSerif, 9.75, true), action.colour);
        button->setToolTip(action.tip);
        button->setAccessibleName(action.caption);
        button->setAccessibleDescription(action.tip);
        connect(button, &QPushButton::clicked, this, action.handler);
        auto *shortcut = new QShortcut(action.key, this);
        // Works whichever control of the window has the focus, so F2 and F8 also reach the buttons
        // while marks are being typed.
        shortcut->setContext(Qt::WindowShortcut);
        // The key clicks the button instead of calling the handler, so both ways run the same code
        // and a disabled button would ignore its key as well.
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    }
}

void GradebookWindow::describeControls()
{
    using common::setAccessibleCaption;
    // The captions over the boxes; "Предмет" is named so after ВВОД clears its label too.
    setAccessibleCaption(m_year, QStringLiteral("Учебный год"), QStringLiteral("Учебный год, например 2010-2011"));
    setAccessibleCaption(m_teacher, QStringLiteral("Учитель"), QStringLiteral("Фамилия учителя"));
    setAccessibleCaption(m_subject, QStringLiteral("Предмет"), QStringLiteral("Название предмета"));
    setAccessibleCaption(m_class, QStringLiteral("Класс"), QStringLiteral("Класс от 5 до 11"));
    setAccessibleCaption(m_quarter, QStringLiteral("Четверть   (полугодие)"),
                         QStringLiteral("Четверть от 1 до 4; для 10 и 11 классов полугодие 1 или 2"));
    setAccessibleCaption(m_marks, QStringLiteral("Ведомость успеваемости и посещаемости учащихся"),
                         QStringLiteral("Одна строка оценок на ученика, по порядку списка: цифры от 0 до 5, "
                                        "0 — пропуск урока"));
    m_load->setAccessibleDescription(QStringLiteral("Загружает список учащихся класса"));
    m_record->setAccessibleDescription(QStringLiteral("Записывает ведомость"));
    // ВВОД loads the list before the marks can be typed; Исправить and
    // Удалить stand in the row of Выход, before it.
    common::setTabChain({m_year, m_teacher, m_subject, m_class, m_quarter, m_load, m_marks, m_record,
                         findChild<QPushButton *>(QStringLiteral("Command4")),
                         findChild<QPushButton *>(QStringLiteral("Command5")), m_exit});
}

// A snapshot of everything the record functions may look at, including the pupil list as shown,
// which can be the refusal text. The box separates lines with LF and the records with CR LF, so
// "5\n4" leaves here as "5\r\n4"; applyChange converts the other way.
SheetForm GradebookWindow::form() const
{
    return SheetForm{m_year->currentText(),
                     m_teacher->text(),
                     m_subject->text(),
                     m_class->currentText(),
                     m_quarter->currentText(),
                     m_pupils->caption(),
                     store::normalizeLineBreaks(m_marks->toPlainText())};
}

void GradebookWindow::setPupilList(const QString &caption)
{
    // Names keep one line each, beside their marks; the refusal text wraps.
    m_pupils->setBreakAtSpaces(caption == kNoDataCaption);
    m_pupils->setCaption(caption);
}

// Puts the outcome of a button on the window. An optional that is not set leaves its control
// alone, while one holding an empty string clears it. The class and quarter texts must go in
// before the correction is set further down: changing them fires editTextChanged, and
// endCorrection would close a correction that had just been opened.
void GradebookWindow::applyChange(const FormChange &change)
{
    if (change.classText)
        m_class->setEditText(*change.classText);
    if (change.quarterText)
        m_quarter->setEditText(*change.quarterText);
    if (change.marks)
        replaceMarks(store::normalizeLineBreaks(*change.marks, u"\n"));
    if (change.pupilList)
        setPupilList(*change.pupilList);
    if (change.clearSubjectCaption)
        m_subjectCaption->setCaption(QString());
    if (change.recordShown) {
        m_record->setVisible(*change.recordShown);
        m_recordHint->setVisible(*change.recordShown);
    }
    // One label serves both texts, and an undo note wins over a recorded one. With neither, the
    // empty text passed on hides whatever an earlier button left there.
    if (!change.undoNote.isEmpty())
        showRecorded(change.undoNote, false);
    else
        showRecorded(change.recorded);
    if (change.opened) {
        // From here on Запись replaces this sheet.
        m_correction = change.opened;
        // Taken from the box and not from the change, since holdsUnrecordedMarks later compares it
        // with toPlainText(), whose line ends are LF.
        m_openedMarks = change.marks ? m_marks->toPlainText() : QString();
    } else if (change.correctionEnded)
        m_correction.reset();
    // Comes after the correction is set or ended, because the note reads m_correction and shows
    // the hint only when none is open.
    showCorrectionNote(change.hint);
    alignWithMarks();
    // The warning comes last, so that the window behind it already shows the new state.
    if (!change.message.isEmpty())
        common::showWarning(this, change.message, change.details);
}

// Replaces the whole text as one undo step. Setting it with setPlainText would clear the undo
// history, and Ctrl+Z could no longer bring back the marks that were there.
void GradebookWindow::replaceMarks(const QString &text)
{
    // An equal text adds no undo step and leaves the cursor and the view where they are.
    if (text == m_marks->toPlainText())
        return;
    QTextCursor cursor(m_marks->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.insertText(text);
    cursor.endEditBlock();
    // As a new text would: the cursor and the view at its start.
    cursor.movePosition(QTextCursor::Start);
    m_marks->setTextCursor(cursor);
}

// Tells whether clearing the box would lose typing. The refusal text does not count, nor do the
// marks of an opened sheet while they are unchanged: opened as "5\n4" the answer is false, edited
// to "5\n45" it is true.
bool GradebookWindow::holdsUnrecordedMarks() const
{
    const QString text = m_marks->toPlainText();
    return holdsMarks(text) && text != kOnRecordText && !(m_correction && text == m_openedMarks);
}

// Empty when nothing would be lost, otherwise the word for what would be.
QString GradebookWindow::unrecordedWork() const
{
    return holdsUnrecordedMarks() ? QStringLiteral("оценки") : QString();
}

// Shows the text, or hides the label when it is empty. The filter on the application sees the
// events of every object, so it stays installed only as long as there is a note to take away.
// Repeated calls are harmless: Qt keeps a filter installed once per object, and removing one that
// is not installed does nothing.
void GradebookWindow::showRecorded(const QString &text, bool confirmation)
{
    QPalette palette = m_recorded->palette();
    palette.setColor(QPalette::WindowText, confirmation ? kConfirmationColour : kNoteColour);
    m_recorded->setPalette(palette);
    m_recorded->setCaption(text);
    m_recorded->setVisible(!text.isEmpty());
    // Every key and click reaches the application first: the one after the
    // confirmation takes it away.
    if (text.isEmpty())
        qApp->removeEventFilter(this);
    else
        qApp->installEventFilter(this);
}

// An open correction takes the label for itself, and the hint is dropped then.
void GradebookWindow::showCorrectionNote(const QString &hint)
{
    const QString text = m_correction ? correctionNote(m_correction->key) : hint;
    m_correctionNote->setCaption(text);
    m_correctionNote->setVisible(!text.isEmpty());
}

// Lets go of the opened sheet but leaves its marks in the box. They then count as unrecorded, and
// Запись takes them as a new sheet under the key now in the boxes.
void GradebookWindow::endCorrection()
{
    if (!m_correction)
        return;
    m_correction.reset();
    showCorrectionNote(QString());
}

void GradebookWindow::loadPupilList()
{
    // The qualified name is needed, as the plain one would find this method itself. The change is
    // worked out before any question, and nothing on the window moves until applyChange. The
    // question comes only when the change would empty a box with unrecorded marks.
    const FormChange change = gradebook::loadPupilList(*m_store, form());
    // "Нет" leaves the window as it was.
    if (change.marks && change.marks->isEmpty() && holdsUnrecordedMarks()
        && !common::askYesNo(this, kReloadQuestion.toString()))
        return;
    applyChange(change);
    m_justRecorded = false;
}

// Records a new sheet, or replaces the opened one while a correction is in progress. A replacement
// is either refused by the plan or put to the user; a "no" changes nothing, so the correction
// stays open with the marks as typed.
void GradebookWindow::recordSheet()
{
    if (!m_correction) {
        const FormChange change = gradebook::recordSheet(*m_store, form());
        applyChange(change);
        // Set after applyChange, which may alter the class or quarter text and so clear the flag
        // through its own signal.
        m_justRecorded = !change.recorded.isEmpty();
        return;
    }
    const RewritePlan plan = planCorrection(*m_store, form(), *m_correction);
    if (!plan.rewrite) {
        applyChange(plan.refusal);
    } else if (common::askYesNo(this, plan.rewrite->question)) {
        const FormChange change = applyRewrite(*m_store, *plan.rewrite);
        applyChange(change);
        m_justRecorded = !change.recorded.isEmpty();
    }
}

void GradebookWindow::correctSheet()
{
    // Marks typed for another purpose are not dropped unasked.
    const QString typed = m_marks->toPlainText();
    // Asks more readily than ВВОД does: any text except the refusal counts, even a lone line break
    // or the unchanged marks of a sheet already opened.
    if (!typed.isEmpty() && typed != kOnRecordText && !common::askYesNo(this, kReplaceTypedQuestion.toString()))
        return;
    // The last argument tells whether Запись is on offer, that is, whether a list stands ready for
    // marks.
    applyChange(openRecordedSheet(*m_store, form(), !m_record->isHidden()));
}

void GradebookWindow::removeSheet()
{
    // After a recording the flag alone is enough, so a sheet recorded by mistake can be removed at
    // once, even when Запись is no longer shown.
    const RewritePlan plan = planRemoval(*m_store, form(), !m_record->isHidden() || m_justRecorded);
    if (!plan.rewrite) {
        applyChange(plan.refusal);
    } else if (common::askYesNo(this, plan.rewrite->question)) {
        applyChange(applyRewrite(*m_store, *plan.rewrite));
        // The sheet the flag stood for may be gone now, so the next removal depends on Запись
        // being shown again.
        m_justRecorded = false;
    }
}

// Brings the pupil list and the numbers level with the marks. The three widgets have different
// origins and frames, so every height is first converted to the window's coordinates.
void GradebookWindow::alignWithMarks()
{
    auto lineTop = [this](int line) { return m_marks->viewport()->mapTo(this, QPoint(0, m_marks->lineTop(line))).y(); };
    m_pupils->setScrollOffset(m_pupils->mapTo(this, m_pupils->contentsRect().topLeft()).y() - lineTop(0));
    const int firstLine = m_marks->firstVisibleLine();
    const int rowsTop = m_numbers->viewport()->mapTo(this, QPoint(0, 0)).y();
    m_numbers->alignRows(m_pitch, lineTop(firstLine) - rowsTop, m_pitch, firstLine);
}

bool GradebookWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The application's filter also sees objects that are not widgets and widgets of other
    // windows, such as a dialog; the type test has to come before the cast, and only input to this
    // window clears the note. The event is not consumed, so the same key or click still does its
    // work.
    if (m_recorded->isVisible() && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this)
        showRecorded(QString());
    // The wheel over the pupil list or the numbers scrolls the marks box,
    // which takes the other two along.
    if (event->type() == QEvent::Wheel && (watched == m_pupils || watched == m_numbers->viewport())) {
        QCoreApplication::sendEvent(m_marks->verticalScrollBar(), event);
        // Reported as handled, so the number list does not scroll by itself as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GradebookWindow::firstShown()
{
    // The viewports have their places once the window is shown.
    alignWithMarks();
}

} // namespace gradebook
