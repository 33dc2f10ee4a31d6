#include "roster/rosterwindow.h"

#include "common/accessibility.h"
#include "common/captionlabel.h"
#include "common/rownumberlist.h"
#include "common/warningbox.h"
#include "common/windowkit.h"
#include "roster/namesedit.h"
#include "roster/namesimport.h"
#include "roster/newyearwindow.h"
#include "roster/rosterrecord.h"
#include "store/linebreaks.h"
#include "store/schoolyears.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace roster {

using common::CaptionLabel;
using common::makeFont;

namespace {

constexpr QSize kOuterSize(783, 664);
const QColor kGrey(224, 224, 224);

QFont sansSerif(qreal size, bool bold)
{
    return makeFont(QStringLiteral("MS Sans Serif"), size, bold);
}

// Copies the widget's palette and changes one role, so colours set earlier on the same widget
// survive. The names box relies on this: it sets its background first and its text colour second.
void setColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// The parent owns the frame. Controls created inside it are placed in the frame's own coordinates,
// so moving the frame moves them too.
QGroupBox *makeFrame(const QString &name, const QString &title, QWidget *parent, const QRect &place)
{
    auto *frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    frame->setGeometry(place);
    frame->setFont(sansSerif(12, true));
    return frame;
}

QComboBox *makeCombo(const QString &name, QWidget *parent, const QRect &place, const QStringList &items,
                     const QString &text)
{
    return common::makeEditableCombo(name, parent, place, items, text, sansSerif(13.5, true));
}

// Alignment given here is horizontal only, since the top is added for each label. The grey is a
// palette colour; the two notes turn the background fill off afterwards so that the window shows
// behind them.
CaptionLabel *makeLabel(const QString &name, const QString &caption, QWidget *parent, const QRect &place,
                        Qt::Alignment alignment, bool border)
{
    auto *label = new CaptionLabel(name, parent);
    label->setCaption(caption);
    label->setGeometry(place);
    label->setFont(sansSerif(13.5, false));
    label->setAlignment(alignment | Qt::AlignTop);
    label->setFrameStyle(border ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    label->setLineWidth(1);
    setColour(label, QPalette::Window, kGrey);
    return label;
}

// Draws a row number from the column's left edge: the style's item margins
// leave no room for " №" in the narrow list.
class NumberDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws only the text, with no background, selection or focus mark, which suits a list that
    // can't be picked from. The painter is shared with the rows drawn next, so its font and pen
    // are put back at the end.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                          index.data().toString());
        painter->restore();
    }
};

// The folder the user picks for a copy of the data, or nothing.
QString askCopyFolder(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Куда сохранить копию данных"));
    dialog.setObjectName(QStringLiteral("SaveCopyDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDirectory(common::documentsFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

RosterWindow::RosterWindow(std::shared_ptr<const store::RecordStore> store, QDate today, QWidget *parent)
    : common::SuiteWindow(kOuterSize, parent)
    , m_store(std::move(store))
    , m_today(today)
    , m_foundYears(store::dataFileYears(*m_store))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("список"));
    buildControls();
    describeControls();

    // The window's cancel button: Esc offers ЗАПИСЬ wherever the focus is.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &RosterWindow::askToRecord);

    for (QComboBox *box : {m_year, m_class})
        connect(box, &QComboBox::editTextChanged, this, &RosterWindow::endCorrection);
}

RosterWindow::~RosterWindow()
{
    // A window destroyed while shown hides its boxes, which repaint: nothing
    // is left to align then.
    m_names->disconnect(this);
}

void RosterWindow::buildControls()
{
    const QString spaces33(33, QLatin1Char(' '));
    const QString spaces43(43, QLatin1Char(' '));
    CaptionLabel *label1 =
        makeLabel(QStringLiteral("Label1"),
                  QStringLiteral("Введите: учебный год, класс, заполните") + spaces33 + QStringLiteral("список.")
                      + spaces43 + QStringLiteral("Проверьте поля и нажмите \"ЗАПИСЬ\"."),
                  this, {176, 24, 393, 97}, Qt::AlignLeft, false);
    // The runs of spaces were measured in a wider face than most stand-ins
    // have: widen the letters just enough that they still break the caption
    // into its three lines.
    const auto runsBreakLines = [label1] {
        const QStringList lines = label1->shownLines();
        return std::none_of(lines.begin(), lines.end(),
                            [](const QString &line) { return line.trimmed().contains(QLatin1String("  ")); });
    };
    QFont label1Font = label1->font();
    for (int percent = 102; percent <= 130 && !runsBreakLines(); percent += 2) {
        label1Font.setLetterSpacing(QFont::PercentageSpacing, percent);
        label1->setFont(label1Font);
    }

    QGroupBox *frame1 = makeFrame(QStringLiteral("Frame1"), QStringLiteral("Учебный год"), this, {120, 208, 137, 65});
    m_year = makeCombo(QStringLiteral("Combo1"), frame1, {8, 24, 121, 32}, store::yearItems(m_foundYears, m_today),
                       common::startYear(m_today));

    QGroupBox *frame2 = makeFrame(QStringLiteral("Frame2"), QStringLiteral("     Класс"), this, {120, 368, 137, 65});
    QStringList classes;
    for (int c = 5; c <= 11; ++c)
        classes.append(QString::number(c));
    m_class = makeCombo(QStringLiteral("Combo2"), frame2, {8, 24, 97, 32}, classes, QStringLiteral("11"));

    makeLabel(QStringLiteral("Label2"), QStringLiteral("Список учащихся"), this, {328, 144, 193, 33}, Qt::AlignHCenter,
              true);

    m_numbers = new common::RowNumberList(this);
    m_numbers->setObjectName(QStringLiteral("NumberList"));
    m_numbers->setGeometry(304, 144, 25, 287);
    m_numbers->setFont(makeFont(QStringLiteral("Arial"), 9.75, true));
    setColour(m_numbers, QPalette::Base, kGrey);
    // Only a column of numbers beside the names: nothing to pick or scroll.
    m_numbers->setFocusPolicy(Qt::NoFocus);
    m_numbers->setSelectionMode(QAbstractItemView::NoSelection);
    m_numbers->setItemDelegate(new NumberDelegate(m_numbers));
    m_numbers->addItems({QString(), QStringLiteral(" №")});
    for (int n = 1; n <= 15; ++n)
        m_numbers->addItem(n < 10 ? QLatin1Char(' ') + QString::number(n) : QString::number(n));

    m_names = new NamesEdit(this);
    m_names->setObjectName(QStringLiteral("Text1"));
    m_names->setGeometry(328, 176, 193, 257);
    m_names->setFont(makeFont(QStringLiteral("Arial"), 9.75, true));
    setColour(m_names, QPalette::Base, kGrey);
    setColour(m_names, QPalette::Text, Qt::black);
    // One name per line, so that each stays beside its number.
    m_names->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_names->setTabChangesFocus(true);
    // Every scroll of the box, the keys' too (which move its scroll bar
    // without a signal), repaints it through updateRequest.
    connect(m_names, &QPlainTextEdit::updateRequest, this, &RosterWindow::alignNumbers);
    connect(m_names, &NamesEdit::tablePasted, this, &RosterWindow::pasteTable);

    // Right of the names: where they may come from, and the next year.
    m_import = new QPushButton(QStringLiteral("Импорт…"), this);
    m_import->setObjectName(QStringLiteral("Command5"));
    m_import->setGeometry(560, 176, 201, 33);
    m_import->setFont(sansSerif(8.25, true));
    m_import->setToolTip(QStringLiteral("Имена из таблицы CSV (например, выгрузки электронного журнала) в поле списка; "
                                        "ячейки таблицы можно и просто вставить в поле"));
    connect(m_import, &QPushButton::clicked, this, &RosterWindow::chooseImportFile);
    m_patronymic = new QCheckBox(QStringLiteral("с отчеством"), this);
    m_patronymic->setObjectName(QStringLiteral("Patronymic"));
    m_patronymic->setGeometry(568, 214, 193, 25);
    m_patronymic->setFont(sansSerif(8.25, false));
    m_patronymic->setToolTip(QStringLiteral("Имена из таблицы в виде «Фамилия Имя Отчество»"));

    m_newYear = new QPushButton(QStringLiteral("Новый учебный год…"), this);
    m_newYear->setObjectName(QStringLiteral("Command4"));
    m_newYear->setGeometry(560, 344, 201, 33);
    m_newYear->setFont(sansSerif(8.25, true));
    m_newYear->setToolTip(QStringLiteral("Списки классов следующего учебного года из списков этого: переводы, "
                                         "выпуск и новые учащиеся"));
    connect(m_newYear, &QPushButton::clicked, this, &RosterWindow::openNewYear);

    m_record = new QPushButton(QStringLiteral("ЗАПИСЬ"), this);
    m_record->setObjectName(QStringLiteral("Command1"));
    m_record->setGeometry(560, 512, 89, 41);
    m_record->setFont(sansSerif(8.25, true));
    common::setBackground(m_record, Qt::white);
    connect(m_record, &QPushButton::clicked, this, &RosterWindow::recordList);

    // Left of ЗАПИСЬ, in the free space under the names; its caption is its
    // own, so the key is a shortcut of the window.
    auto *correct = m_correct = new QPushButton(QStringLiteral("Исправить"), this);
    correct->setObjectName(QStringLiteral("Command3"));
    correct->setGeometry(440, 512, 105, 41);
    correct->setFont(sansSerif(8.25, true));
    common::setBackground(correct, QColor(255, 240, 160));
    const QString tip = QStringLiteral("Исправить записанный список (F2): введите год и класс и нажмите «Исправить» — "
                                       "записанные имена появятся в поле; исправьте их или допишите новых учащихся в "
                                       "конец и нажмите «ЗАПИСЬ».");
    correct->setToolTip(tip);
    correct->setAccessibleName(correct->text());
    correct->setAccessibleDescription(tip);
    connect(correct, &QPushButton::clicked, this, &RosterWindow::openList);
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, correct, &QPushButton::click);

    // Between the names and the buttons: which list ЗАПИСЬ will replace.
    m_correctionNote =
        makeLabel(QStringLiteral("CorrectionNote"), QString(), this, {304, 448, 457, 50}, Qt::AlignHCenter, false);
    m_correctionNote->setFont(sansSerif(9.75, false));
    m_correctionNote->setAutoFillBackground(false);
    setColour(m_correctionNote, QPalette::WindowText, QColor(128, 64, 0));
    m_correctionNote->hide();

    // Below the buttons, in the column of the names: the confirmation of the
    // list just recorded, until the next key or click in the window.
    m_recordedNote =
        makeLabel(QStringLiteral("RecordedNote"), QString(), this, {304, 560, 457, 25}, Qt::AlignHCenter, false);
    m_recordedNote->setFont(sansSerif(9.75, true));
    m_recordedNote->setAutoFillBackground(false);
    setColour(m_recordedNote, QPalette::WindowText, QColor(0, 112, 0));
    m_recordedNote->hide();

    // Under the class, on the row of the buttons: the whole data folder onto
    // another disk.
    auto *saveCopy = m_saveCopy = new QPushButton(QStringLiteral("Сохранить копию…"), this);
    saveCopy->setObjectName(QStringLiteral("Command6"));
    saveCopy->setGeometry(120, 512, 137, 41);
    saveCopy->setFont(sansSerif(8.25, true));
    common::setBackground(saveCopy, QColor(200, 224, 255));
    const QString copyTip = QStringLiteral("Сохранить копию всех данных в папку на другом диске, например на флешке: "
                                           "копия проверяется байт в байт.");
    saveCopy->setToolTip(copyTip);
    saveCopy->setAccessibleName(saveCopy->text());
    saveCopy->setAccessibleDescription(copyTip);
    connect(saveCopy, &QPushButton::clicked, this, &RosterWindow::saveDataCopy);

    auto *exit = m_exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("Command2"));
    exit->setGeometry(680, 512, 81, 41);
    exit->setFont(sansSerif(9.75, true));
    common::setBackground(exit, QColor(255, 0, 0));
    connect(exit, &QPushButton::clicked, this, &RosterWindow::exitProgram);
}

void RosterWindow::describeControls()
{
    using common::setAccessibleCaption;
    setAccessibleCaption(m_year, QStringLiteral("Учебный год"),
                         QStringLiteral("Учебный год полностью, например 2011-2012"));
    setAccessibleCaption(m_class, QStringLiteral("     Класс"), QStringLiteral("Класс от 5 до 11"));
    setAccessibleCaption(m_names, QStringLiteral("Список учащихся"),
                         QStringLiteral("Одно имя на строке, не больше 99 имён, без запятых и знака «|»"));
    m_record->setAccessibleDescription(u"Записывает список класса; клавиша Esc делает то же после вопроса"_s);
    // Исправить opens a recorded list into the names box: after the year and the class.
    m_import->setAccessibleDescription(m_import->toolTip());
    m_patronymic->setAccessibleDescription(m_patronymic->toolTip());
    m_newYear->setAccessibleDescription(m_newYear->toolTip());
    common::setTabChain(
        {m_year, m_class, m_correct, m_import, m_patronymic, m_names, m_record, m_newYear, m_saveCopy, m_exit});
}

void RosterWindow::alignNumbers()
{
    // The list's first two rows head the column; they take up the space above
    // the top line of Text1 shown, and every other row is one line of Text1
    // high, from that line on.
    const QTextBlock top = m_names->document()->findBlockByNumber(m_names->firstVisibleLine());
    const QRect line = m_names->cursorRect(QTextCursor(top));
    const int lineTop = m_names->viewport()->mapTo(this, line.topLeft()).y();
    const int listTop = m_numbers->viewport()->mapTo(this, QPoint(0, 0)).y();
    const int heading = lineTop - listTop;
    m_numbers->alignRows(heading / 2, heading, line.height(), top.blockNumber());
}

// The editor separates lines with a single line feed, while the record builder is given the
// store's form of line break. openList converts the other way when it fills the box.
QString RosterWindow::namesText() const
{
    return store::normalizeLineBreaks(m_names->toPlainText());
}

void RosterWindow::askToRecord()
{
    // A shortcut's key never reaches the filter: the confirmation of the last
    // list goes here, whatever the answer.
    showRecorded(QString());
    if (common::askYesNo(this, u"Записать список?"_s))
        m_record->click();
}

void RosterWindow::recordList()
{
    showRecorded(QString());
    const RosterRecord record = buildRosterRecord(m_year->currentText(), m_class->currentText(), namesText());
    if (record.clearClass)
        m_class->setEditText(QString());
    if (record.yearCleaned)
        m_year->setEditText(record.year);
    if (record.clearNames)
        m_names->clear();
    if (!record.built()) {
        common::showWarning(this, record.warning);
        return;
    }
    if (m_correction) {
        correctList(record);
        return;
    }
    // The names stay until the list is safely on disk.
    const ListAppend appended = appendClassList(*m_store, record);
    if (appended.warning) {
        common::showWarning(this, *appended.warning, appended.details);
        return;
    }
    m_names->clear();
    showRecorded(recordedNote(record));
    // A year typed for this list is offered from now on.
    if (!m_foundYears.contains(record.year)) {
        m_foundYears.append(record.year);
        common::replaceItems(m_year, store::yearItems(m_foundYears, m_today));
    }
    if (appended.copyWarning)
        common::showWarning(this, *appended.copyWarning);
}

void RosterWindow::correctList(const RosterRecord &record)
{
    const ListCorrection correction = checkListCorrection(*m_store, *m_correction, record);
    if (!correction.warning.isEmpty()) {
        common::showWarning(this, correction.warning);
        return;
    }
    if (!common::askYesNo(this, correction.question))
        return;
    const ListReplace replaced = replaceClassList(*m_store, *m_correction, record, correction.journalAction);
    if (replaced.stale || !replaced.warning)
        endCorrection();
    if (replaced.warning) {
        common::showWarning(this, *replaced.warning, replaced.details);
        return;
    }
    m_names->clear();
    showRecorded(recordedNote(record, u"Исправлено"));
    if (replaced.copyWarning)
        common::showWarning(this, *replaced.copyWarning);
}

void RosterWindow::saveDataCopy()
{
    const QString folder = askCopyFolder(this);
    if (folder.isEmpty())
        return;
    // A large folder onto a slow stick takes a while.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const store::SavedCopy saved = m_store->saveCopy(folder, m_today);
    QGuiApplication::restoreOverrideCursor();
    if (saved.error)
        common::showWarning(this, saved.message());
    else
        common::showInformation(this, saved.message());
}

// An empty text hides the note. The filter sits on the application only while a note is shown.
// Calling this twice with the same kind of text is harmless: Qt keeps one entry for a filter
// installed again and ignores the removal of one that is absent.
void RosterWindow::showRecorded(const QString &text)
{
    m_recordedNote->setCaption(text);
    m_recordedNote->setVisible(!text.isEmpty());
    // Every key and click reaches the application first: the one after the
    // confirmation takes it away.
    if (text.isEmpty())
        qApp->removeEventFilter(this);
    else
        qApp->installEventFilter(this);
}

bool RosterWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The application also filters events for objects that are not widgets, such as native window
    // objects, so the type is checked before the cast. A click in a dialog has another window()
    // and leaves the note up. The event is passed on, so the click or key still does its usual
    // work.
    if (m_recordedNote->isVisible() && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this)
        showRecorded(QString());
    return common::SuiteWindow::eventFilter(watched, event);
}

void RosterWindow::openList()
{
    // Names typed for another purpose are not dropped unasked.
    if (!m_names->toPlainText().isEmpty() && !common::askYesNo(this, kReplaceTypedQuestion.toString()))
        return;
    const OpenedList opened = openClassList(*m_store, m_year->currentText(), m_class->currentText());
    if (opened.yearCleaned)
        m_year->setEditText(opened.year);
    if (!opened.list) {
        common::showWarning(this, opened.warning, opened.details);
        return;
    }
    m_names->setPlainText(store::normalizeLineBreaks(opened.names, u"\n"));
    m_correction = opened.list;
    m_openedNames = m_names->toPlainText();
    showRecorded(QString());
    m_correctionNote->setCaption(correctionNote(*opened.list));
    m_correctionNote->show();
}

void RosterWindow::chooseImportFile()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Список из таблицы"), common::documentsFolder(),
                                     QStringLiteral("Таблицы CSV (*.csv *.txt);;Все файлы (*)"));
    if (!path.isEmpty())
        importFile(path);
}

void RosterWindow::importFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        common::showWarning(this, QStringLiteral("Файл %1 не открывается:\n%2").arg(path, file.errorString()));
        return;
    }
    // The class text is used as it stands: "7А" takes only the pupils of that letter, and
    // takeNames then puts plain "7" in the box.
    const NamesFromTable names =
        namesFromTable(readTable(decodeTableFile(file.readAll())), m_class->currentText(), m_patronymic->isChecked());
    // Checked before the question and the clearing, so a table that gives no names never costs the
    // user those already typed.
    if (!names.warning.isEmpty()) {
        common::showWarning(this, names.warning);
        return;
    }
    // Blank lines alone are not worth a question, hence the trim.
    if (!m_names->toPlainText().trimmed().isEmpty()
        && !common::askYesNo(this, QStringLiteral("В поле набраны имена. Заменить их именами из таблицы?")))
        return;
    // takeNames inserts at the cursor, so the box has to be emptied for the table's names to
    // replace the old ones.
    m_names->clear();
    takeNames(names);
}

// Unlike a file import, this asks nothing and clears nothing: the names go in at the cursor, among
// those already typed.
void RosterWindow::pasteTable(const QString &text)
{
    // A spreadsheet copies its cells separated by tabs.
    takeNames(namesFromTable(readTable(text, QLatin1Char('\t')), m_class->currentText(), m_patronymic->isChecked()));
}

void RosterWindow::takeNames(const NamesFromTable &names)
{
    if (!names.warning.isEmpty()) {
        common::showWarning(this, names.warning);
        return;
    }
    showRecorded(QString());
    m_names->insertNames(names.names);
    // A number that differs from the box's text ends an open correction through the change signal.
    // With the same text no signal comes, and ЗАПИСЬ still replaces the opened list.
    if (!names.classNumber.isEmpty())
        m_class->setEditText(names.classNumber);
    const QString message = importMessage(names);
    if (!message.isEmpty())
        common::showWarning(this, message);
}

// The new window shares the store. Without deletion on close, each one opened would stay in memory
// as a child until this window is destroyed.
void RosterWindow::openNewYear()
{
    // Made anew for each opening, from the files as they are then.
    auto *window = new NewYearWindow(m_store, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

// Runs on every edit of the year or class, mostly with nothing open, when it has no effect. The
// names stay in the box; from then on ЗАПИСЬ treats them as a new list.
void RosterWindow::endCorrection()
{
    m_correction.reset();
    m_correctionNote->hide();
}

// An empty result means there is nothing to lose. The opened text counts only while m_correction
// is set, because m_openedNames keeps its old value after a correction ends.
QString RosterWindow::unrecordedWork() const
{
    // Names typed, or the list opened for correction and changed since.
    const QString text = m_names->toPlainText();
    if (text.trimmed().isEmpty() || (m_correction && text == m_openedNames))
        return QString();
    return QStringLiteral("фамилии");
}

void RosterWindow::firstShown()
{
    // The viewports have their places once the window is shown.
    alignNumbers();
}

} // namespace roster
