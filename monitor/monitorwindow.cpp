/*
 * Builds the main window and carries a selection from its boxes through a report into the grid,
 * and from there to the table, the chart and the printed or saved output. A report button reads
 * the books, takes selection(), runs the report and hands the result to applyReport(), which
 * changes the labels through applyChange() and then records a finished report through
 * setShownReport(). m_made and m_shown are set together there, and the export commands and the
 * chart follow them. Since applyChange() drops the recorded report, recording has to come second.
 */
#include "monitor/monitorwindow.h"

#include "monitor/summary/summarywindow.h"

#include "common/accessibility.h"
#include "common/captionlabel.h"
#include "common/warningbox.h"
#include "common/windowkit.h"
#include "monitor/chart/chartpainter.h"
#include "monitor/chart/chartwindow.h"
#include "monitor/class_report/classreport.h"
#include "monitor/grid/gridcolumns.h"
#include "monitor/grid/gridrender.h"
#include "monitor/report_out/gridtable.h"
#include "monitor/report_out/reportdialogs.h"
#include "monitor/report_out/reportdocument.h"
#include "monitor/report_out/reporttext.h"
#include "monitor/resulttable.h"
#include "monitor/startup.h"
#include "monitor/teacher_report/teacherreport.h"
#include "monitor/teacher_report/teachersheets.h"
#include "store/schoolyears.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace monitor {

using common::CaptionLabel;
using common::makeFont;

namespace {

constexpr QSize kOuterSize(1109, 784);
const QString kSansSerif = QStringLiteral("MS Sans Serif");

// The year items of the files and the day, and "Общий" last.
QStringList yearItems(const QStringList &found, QDate today)
{
    // The item is built from the same constant that pickYear() compares with, so the two cannot
    // drift apart.
    return store::yearItems(found, today) << teacherreport::kAllYears.toString();
}

// The boxes are editable: their text need not be one of the items, so what selection() reads from
// them is unchecked input for the reports.
QComboBox *makeCombo(const QString &name, QWidget *parent, const QRect &place, const QStringList &items,
                     const QString &text, qreal fontSize)
{
    return common::makeEditableCombo(name, parent, place, items, text, makeFont(kSansSerif, fontSize, true));
}

} // namespace

MonitorWindow::MonitorWindow(std::shared_ptr<const store::RecordStore> store, QDate today, QWidget *parent)
    : common::SuiteWindow(kOuterSize, parent)
    , m_store(std::move(store))
    , m_today(today)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Мониторинг знаний учащихся"));
    QPalette own = palette();
    own.setColor(QPalette::Window, QColor(0, 192, 192));
    setPalette(own);
    setAutoFillBackground(true);

    // The order matters: setUpChart() adds an action to m_export, which buildReportActions()
    // creates, and describeControls() names and chains widgets from all the builders before it.
    buildSelectionRow();
    buildGrid();
    buildBottomRow();
    buildReportActions();
    setUpChart();
    describeControls();
}

// The child widgets are destroyed by the base class, after this body and after the window's own
// members. A pickYear() called then would use m_store and m_namesYear when they no longer exist,
// so the connection is cut here.
MonitorWindow::~MonitorWindow()
{
    // The year box's edit activates a year typed in full when it loses the
    // focus, as it does while the window is destroyed.
    disconnect(m_year, nullptr, this, nullptr);
}

void MonitorWindow::buildSelectionRow()
{
    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    // One title captions all eight controls, and its runs of spaces put each word over its
    // control: a longer or shorter word shifts the ones after it.
    m_frame1->setTitle(QStringLiteral(
        "       Уч. год                       Учитель                           Предмет               Класс   "
        "Четв. полуг. Кол-во час.      Уровень            Категория предм."));
    m_frame1->setGeometry(64, 64, 977, 81);
    QFont titleFont = makeFont(kSansSerif, 9.75, true);
    // The runs of spaces in the title were measured in a wider face than the
    // stand-ins have: widen the letters so each title stays over its control.
    if (QFontInfo(titleFont).family() != common::uiFamily(kSansSerif))
        titleFont.setLetterSpacing(QFont::PercentageSpacing, 114);
    m_frame1->setFont(titleFont);

    // The years of the files join these at start-up, which picks the year.
    m_year = makeCombo(QStringLiteral("Combo6"), m_frame1, {8, 32, 121, 28}, yearItems({}, m_today),
                       QStringLiteral("2010-2011"), 12);
    // The year the teacher and subject lists belong to. pickYear() compares with it and reloads
    // only on a difference.
    m_namesYear = m_year->currentText();
    // activated() comes from the user's choice, not from texts or indexes set by the program, so
    // filling the box does not reload the names.
    connect(m_year, &QComboBox::activated, this, &MonitorWindow::pickYear);
    m_teacher = makeCombo(QStringLiteral("Combo8"), m_frame1, {144, 32, 153, 24}, {}, {}, 9.75);
    m_subject = makeCombo(QStringLiteral("Combo7"), m_frame1, {304, 32, 153, 24}, {}, {}, 9.75);

    m_class = new QListWidget(m_frame1);
    m_class->setObjectName(QStringLiteral("List2"));
    m_class->setGeometry(472, 32, 49, 24);
    m_class->setFont(makeFont(kSansSerif, 12, true));
    m_class->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_class->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_class->verticalScrollBar()->setFixedWidth(14);
    // One item at a time at the box's height.
    const int itemHeight = 24 - 2 * m_class->frameWidth();
    // Rows 0 to 6 hold the classes 5 to 11. The row height is the box's 24 less its frame above
    // and below, 22 for a frame of 1, so that one class fills the view.
    for (int c = 5; c <= 11; ++c) {
        auto *item = new QListWidgetItem(QString::number(c), m_class);
        item->setSizeHint(QSize(0, itemHeight));
    }
    // No class is picked at the start; selection() then gives an empty class text.
    m_class->setCurrentRow(-1);
    m_class->clearSelection();
    // The picked class stays marked as picked when the focus is elsewhere.
    QPalette picked = m_class->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        picked.setColor(QPalette::Inactive, role, picked.color(QPalette::Active, role));
    m_class->setPalette(picked);
    // Only a pick by the user is checked. Clearing the list sends the same signal, hence the test
    // for an empty selection besides the flag that clearClassSelection() sets.
    connect(m_class, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_programSelects && !m_class->selectedItems().isEmpty())
            checkClassPick();
    });

    m_quarter = makeCombo(QStringLiteral("Combo2"), m_frame1, {544, 32, 49, 28},
                          {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
                          QStringLiteral("1"), 12);
    m_hours = makeCombo(QStringLiteral("Combo3"), m_frame1, {632, 32, 57, 28},
                        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                         QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")},
                        QStringLiteral("3"), 12);
    m_level = makeCombo(QStringLiteral("Combo4"), m_frame1, {712, 32, 105, 24},
                        {QStringLiteral("Базовый"), QStringLiteral("Гуманитарный"), QStringLiteral("Профильный")},
                        QStringLiteral("Базовый"), 9.75);
    // The coefficients carry a decimal comma and reach the report as this text, not as numbers.
    m_category = makeCombo(QStringLiteral("Combo5"), m_frame1, {856, 32, 81, 28},
                           {QStringLiteral("1"), QStringLiteral("1,05"), QStringLiteral("1,1"), QStringLiteral("1,15")},
                           QStringLiteral("1"), 12);
}

// Makes one header or body of a grid column. The two differ in that a header gets blue text, while
// a body has its wheel events filtered by the window; the menu of the grid opens on both. The
// parent owns the label.
CaptionLabel *MonitorWindow::addCaptionLabel(const QString &name, QWidget *parent, const QRect &place,
                                             const QColor &background, const QString &family, qreal size,
                                             Qt::Alignment alignment, bool header)
{
    auto *label = new CaptionLabel(name, parent);
    ResultTable::coverLabel(label);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setGeometry(place);
    common::setBackground(label, background);
    label->setFont(makeFont(family, size, true));
    label->setAlignment(alignment | Qt::AlignTop);
    if (header) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        label->setPalette(palette);
    } else {
        label->installEventFilter(this);
    }
    // The signal gives the position within the label, while the menu needs a screen position, so
    // it is mapped first.
    label->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(label, &QWidget::customContextMenuRequested, this,
            [this, label](const QPoint &pos) { showGridMenu(label->mapToGlobal(pos)); });
    return label;
}

void MonitorWindow::buildGrid()
{
    m_frame6 = new QFrame(this);
    m_frame6->setObjectName(QStringLiteral("Frame6"));
    m_frame6->setFrameStyle(QFrame::NoFrame);
    m_frame6->setGeometry(8, 184, 689, 417);

    // The look of each column's header: background, face and size.
    struct HeaderLook
    {
        QColor background;
        const char16_t *family;
        qreal size;
    };
    const QColor green(192, 255, 192);
    const QColor cyan(128, 255, 255);
    const QColor pale(192, 255, 255);
    // Looked up by columnIndex(), so the entries have to stay in the order of the column indexes;
    // a new column needs an entry at its own place.
    const HeaderLook looks[kGridColumnCount] = {
        {green, u"MS Sans Serif", 12},  {cyan, u"MS Sans Serif", 12},   {pale, u"Georgia", 8.25},
        {cyan, u"MS Sans Serif", 9.75}, {pale, u"MS Sans Serif", 9.75}, {cyan, u"MS Sans Serif", 9.75},
        {pale, u"MS Sans Serif", 9.75}, {pale, u"MS Sans Serif", 8.25}, {cyan, u"MS Sans Serif", 8.25},
        {pale, u"MS Sans Serif", 8.25}, {cyan, u"Georgia", 9},
    };
    for (const GridColumnLayout &c : kGridColumns) {
        const HeaderLook &look = looks[columnIndex(c.column)];
        // Columns up to Activity lie in Frame6 and move with it when a report shifts the frame;
        // the later ones lie on the window and stay. The comparison relies on the order of the
        // GridColumn values.
        const bool inFrame = c.column <= GridColumn::Activity;
        QWidget *parent = inFrame ? static_cast<QWidget *>(m_frame6) : this;
        // Frame6 starts at 184, so 0 and 56 inside it are the same heights as 184 and 240 on the
        // window: both groups of columns line up.
        const int headerTop = inFrame ? 0 : 184;
        const int bodyTop = inFrame ? 56 : 240;
        const Qt::Alignment headerAlign = c.column == GridColumn::Dispersion ? Qt::AlignLeft : Qt::AlignHCenter;
        Qt::Alignment bodyAlign = Qt::AlignHCenter;
        // The system's face colour.
        QColor bodyBackground = QApplication::palette().color(QPalette::Button);
        if (c.column == GridColumn::Names) {
            bodyAlign = Qt::AlignRight;
            bodyBackground = green;
        } else if (c.column == GridColumn::Grade) {
            bodyAlign = Qt::AlignLeft;
        }
        // The body comes first so that the header's border is drawn over it.
        m_bodies[columnIndex(c.column)] =
            addCaptionLabel(QString::fromUtf16(c.bodyLabel), parent, {c.x, bodyTop, c.width, 361}, bodyBackground,
                            kSansSerif, 9.75, bodyAlign, false);
        // A header is 57 high and its body begins 56 below the header's top, so their borders
        // share one row of pixels.
        CaptionLabel *head =
            addCaptionLabel(QString::fromUtf16(c.headerLabel), parent, {c.x, headerTop, c.width, 57}, look.background,
                            QString::fromUtf16(look.family), look.size, headerAlign, true);
        head->setCaption(QString::fromUtf16(c.caption));
        m_headers[columnIndex(c.column)] = head;
    }

    m_gridScroll = new QScrollBar(Qt::Vertical, this);
    m_gridScroll->setObjectName(QStringLiteral("GridScroll"));
    // Hidden until updateGridScroll() finds a column taller than its view.
    m_gridScroll->hide();
    // All bodies get the same offset, hidden ones too, which keeps line n of every column at one
    // height.
    connect(m_gridScroll, &QScrollBar::valueChanged, this, [this](int value) {
        for (CaptionLabel *body : m_bodies)
            body->setScrollOffset(value);
    });

    m_verdicts = new QPlainTextEdit(this);
    m_verdicts->setObjectName(QStringLiteral("VerdictPanel"));
    m_verdicts->setReadOnly(true);
    m_verdicts->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_verdicts->setGeometry(905, 185, 196, 417);
    m_verdicts->setFont(makeFont(kSansSerif, 8.25, false));
    // A caret, so that the keys read the verdicts line by line.
    m_verdicts->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_verdicts->hide();

    // Made after the loop, because setLabels() is given the headers and bodies the loop has
    // stored. It starts with the table for no report.
    m_table = new ResultTable(this);
    m_table->setObjectName(QStringLiteral("ResultTable"));
    m_table->setLabels(QList<QWidget *>(m_headers.cbegin(), m_headers.cend()),
                       QList<CaptionLabel *>(m_bodies.cbegin(), m_bodies.cend()));
    m_table->setTable(gridTable(std::nullopt));
    // Slots run in the order they were connected, so the bodies already have their new offset when
    // the table is repainted.
    connect(m_gridScroll, &QScrollBar::valueChanged, m_table, qOverload<>(&QWidget::update));
    connect(m_table, &ResultTable::currentCellChanged, this, [this](int row) { scrollToRow(row); });
    connect(m_table, &ResultTable::menuRequested, this, &MonitorWindow::showGridMenu);
}

void MonitorWindow::buildBottomRow()
{
    auto *label1 = new CaptionLabel(QStringLiteral("Label1"), this);
    label1->setCaption(QStringLiteral("Введите все необходимые данные и нажмите            кнопку           ВВОД"));
    label1->setGeometry(64, 616, 177, 113);
    label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label1->setFont(makeFont(QStringLiteral("Tahoma"), 12, true));
    common::setBackground(label1, QColor(192, 192, 255));
    QPalette palette = label1->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label1->setPalette(palette);

    auto *frame2 = new QGroupBox(QStringLiteral(" Данные по классу"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setGeometry(472, 632, 161, 73);
    frame2->setFont(makeFont(kSansSerif, 9.75, true));
    // The local name serves the set-up here; the member is kept for the description and the tab
    // chain in describeControls().
    auto *command1 = m_classButton = new QPushButton(QStringLiteral("ВВОД"), frame2);
    command1->setObjectName(QStringLiteral("Command1"));
    command1->setGeometry(40, 24, 73, 41);
    command1->setFont(makeFont(kSansSerif, 8.25, false));
    connect(command1, &QPushButton::clicked, this, &MonitorWindow::runClassReport);

    auto *frame5 = new QGroupBox(QStringLiteral("Данные по учителю"), this);
    frame5->setObjectName(QStringLiteral("Frame5"));
    frame5->setGeometry(712, 632, 161, 73);
    frame5->setFont(makeFont(kSansSerif, 9.75, true));
    auto *command3 = m_teacherButton = new QPushButton(QStringLiteral("ВВОД"), frame5);
    command3->setObjectName(QStringLiteral("Command3"));
    command3->setGeometry(56, 24, 57, 33);
    command3->setFont(makeFont(kSansSerif, 8.25, false));
    connect(command3, &QPushButton::clicked, this, &MonitorWindow::runTeacherReport);

    // The school's summary, in the free space left of the class report.
    auto *command4 = m_summaryButton = new QPushButton(QStringLiteral("Итоги четверти"), this);
    command4->setObjectName(QStringLiteral("Command4"));
    command4->setGeometry(280, 656, 145, 33);
    command4->setFont(makeFont(kSansSerif, 9.75, true));
    connect(command4, &QPushButton::clicked, this, &MonitorWindow::openSummary);

    auto *command2 = m_exit = new QPushButton(QStringLiteral("Выход"), this);
    command2->setObjectName(QStringLiteral("Command2"));
    command2->setGeometry(976, 656, 97, 33);
    command2->setFont(makeFont(kSansSerif, 9.75, true));
    common::setBackground(command2, QColor(255, 0, 0));
    // Queued, so that quit() runs from the event loop after the button has finished handling its
    // click.
    connect(command2, &QPushButton::clicked, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// A copy of the boxes as they stand now; later changes of the controls do not reach it. The values
// are given by position and have to follow the order of Selection's fields. With no class picked
// the class text is empty.
Selection MonitorWindow::selection() const
{
    const auto selected = m_class->selectedItems();
    return Selection{m_year->currentText(),    m_teacher->currentText(),
                     m_subject->currentText(), selected.isEmpty() ? QString() : selected.first()->text(),
                     m_quarter->currentText(), m_hours->currentText(),
                     m_level->currentText(),   m_category->currentText()};
}

void MonitorWindow::clearClassSelection()
{
    // Cleared by the program: no class-list check.
    m_programSelects = true;
    m_class->clearSelection();
    // clearSelection() leaves the current item in place, so that is dropped as well; the flag has
    // to cover both calls.
    m_class->setCurrentRow(-1, QItemSelectionModel::Clear);
    m_programSelects = false;
}

CaptionLabel *MonitorWindow::label(GridCell cell) const
{
    const qsizetype index = columnIndex(cell.column);
    return cell.part == GridPart::Header ? m_headers[index] : m_bodies[index];
}

// Carries out a change in a fixed order: the recorded report is dropped, then captions,
// visibility, fonts, frame position, input boxes and verdicts are set, and only then is the scroll
// bar fitted to the result. Fields left empty in the change leave their part of the window as it
// is, apart from the verdicts.
void MonitorWindow::applyChange(const GridChange &change)
{
    // Once labels or verdicts change, the grid no longer shows the recorded report, so it must not
    // be exported or charted any more. A change that only carries a message, such as the one
    // asking for a quarter, keeps the report.
    if (!change.captions.isEmpty() || !change.visibility.isEmpty() || change.verdicts)
        setShownReport(std::nullopt);
    bool gridTouched = false;
    // Applied in list order: a label that is first emptied and later filled ends with the later
    // text. Headers alone do not count as touching the grid.
    for (const auto &[cell, caption] : change.captions) {
        label(cell)->setCaption(caption);
        gridTouched = gridTouched || cell.part == GridPart::Body;
    }
    for (const auto &[cell, shown] : change.visibility)
        label(cell)->setVisible(shown);
    if (change.verdictPanelShown)
        m_verdicts->setVisible(*change.verdictPanelShown);
    for (const FontChange &fontChange : change.fonts) {
        CaptionLabel *header = label(headerOf(fontChange.header));
        QFont font = header->font();
        // Without a family the header keeps its present one and only the size changes.
        if (fontChange.family)
            font.setFamily(common::uiFamily(*fontChange.family));
        font.setPointSizeF(fontChange.pointSize);
        header->setFont(font);
    }
    if (change.frame6Pos)
        m_frame6->move(*change.frame6Pos);
    if (change.clearClassSelection)
        clearClassSelection();
    if (change.clearQuarter)
        m_quarter->setEditText(QString());
    // Verdicts that come with the change replace the old ones. If there are none but body captions
    // were set, the old verdicts belong to values no longer shown and are cleared.
    if (change.verdicts)
        m_verdicts->setPlainText(*change.verdicts);
    else if (gridTouched)
        m_verdicts->clear();
    // Measures the visible bodies and the moved frame, so it has to follow the captions,
    // visibility and position.
    updateGridScroll();
    // Comes last, so the grid is already in its new state when the warning appears.
    if (!change.message.isEmpty())
        common::showWarning(this, change.message);
}

// Fits the shared scroll bar to the tallest visible column and puts it back to the top. Called
// after each change, since both the heights and the last visible column may differ.
void MonitorWindow::updateGridScroll()
{
    int needed = 0;
    int visibleHeight = 0;
    for (CaptionLabel *body : m_bodies) {
        // isVisibleTo() asks whether the label would show with the window, so the measuring also
        // works before the window itself is shown.
        if (!body->isVisibleTo(this))
            continue;
        needed = std::max(needed, body->contentHeight());
        // The last visible body decides this, which is enough because the bodies are all made 361
        // high.
        visibleHeight = body->contentsRect().height();
    }
    // Content of 500 pixels in a view of 359 gives a range of 0 to 141; content that fits gives 0,
    // and the bar stays hidden.
    const int overflow = std::max(0, needed - visibleHeight);
    m_gridScroll->setRange(0, overflow);
    m_gridScroll->setPageStep(visibleHeight);
    m_gridScroll->setSingleStep(QFontMetrics(label(bodyOf(GridColumn::Names))->font()).lineSpacing());
    m_gridScroll->setValue(0);
    // Beside the last visible column, over the right edge of its body.
    CaptionLabel *last = label(bodyOf(GridColumn::Grade));
    // Activity is the last column in Frame6. The label's position is mapped to the window below,
    // because the frame may have been moved.
    if (!last->isVisibleTo(this))
        last = label(bodyOf(GridColumn::Activity));
    const QRect body(last->mapTo(this, QPoint(0, 0)), last->size());
    // right() is the last pixel inside the rectangle: 15 pixels from right() - 15 end just before
    // it, so the body's right border stays visible, as do the top and bottom ones.
    m_gridScroll->setGeometry(body.right() - 15, body.top() + 1, 15, body.height() - 2);
    m_gridScroll->setVisible(overflow > 0);
    m_table->followLabels();
    // Raised after the table has followed the labels, so that the bar lies on top of it and takes
    // the mouse.
    m_gridScroll->raise();
}

void MonitorWindow::scrollToRow(int row)
{
    const GridTable &table = m_table->table();
    // With the bar hidden the columns fit and there is nothing to scroll; the range check also
    // covers a row of -1.
    if (!m_gridScroll->isVisible() || row < 0 || row >= table.lines.size())
        return;
    const int step = label(bodyOf(GridColumn::Names))->lineStep();
    const int top = int(table.lines[row]) * step;
    if (top < m_gridScroll->value())
        m_gridScroll->setValue(top);
    else if (top + step > m_gridScroll->value() + m_gridScroll->pageStep())
        m_gridScroll->setValue(top + step - m_gridScroll->pageStep());
}

// Receives the events of the column bodies. The wheel over any of them turns the shared bar and
// goes no further; while the bar is hidden the event takes its usual way.
bool MonitorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && m_gridScroll->isVisible()) {
        QCoreApplication::sendEvent(m_gridScroll, event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Unpacks a read from the store: the book, or nothing after a warning with the error. Callers
// return on nothing, which leaves the grid and the recorded report as they were. The read is taken
// by value so that the book can be moved out.
template <typename Book>
std::optional<Book> MonitorWindow::bookOrWarn(store::BookRead<Book> read)
{
    if (read.error) {
        common::showWarning(this, read.error->message(), read.error->details());
        return std::nullopt;
    }
    return std::move(read.book);
}

void MonitorWindow::loadStartupLists()
{
    // A missing grade book leaves both lists empty: the window works without
    // them; class lists that cannot be read add no years.
    const store::BookRead<store::GradeBook> book = m_store->gradeBook();
    const store::BookRead<store::ClassListBook> classLists = m_store->classLists();
    // Class lists that failed to load are passed as null, whereas the grade book is passed even
    // after an error.
    const Startup startup = buildStartup(book.book, classLists.error ? nullptr : &classLists.book, m_today);
    m_teacher->addItems(startup.lists.teachers);
    // The text is set after the items, because filling an empty box can select its first item.
    m_teacher->setEditText(startup.lists.teacherText);
    m_subject->addItems(startup.lists.subjects);
    m_subject->setEditText(startup.lists.subjectText);
    common::replaceItems(m_year, yearItems(startup.years, m_today));
    {
        // The year is one of the items: the keys move on from it.
        const QSignalBlocker quiet(m_year);
        m_year->setCurrentIndex(m_year->findText(startup.year));
    }
    // The lists just filled belong to this year, so choosing it again reloads nothing.
    m_namesYear = startup.year;
    // main() shows the window only after this call, so the warning waits for the event loop. The
    // texts are copied into the lambda, as the book is gone by then, and the window as context
    // cancels the call if it is destroyed first.
    if (book.error)
        QTimer::singleShot(0, this, [this, message = book.error->message(), details = book.error->details()] {
            common::showWarning(this, message, details);
        });
}

// Refills the teacher and subject lists for the year in the box. The signal may also come when the
// box loses the focus, so an unchanged year returns before the store is read.
void MonitorWindow::pickYear()
{
    const QString year = m_year->currentText();
    if (year == m_namesYear)
        return;
    const store::BookRead<store::GradeBook> gradeBook = m_store->gradeBook();
    // No warning here: the old names stay, and as m_namesYear is not changed, the same year is
    // tried again the next time.
    if (gradeBook.error)
        return;
    const StartupLists lists =
        year == teacherreport::kAllYears ? buildAllYearsLists(gradeBook.book) : buildStartupLists(gradeBook.book, year);
    common::replaceItems(m_teacher, lists.teachers);
    common::replaceItems(m_subject, lists.subjects);
    m_namesYear = year;
}

// Runs as soon as a class is picked, with the year the box holds at that moment. The store is
// asked for the class lists on every pick; the names found become the tool tip, and the outcome
// goes to the grid like that of a report.
void MonitorWindow::checkClassPick()
{
    const auto classLists = bookOrWarn(m_store->classLists());
    if (!classLists)
        return;
    const Selection current = selection();
    const ClassCheck check = checkClassList(*classLists, current.year, current.classText.text);
    m_class->setToolTip(check.found ? check.pupils.join(QLatin1Char('\n')) : QString());
    applyChange(grid::change(check));
}

// The class lists are asked for first and a failure ends the run, so two unreadable books still
// give one warning.
void MonitorWindow::runClassReport()
{
    const auto classLists = bookOrWarn(m_store->classLists());
    if (!classLists)
        return;
    const auto gradeBook = bookOrWarn(m_store->gradeBook());
    if (!gradeBook)
        return;
    // Copied before the result is applied, since a refusal may clear the class and quarter boxes.
    const Selection madeFor = selection();
    // The qualifier is needed: inside the class the plain name means this method, not the free
    // function that makes the report.
    applyReport(monitor::runClassReport(*classLists, *gradeBook, madeFor), madeFor);
}

void MonitorWindow::runTeacherReport()
{
    const auto gradeBook = bookOrWarn(m_store->gradeBook());
    if (!gradeBook)
        return;
    const Selection madeFor = selection();
    applyReport(monitor::runTeacherReport(*gradeBook, madeFor), madeFor);
}

// Works for the result of either report, a variant whose second alternative is the finished
// report. The change is applied first because applyChange() drops the recorded report; the other
// way round, the new one would be lost at once. After a refusal nothing is recorded.
template <typename Result>
void MonitorWindow::applyReport(const Result &result, const Selection &madeFor)
{
    applyChange(grid::change(result));
    if (const auto *report = std::get_if<1>(&result))
        setShownReport(MadeReport{*report, madeFor, QDate::currentDate()});
}

// The one place where m_made and m_shown change, so that the table, the export commands and the
// chart agree on what is shown. Going from no report to no report returns early and sends no
// signal.
void MonitorWindow::setShownReport(std::optional<MadeReport> report)
{
    if (!report && !m_made)
        return;
    m_made = std::move(report);
    m_shown = m_made ? std::optional(monitor::shownReport(*m_made)) : std::nullopt;
    m_table->setTable(gridTable(m_shown));
    m_export->updateEnabled();
    Q_EMIT shownReportChanged();
}

void MonitorWindow::buildReportActions()
{
    ExportSource source;
    source.saveDialogName = QStringLiteral("SaveReportDialog");
    source.saveTitle = QStringLiteral("Сохранить отчёт");
    source.saveFilters = {QStringLiteral("Таблица CSV (*.csv)"), QStringLiteral("Документ PDF (*.pdf)")};
    source.printPreviewName = QStringLiteral("PrintPreview");
    source.fallbackName = QStringLiteral("Отчёт");
    // The callbacks below dereference m_shown and so need a report; this one tells whether there
    // is one. They read the member when called, so they use the report shown at that time.
    source.available = [this] { return m_shown.has_value(); };
    source.baseName = [this] { return m_shown->fileBaseName; };
    source.mimeData = [this] { return reportMimeData(*m_shown); };
    source.save = [this](const QString &path) { return saveReport(*m_shown, path, reportChart()); };
    // Qualified for the same reason as the report calls: the member printReport() hides the free
    // function.
    source.print = [this](QPrinter *target) { monitor::printReport(*m_shown, *target, reportChart()); };
    m_export = new ExportCommands(this, std::move(source));
    m_export->addAction(QStringLiteral("CopyReport"), QStringLiteral("Копировать отчёт"), QKeySequence::Copy,
                        [this] { copyReport(); });
    m_export->addAction(QStringLiteral("SaveReport"), QStringLiteral("Сохранить отчёт..."), QKeySequence::Save,
                        [this] { saveReportAs(); });
    m_export->addAction(QStringLiteral("PrintReport"), QStringLiteral("Печать..."), QKeySequence::Print,
                        [this] { printReport(); });
}

QList<QAction *> MonitorWindow::reportActions() const
{
    return m_export->actions();
}

void MonitorWindow::showGridMenu(const QPoint &globalPos)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("GridMenu"));
    // The menu only borrows the actions, so they outlive it and keep their shortcuts and enabled
    // state.
    menu.addActions(reportActions());
    menu.exec(globalPos);
}

// Gives an empty ReportChart when there is no report or no chart maker has been set.
ReportChart MonitorWindow::reportChart() const
{
    return m_made && m_reportChart ? m_reportChart(*m_made) : ReportChart();
}

void MonitorWindow::copyReport()
{
    m_export->copy();
}

QString MonitorWindow::suggestedSavePath() const
{
    return m_export->suggestedSavePath();
}

void MonitorWindow::saveReportAs()
{
    m_export->saveAs();
}

bool MonitorWindow::saveReportTo(const QString &path)
{
    return m_export->saveTo(path);
}

void MonitorWindow::printReport()
{
    m_export->print();
}

void MonitorWindow::describeControls()
{
    using common::setAccessibleCaption;
    setAccessibleCaption(m_year, QStringLiteral("Уч. год"),
                         QStringLiteral("Учебный год, например 2010-2011; «Общий» — все годы для данных по учителю"));
    setAccessibleCaption(m_teacher, QStringLiteral("Учитель"), QStringLiteral("Учитель, как в ведомостях"));
    setAccessibleCaption(m_subject, QStringLiteral("Предмет"), QStringLiteral("Предмет, как в ведомостях"));
    setAccessibleCaption(m_class, QStringLiteral("Класс"), QStringLiteral("Класс от 5 до 11"));
    setAccessibleCaption(m_quarter, QStringLiteral("Четв. полуг."),
                         QStringLiteral("Четверть от 1 до 4; для 10 и 11 классов полугодие 1 или 2"));
    setAccessibleCaption(m_hours, QStringLiteral("Кол-во час."),
                         QStringLiteral("Кол-во часов в неделю: целое число от 1 до 7"));
    setAccessibleCaption(m_level, QStringLiteral("Уровень"), QStringLiteral("Базовый, Гуманитарный или Профильный"));
    setAccessibleCaption(m_category, QStringLiteral("Категория предм."),
                         QStringLiteral("Коэффициент предмета: 1, 1,05, 1,1 или 1,15"));
    m_classButton->setAccessibleDescription(QStringLiteral("Данные по классу"));
    m_teacherButton->setAccessibleDescription(QStringLiteral("Данные по учителю"));
    m_table->setAccessibleName(QStringLiteral("Таблица результатов"));
    setAccessibleCaption(m_verdicts, QStringLiteral("Выводы по годам"));
    // The list's current item would otherwise stay "focused" after Tab leaves it.
    common::keepCurrentWithFocus(m_class);
    // The grid after Выход: Shift+Tab from the year box reaches it too.
    setAccessibleCaption(m_summaryButton, QStringLiteral("Итоги четверти"),
                         QStringLiteral("Итоги четверти по школе: по классам, предметам и учителям"));
    // Follows the selection row from left to right, then the buttons, and ends with the results.
    common::setTabChain({m_year, m_teacher, m_subject, m_class, m_quarter, m_hours, m_level, m_category, m_classButton,
                         m_teacherButton, m_summaryButton, m_exit, m_table, m_verdicts});
}

// The chart window: a secondary window of Form1 that shows the report in
// the grid, follows it, and puts its chart under the printed report.
void MonitorWindow::setUpChart()
{
    auto *chartWindow = new chart::ChartWindow(this);
    m_export->addAction(QStringLiteral("ShowChart"), QStringLiteral("Диаграмма"), QKeySequence(Qt::CTRL | Qt::Key_G),
                        [chartWindow] { chartWindow->open(); });
    // The chart window is the connection's context, so the connection ends with it. The pointer
    // leads into m_made and holds only until the next setShownReport(), which sends the signal
    // again; null stands for no report.
    connect(this, &MonitorWindow::shownReportChanged, chartWindow, [this, chartWindow] {
        chartWindow->showReport(m_made ? &*m_made : nullptr, m_shown ? m_shown->fileBaseName : QString());
    });
    setReportChart([](const MadeReport &report) {
        // The model is worked out once, when the chart is asked for, and kept in the paint
        // function however often that is called.
        return ReportChart{QSizeF(chart::kPictureSize),
                           [model = chart::chartModel(report)](QPainter &painter, const QRectF &area) {
                               chart::paintChart(painter, area, model);
                           }};
    });
}

void MonitorWindow::openSummary()
{
    // Made anew for each opening: a closed one leaves nothing behind for a
    // screen reader.
    if (!m_summary) {
        m_summary = new summary::SummaryWindow(m_store, this);
        m_summary->setAttribute(Qt::WA_DeleteOnClose);
        // The choice is kept in this window because the summary is deleted when closed; the next
        // opening starts from the year and period last picked.
        connect(m_summary, &summary::SummaryWindow::picked, this, [this](const QString &year, int period) {
            m_summaryYear = year;
            m_summaryPeriod = period;
        });
    }
    // Reached for a new window and for one still open, so the button also brings an open summary
    // to the remembered choice.
    m_summary->open({m_summaryYear, m_summaryPeriod});
}

} // namespace monitor
