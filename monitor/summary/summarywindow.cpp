/*
 * A window that reads the store, counts a school summary for the picked year and period, and shows
 * it as six tables that can be copied, saved and printed. A change of year or period, or a saved
 * plan, runs recount, which reads the grade book and passes it to countWith; open passes on the
 * book it has already read. countWith replaces m_summary and showTables draws what it holds, so an
 * empty m_summary means empty tables and nothing to export. Screen and exports both go through
 * summaryTable with the same summary, date and class, which keeps them alike.
 */
#include "monitor/summary/summarywindow.h"

#include "common/accessibility.h"
#include "common/warningbox.h"
#include "common/windowkit.h"
#include "monitor/report_out/exportcommands.h"
#include "monitor/report_out/reportdocument.h"
#include "monitor/report_out/reporttext.h"
#include "monitor/summary/planwindow.h"
#include "store/plan.h"
#include "store/recordstore.h"
#include "store/schoolyears.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace monitor::summary {

namespace {

// Indexed by Tab, so the names must keep the order of the enum.
constexpr std::array<const char16_t *, kTabCount> kTableNames = {
    u"SummaryClasses", u"SummarySubjects", u"SummaryTeachers", u"SummarySheet", u"SummaryLists", u"SummaryChecks"};

// The caption broken into lines of about `width` characters, at spaces.
QString wrapped(const QString &caption, qsizetype width = 11)
{
    QStringList lines;
    for (const QString &word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the joining space. At width 11 the caption «из них с одной «4»» breaks after
        // «из них с», as 8 + 1 + 5 is 14, and «одной «4»» fits with 9. A longer word, such as
        // «успеваемости» with 12, keeps a line of its own.
        if (!lines.isEmpty() && lines.last().size() + 1 + word.size() <= width)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines.append(word);
    }
    return lines.join(QLatin1Char('\n'));
}

// Column captions in up to three lines: a column is as wide as its longest
// line, not its whole caption; the text itself stays in one line for a
// screen reader.
class WrappingHeader final : public QHeaderView
{
public:
    explicit WrappingHeader(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
        setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QString text = model()->headerData(logicalIndex, orientation()).toString();
        const QSize lines = fontMetrics().size(0, wrapped(text));
        const QSize whole = QHeaderView::sectionSizeFromContents(logicalIndex);
        const int margin = whole.width() - fontMetrics().horizontalAdvance(text);
        return {lines.width() + std::max(margin, 8), std::max(whole.height(), lines.height() + 8)};
    }
};

// Esc in an open drop-down belongs to the drop-down: taken as a shortcut
// first, it would close the window.
class DropDownEscape final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Accepting the override makes Qt deliver Esc as an ordinary key press instead of matching
        // it to a shortcut. The event is not swallowed here, so the list still gets the key and
        // can close itself.
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            event->accept();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Goes by whole months: September and October give 1, November and December 2, January to March 3,
// and April to August 4, so the summer counts with the last quarter. open falls back on it when
// the year has no sheet to take a period from.
int periodOfDate(QDate date)
{
    const int month = date.month();
    if (month == 9 || month == 10)
        return 1;
    if (month >= 11)
        return 2;
    if (month <= 3)
        return 3;
    return 4;
}

// Builds the widgets, then the export commands, and connects the pickers last: filling a combo box
// changes its index, which would otherwise start a count or a redraw on a half-built window.
// Nothing is read from the store here; the first count comes with open.
SummaryWindow::SummaryWindow(std::shared_ptr<const store::RecordStore> store, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_store(std::move(store))
{
    setObjectName(QStringLiteral("SummaryWindow"));
    setWindowTitle(QStringLiteral("Итоги четверти"));
    setFont(common::interfaceFont());

    auto *yearLabel = new QLabel(QStringLiteral("Учебный год:"), this);
    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("SummaryYear"));
    yearLabel->setBuddy(m_year);
    auto *periodLabel = new QLabel(QStringLiteral("Период:"), this);
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("SummaryPeriod"));
    // The period is kept as item data and stands at index p - 1, which open relies on.
    for (int p = 1; p <= 4; ++p)
        m_period->addItem(periodCaption(p), p);
    periodLabel->setBuddy(m_period);
    auto *plan = new QPushButton(QStringLiteral("Учебный план..."), this);
    plan->setObjectName(QStringLiteral("PlanButton"));
    plan->setAutoDefault(false);
    connect(plan, &QPushButton::clicked, this, &SummaryWindow::openPlan);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SummaryTabs"));
    for (int t = 0; t < kTabCount; ++t) {
        auto *table = m_tables[t] = new QTableWidget(this);
        table->setObjectName(QString::fromUtf16(kTableNames[t]));
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->verticalHeader()->setVisible(false);
        // Captions break into up to three lines, so that all columns fit.
        table->setHorizontalHeader(new WrappingHeader(table));
        table->horizontalHeader()->setFixedHeight(3 * table->fontMetrics().height() + 8);
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
        const QString caption = tabCaption(Tab(t));
        common::setAccessibleCaption(table, QStringLiteral("Итоги четверти, ") + caption.toLower());
        // Tabs are added in enum order, since currentTab turns the tab index back into a Tab. The
        // sheet's tab holds a page with the class picker above its table.
        if (Tab(t) != Tab::Sheet) {
            m_tabs->addTab(table, caption);
            continue;
        }
        // The summary sheet of the class picked above it.
        auto *page = new QWidget(this);
        auto *classLabel = new QLabel(QStringLiteral("Класс:"), page);
        m_sheetClass = new QComboBox(page);
        m_sheetClass->setObjectName(QStringLiteral("SummarySheetClass"));
        for (int c = kFirstClass; c <= kLastClass; ++c)
            m_sheetClass->addItem(QString::number(c), c);
        classLabel->setBuddy(m_sheetClass);
        auto *row = new QHBoxLayout;
        row->addWidget(classLabel);
        row->addWidget(m_sheetClass);
        row->addStretch(1);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 4, 0, 0);
        pageLayout->addLayout(row);
        pageLayout->addWidget(table, 1);
        m_tabs->addTab(page, caption);
    }

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("SummaryNote"));
    m_note->setWordWrap(true);

    ExportSource source;
    source.saveDialogName = QStringLiteral("SaveSummaryDialog");
    source.saveTitle = QStringLiteral("Сохранить итоги");
    source.saveFilters = {QStringLiteral("Таблица CSV (*.csv)"), QStringLiteral("Документ PDF (*.pdf)")};
    source.printPreviewName = QStringLiteral("PrintSummaryPreview");
    source.fallbackName = QStringLiteral("Итоги четверти");
    // The callbacks below dereference shownTable(), which is empty without a summary, so they may
    // be called only while this returns true. Each builds the table anew, so an export follows the
    // tab and class picked at that moment.
    source.available = [this] { return m_summary.has_value(); };
    source.baseName = [this] { return shownTable()->fileBaseName; };
    source.mimeData = [this] { return reportMimeData(*shownTable()); };
    source.save = [this](const QString &path) { return saveReport(*shownTable(), path); };
    source.print = [this](QPrinter *target) { printReport(*shownTable(), *target); };
    m_export = new ExportCommands(this, std::move(source));

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("SummaryToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(m_export->addAction(QStringLiteral("CopySummary"), QStringLiteral("Копировать"), QKeySequence::Copy,
                                       [this] { m_export->copy(); }));
    bar->addAction(m_export->addAction(QStringLiteral("SaveSummary"), QStringLiteral("Сохранить..."),
                                       QKeySequence::Save, [this] { m_export->saveAs(); }));
    bar->addAction(m_export->addAction(QStringLiteral("PrintSummary"), QStringLiteral("Печать..."), QKeySequence::Print,
                                       [this] { m_export->print(); }));
    auto *close = new QAction(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseSummary"));
    close->setShortcut(QKeySequence::Cancel);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    bar->addSeparator();
    bar->addAction(close);

    auto *picks = new QHBoxLayout;
    picks->addWidget(yearLabel);
    picks->addWidget(m_year);
    picks->addSpacing(16);
    picks->addWidget(periodLabel);
    picks->addWidget(m_period);
    picks->addSpacing(16);
    picks->addWidget(plan);
    picks->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(bar);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addLayout(picks);
    body->addWidget(m_tabs, 1);
    body->addWidget(m_note);
    layout->addLayout(body, 1);

    common::setAccessibleCaption(m_year, QStringLiteral("Учебный год"), QStringLiteral("Годы ведомостей в базе"));
    common::setAccessibleCaption(m_period, QStringLiteral("Период"),
                                 QStringLiteral("10 и 11 классы считаются по полугодиям: во 2 и 4 четверти"));
    common::setAccessibleCaption(m_sheetClass, QStringLiteral("Класс сводной ведомости"));
    common::setAccessibleCaption(plan, QStringLiteral("Учебный план"),
                                 QStringLiteral("Часы в неделю по предметам и классам"));

    auto *escape = new DropDownEscape(this);
    for (QComboBox *box : {m_year, m_period, m_sheetClass})
        box->view()->installEventFilter(escape);

    connect(m_year, &QComboBox::currentIndexChanged, this, &SummaryWindow::recount);
    connect(m_period, &QComboBox::currentIndexChanged, this, &SummaryWindow::recount);
    // The summary already holds the class sheets, so another class is a matter of redrawing, not
    // of reading the store.
    connect(m_sheetClass, &QComboBox::currentIndexChanged, this, &SummaryWindow::showTables);
    connect(m_tabs, &QTabWidget::currentChanged, m_export, &ExportCommands::updateEnabled);
    // All columns of the classes' table in view on a 1280 x 800 screen.
    resize(1240, 640);
}

void SummaryWindow::open(const SummaryPicks &kept)
{
    m_date = QDate::currentDate();
    const store::BookRead<store::GradeBook> book = m_store->gradeBook();
    // After a failed read the pickers and any earlier summary stay as they were.
    if (book.error) {
        common::showWarning(parentWidget() ? parentWidget() : this, book.error->message(), book.error->details());
        return;
    }
    const bool shown = isVisible();
    const QString keptYear = shown ? m_year->currentText() : kept.year;
    const QStringList years = sheetYears(book.book);
    {
        // Clearing and refilling the box changes its index, and each change would start a recount
        // that reads the store again. With the signals blocked there is one count, after this
        // block.
        const QSignalBlocker blockYear(m_year);
        const QSignalBlocker blockPeriod(m_period);
        m_year->clear();
        m_year->addItems(years);
        // A year no longer in the book gives way to the last, which is the latest as the list
        // ascends. With no years the index is -1, no year is picked, and countWith says so in the
        // note.
        m_year->setCurrentIndex(years.contains(keptYear) ? years.indexOf(keptYear) : years.size() - 1);
        if (!shown) {
            // A kept period holds only together with its year: if the year is gone or the period
            // is outside 1 to 4, the latest period with a sheet is taken, or else the one of
            // today's date. A window already on screen keeps its period.
            const bool keepPeriod = years.contains(kept.year) && kept.period >= 1 && kept.period <= 4;
            const int period = keepPeriod
                ? kept.period
                : latestPeriod(book.book, m_year->currentText()).value_or(periodOfDate(m_date));
            m_period->setCurrentIndex(period - 1);
        }
    }
    // The grade book just read serves the count too.
    countWith(book);
    show();
    raise();
    activateWindow();
}

void SummaryWindow::recount()
{
    countWith(m_store->gradeBook());
}

void SummaryWindow::countWith(const store::BookRead<store::GradeBook> &book)
{
    // Dropped first, so that an early return below leaves empty tables rather than the figures of
    // the previous picks.
    m_summary.reset();
    const QString year = m_year->currentText();
    const store::BookRead<store::ClassListBook> lists = m_store->classLists();
    const store::BookRead<store::Plan> plan = store::readPlan(*m_store);
    // The first error in the order grade book, class lists, plan goes to the note and ends the
    // count.
    for (const auto &error : {book.error, lists.error, plan.error}) {
        if (error) {
            m_note->setText(error->message());
            showTables();
            return;
        }
    }
    if (year.isEmpty()) {
        m_note->setText(QStringLiteral("В базе нет ведомостей."));
        showTables();
        return;
    }
    m_summary = schoolSummary(lists.book, book.book, plan.book, year, m_period->currentData().toInt());
    // Sent after a successful count alone, so a receiver gets no empty year.
    Q_EMIT picked(year, m_summary->period);
    const qsizetype checks = m_summary->checks.size();
    m_note->setText(checks == 0 ? QString() : QStringLiteral("Замечаний: %1, они на вкладке «Проверьте».").arg(checks));
    showTables();
}

void SummaryWindow::showTables()
{
    // Fills all the tables, not just the one in view, so a change of tab needs no redraw.
    for (int t = 0; t < kTabCount; ++t) {
        if (m_summary) {
            fillTable(m_tables[t], summaryTable(*m_summary, Tab(t), m_date, sheetClass()));
        } else {
            // clear() empties cells and headers but keeps the table's size, so rows and columns
            // are removed separately.
            m_tables[t]->clear();
            m_tables[t]->setRowCount(0);
            m_tables[t]->setColumnCount(0);
        }
    }
    m_export->updateEnabled();
}

void SummaryWindow::fillTable(QTableWidget *table, const ShownReport &shown)
{
    table->clear();
    table->setColumnCount(int(shown.columnCount()));
    table->setHorizontalHeaderLabels(shown.headers());
    const qsizetype rows = shown.rows.size() + (shown.totalRow.isEmpty() ? 0 : 1);
    table->setRowCount(int(rows));
    for (qsizetype r = 0; r < rows; ++r) {
        // The index one past the rows stands for the total, the same numbering as summaryTable
        // puts in lines.
        const bool total = r == shown.rows.size();
        const ReportRow &row = total ? shown.totalRow : shown.rows[r];
        for (qsizetype c = 0; c < row.size(); ++c) {
            auto *item = new QTableWidgetItem(row[c].text);
            if (shown.columns[c].centred)
                item->setTextAlignment(Qt::AlignCenter);
            if (total) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table->setItem(int(r), int(c), item);
        }
    }
    QHeaderView *header = table->horizontalHeader();
    // Sizing to contents asks WrappingHeader for the width of each caption, so a column is as wide
    // as its widest cell or wrapped line.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A text in the last column takes the room left; numbers keep their width.
    header->setStretchLastSection(!shown.columns.isEmpty() && !shown.columns.last().centred);
}

Tab SummaryWindow::currentTab() const
{
    // A tab widget without a current page gives -1, which is taken as the first tab.
    return Tab(std::max(0, m_tabs->currentIndex()));
}

int SummaryWindow::sheetClass() const
{
    return m_sheetClass->currentData().toInt();
}

std::optional<ShownReport> SummaryWindow::shownTable() const
{
    if (!m_summary)
        return std::nullopt;
    return summaryTable(*m_summary, currentTab(), m_date, sheetClass());
}

void SummaryWindow::openPlan()
{
    // Before the first sheet of a year the plan window starts at the
    // current school year.
    const QString year = m_year->currentText();
    PlanWindow window(m_store, year.isEmpty() ? store::schoolYearOf(QDate::currentDate()) : year, this);
    if (!window.load())
        return;
    // Connected to the signal rather than called after exec(), which blocks until the plan window
    // closes, so a save recounts while that window is still open.
    connect(&window, &PlanWindow::saved, this, &SummaryWindow::recount);
    window.exec();
}

} // namespace monitor::summary
