/*
 * Edits one school year's curriculum in a table of subjects by classes. load() reads the plan and
 * the grade book, rebuilds the year box and hands the rows to fill(); typedLines() turns the cells
 * back into plan lines, which save() passes to savePlan() before loading again. rowOf() finds or
 * makes a subject's row and keeps an empty one last for new names. m_filling tells the table's
 * change handler that code is writing, so filling the table does not mark it as modified. The
 * constructor only builds the widgets: load() has to be called to show a plan.
 */
#include "monitor/summary/planwindow.h"

#include "common/accessibility.h"
#include "common/warningbox.h"
#include "monitor/summary/planrecord.h"
#include "monitor/summary/summary.h"
#include "store/recordstore.h"
#include "store/schoolyears.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace monitor::summary {

namespace {

// Both end classes count, hence the + 1.
constexpr int kClassCount = store::kPlanLastClass - store::kPlanFirstClass + 1;

// Hours are typed as one digit from 1 to 7, or left empty.
class HoursDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        auto *editor = qobject_cast<QLineEdit *>(QStyledItemDelegate::createEditor(parent, option, index));
        // Column 0 holds the subject's name and keeps free text. The pattern must fit the whole
        // text, so 8 or 12 cannot be typed, while the ? lets a cell be cleared.
        if (editor && index.column() > 0) {
            static const QRegularExpression hours(QStringLiteral("[1-7]?"));
            editor->setValidator(new QRegularExpressionValidator(hours, editor));
            editor->setAlignment(Qt::AlignCenter);
        }
        return editor;
    }
};

QTableWidgetItem *hoursItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

PlanWindow::PlanWindow(std::shared_ptr<const store::RecordStore> store, QString year, QWidget *parent)
    : QDialog(parent)
    , m_store(std::move(store))
    , m_year(std::move(year))
{
    setObjectName(QStringLiteral("PlanWindow"));
    setWindowTitle(QStringLiteral("Учебный план ") + m_year);

    auto *yearLabel = new QLabel(QStringLiteral("Учебный год:"), this);
    m_yearBox = new QComboBox(this);
    m_yearBox->setObjectName(QStringLiteral("PlanYear"));
    yearLabel->setBuddy(m_yearBox);
    common::setAccessibleCaption(m_yearBox, QStringLiteral("Учебный год плана"));
    // Code that changes the box holds a QSignalBlocker; otherwise it would run switchYear() in the
    // middle of a load.
    connect(m_yearBox, &QComboBox::currentIndexChanged, this, &PlanWindow::switchYear);
    m_heading = new QLabel(this);
    m_heading->setWordWrap(true);

    m_table = new QTableWidget(0, 1 + kClassCount, this);
    m_table->setObjectName(QStringLiteral("PlanTable"));
    QStringList headers{QStringLiteral("Предмет")};
    for (int c = store::kPlanFirstClass; c <= store::kPlanLastClass; ++c)
        headers.append(QString::number(c) + QStringLiteral(" кл."));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c <= kClassCount; ++c) {
        m_table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
        m_table->horizontalHeader()->resizeSection(c, 64);
    }
    m_table->verticalHeader()->setVisible(false);
    m_table->setItemDelegate(new HoursDelegate(m_table));
    m_table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    common::setAccessibleCaption(m_table, QStringLiteral("Учебный план"),
                                 QStringLiteral("Строка на предмет, столбец на класс, часы в неделю от 1 до 7"));
    // setText() raises itemChanged just as typing does, so m_filling has to be set around changes
    // made by code. Once the last row has a name, rowOf(QString()) finds no empty name and appends
    // a row, unless the user has emptied another row's name.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling)
            return;
        m_modified = true;
        // Typing a subject in the last row opens a new empty one.
        if (item->column() == 0 && item->row() == m_table->rowCount() - 1 && !item->text().trimmed().isEmpty())
            rowOf(QString());
    });

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("PlanNote"));
    m_note->setWordWrap(true);

    auto *carry = new QPushButton(QStringLiteral("Перенести с прошлого года"), this);
    carry->setObjectName(QStringLiteral("PlanCarry"));
    connect(carry, &QPushButton::clicked, this, &PlanWindow::carryFromLastYear);
    auto *saveButton = new QPushButton(QStringLiteral("Сохранить"), this);
    saveButton->setObjectName(QStringLiteral("PlanSave"));
    connect(saveButton, &QPushButton::clicked, this, &PlanWindow::save);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("PlanClose"));
    connect(close, &QPushButton::clicked, this, &PlanWindow::reject);
    // With auto-default on, Enter in the dialog could press one of these buttons, such as the one
    // that carries last year's hours over.
    for (QPushButton *button : {carry, saveButton, close})
        button->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(carry);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(close);
    auto *yearRow = new QHBoxLayout;
    yearRow->addWidget(yearLabel);
    yearRow->addWidget(m_yearBox);
    yearRow->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(yearRow);
    layout->addWidget(m_heading);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_note);
    layout->addLayout(buttons);
    resize(720, 560);
}

bool PlanWindow::load()
{
    store::BookRead<store::Plan> plan = store::readPlan(*m_store);
    // A failed plan read passes its error on as the book's, so one check covers both reads and the
    // grade book is then not read.
    const store::BookRead<store::GradeBook> book =
        plan.error ? store::BookRead<store::GradeBook>{{}, plan.error} : m_store->gradeBook();
    if (book.error) {
        common::showWarning(this, book.error->message(), book.error->details());
        return false;
    }
    // Up to here load() has changed nothing: after a failed read the table and m_plan still hold
    // the year loaded before, which switchYear() relies on.
    m_plan = std::move(plan.book);
    QStringList years = sheetYears(book.book);
    for (const store::PlanLine &line : m_plan.lines)
        years.append(line.year);
    years.append(m_year);
    years = store::yearItems(years, QDate::currentDate());
    {
        // clear() and addItems() move the current index, and switchYear() would take the passing
        // text for the user's choice.
        const QSignalBlocker block(m_yearBox);
        m_yearBox->clear();
        m_yearBox->addItems(years);
        m_yearBox->setCurrentIndex(years.indexOf(m_year));
    }
    setWindowTitle(QStringLiteral("Учебный план ") + m_year);
    m_heading->setText(QStringLiteral("Часы в неделю по предметам и классам, %1 учебный год. Пустая клетка: предмет "
                                      "в классе не преподаётся. В последней строке можно ввести новый предмет.")
                           .arg(m_year));
    fill(planSubjects(m_plan, book.book, m_year), m_plan.ofYear(m_year));
    m_modified = false;
    return true;
}

void PlanWindow::switchYear()
{
    const QString year = m_yearBox->currentText();
    if (year == m_year)
        return;
    if (m_modified
        && !common::askYesNo(this,
                             QStringLiteral("Перейти к %1 учебному году без сохранения? Введённые часы будут "
                                            "потеряны.")
                                 .arg(year))) {
        const QSignalBlocker block(m_yearBox);
        m_yearBox->setCurrentIndex(m_yearBox->findText(m_year));
        return;
    }
    // load() reads m_year, so the new year is set before the call; the old one is kept to go back
    // to when the read fails.
    const QString previous = std::exchange(m_year, year);
    m_note->clear();
    if (!load()) {
        m_year = previous;
        const QSignalBlocker block(m_yearBox);
        m_yearBox->setCurrentIndex(m_yearBox->findText(m_year));
    }
}

void PlanWindow::fill(const QStringList &subjects, const QList<store::PlanLine> &lines)
{
    m_filling = true;
    m_table->setRowCount(0);
    for (const QString &subject : subjects)
        rowOf(subject);
    rowOf(QString());
    // Column 0 is the subject, so the plan's first class goes to column 1 and the next to column
    // 2. rowOf() gives each class cell an item, so there is one to write to.
    for (const store::PlanLine &line : lines)
        m_table->item(rowOf(line.subject), line.classNumber - store::kPlanFirstClass + 1)
            ->setText(QString::number(line.hours));
    m_filling = false;
}

int PlanWindow::rowOf(const QString &subject)
{
    const int rows = m_table->rowCount();
    for (int r = 0; r < rows; ++r) {
        // Only the cell's text is trimmed, and case counts, so "Физика" and "физика" get two rows.
        // An empty subject finds the empty row, which keeps repeated calls from adding a second
        // one.
        if (const QTableWidgetItem *item = m_table->item(r, 0); item && item->text().trimmed() == subject)
            return r;
    }
    // The flag is put back to what it was, not to false: fill() and carryFromLastYear() call this
    // while they are still writing.
    const bool filling = m_filling;
    m_filling = true;
    // A new subject goes before the empty last row.
    const bool hasEmptyLast = rows > 0 && m_table->item(rows - 1, 0)->text().trimmed().isEmpty();
    // With rows 0 to 3 and row 3 empty, a new subject is inserted at 3 and the empty row moves to
    // 4.
    const int row = hasEmptyLast && !subject.isEmpty() ? rows - 1 : rows;
    m_table->insertRow(row);
    auto *name = new QTableWidgetItem(subject);
    // Subjects of the sheets and the plan are named as recorded.
    if (!subject.isEmpty())
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    m_table->setItem(row, 0, name);
    for (int c = 1; c <= kClassCount; ++c)
        m_table->setItem(row, c, hoursItem(QString()));
    m_filling = filling;
    return row;
}

QList<store::PlanLine> PlanWindow::typedLines() const
{
    QList<store::PlanLine> lines;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const QString subject = m_table->item(r, 0)->text().trimmed();
        if (subject.isEmpty())
            continue;
        for (int c = 1; c <= kClassCount; ++c) {
            // An empty cell gives 0 from toInt() and falls out at the range check, so a class
            // where the subject is not taught has no line.
            const int hours = m_table->item(r, c)->text().toInt();
            if (hours >= 1 && hours <= store::kPlanMaxHours)
                lines.append({m_year, store::kPlanFirstClass + c - 1, subject, hours});
        }
    }
    return lines;
}

void PlanWindow::carryFromLastYear()
{
    const auto previous = previousYear(m_year);
    // Works from m_plan as last loaded and does not read the store again. Without a year before,
    // the list is empty and the note names the year shown instead.
    const QList<store::PlanLine> lines = previous ? carriedLines(m_plan, *previous, m_year) : QList<store::PlanLine>();
    if (lines.isEmpty()) {
        m_note->setText(QStringLiteral("В учебном плане нет строк %1 учебного года.").arg(previous.value_or(m_year)));
        return;
    }
    if (m_modified
        && !common::askYesNo(this,
                             QStringLiteral("Перенести часы %1 учебного года? Введённые и не сохранённые часы "
                                            "этих предметов будут заменены.")
                                 .arg(*previous)))
        return;
    // The handler is off here, so m_modified is set by hand below. Only cells with a line last
    // year are written: a class that had no hours then keeps what stands in its cell now.
    m_filling = true;
    for (const store::PlanLine &line : lines)
        m_table->item(rowOf(line.subject), line.classNumber - store::kPlanFirstClass + 1)
            ->setText(QString::number(line.hours));
    m_filling = false;
    m_modified = true;
    m_note->setText(QStringLiteral("Перенесено строк из %1: %2. Проверьте часы и нажмите «Сохранить».")
                        .arg(*previous)
                        .arg(lines.size()));
}

bool PlanWindow::save()
{
    // What was typed stays in the table when the save is refused.
    if (const auto warning = savePlan(*m_store, m_year, typedLines())) {
        common::showWarning(this, warning->message, warning->details);
        return false;
    }
    load();
    m_note->setText(QStringLiteral("Учебный план %1 учебного года сохранён.").arg(m_year));
    Q_EMIT saved();
    return true;
}

void PlanWindow::reject()
{
    // The Close button, Escape and the window's own close button all end here, so one question
    // covers them.
    if (m_modified && !common::askYesNo(this, QStringLiteral("Закрыть без сохранения? Введённые часы будут потеряны.")))
        return;
    QDialog::reject();
}

} // namespace monitor::summary
