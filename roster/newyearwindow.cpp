/*
 * Shows the pupils of a chosen year as tables of ticks, collects the newcomers, and hands both to
 * planNewYear and saveNewYear. The state is m_choices: each tick, typed name or sort change
 * updates it and then calls showPlan, which redraws the note from the lists last read. Picking a
 * year goes through loadYear and showYear, which replace the pages and rebuild their tables.
 * Saving reads the lists afresh, plans against them, and reloads the year if anything was written.
 * m_filling keeps changes made by the code itself from being taken for the user's.
 */
#include "roster/newyearwindow.h"

#include "common/accessibility.h"
#include "common/warningbox.h"
#include "common/windowkit.h"
#include "roster/namesedit.h"
#include "roster/namesimport.h"
#include "store/records.h"
#include "store/recordstore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace roster {

namespace {

// Column 0 holds the name. pupilTicked tells the two kinds of tick apart by these numbers alone,
// so they must match the order of the captions in showPages.
constexpr int kMoveColumn = 1;
constexpr int kStayColumn = 2;

// The item can be ticked but neither selected nor edited. The table it is set into takes ownership
// of it.
QTableWidgetItem *tick(bool on)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

NewYearWindow::NewYearWindow(std::shared_ptr<const store::RecordStore> store, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_store(std::move(store))
{
    setObjectName(QStringLiteral("NewYearWindow"));
    setWindowTitle(QStringLiteral("Новый учебный год"));
    setFont(common::interfaceFont());
    resize(760, 600);

    auto *fromLabel = new QLabel(QStringLiteral("Из учебного года:"), this);
    m_from = new QComboBox(this);
    m_from->setObjectName(QStringLiteral("NewYearFrom"));
    fromLabel->setBuddy(m_from);
    m_to = new QLabel(this);
    m_to->setObjectName(QStringLiteral("NewYearTo"));
    common::setAccessibleCaption(m_from, QStringLiteral("Из учебного года"),
                                 QStringLiteral("Учебный год, списки которого переходят в следующий"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("NewYearPages"));

    // The newcomers of each class of the new year, typed or pasted.
    auto *newcomers = new QWidget(this);
    auto *grid = new QGridLayout(newcomers);
    for (int c = kFirstClass; c <= kLastClass; ++c) {
        // The array starts at class 5, so class 5 has index 0 and class 11 index 6.
        const int i = c - kFirstClass;
        auto *label = new QLabel(QStringLiteral("В %1 класс:").arg(c), newcomers);
        auto *edit = m_newcomers[size_t(i)] = new NamesEdit(newcomers);
        edit->setObjectName(QStringLiteral("NewYearNewcomers%1").arg(c));
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setTabChangesFocus(true);
        label->setBuddy(edit);
        common::setAccessibleCaption(edit, QStringLiteral("Новые учащиеся %1 класса").arg(c),
                                     QStringLiteral("Одно имя на строке; ячейки таблицы можно вставить"));
        // Four classes stand side by side, each label in the row above its box: class 5 (i = 0)
        // takes rows 0 and 1 of column 0, class 9 (i = 4) rows 2 and 3 of column 0.
        grid->addWidget(label, (i / 4) * 2, i % 4);
        grid->addWidget(edit, (i / 4) * 2 + 1, i % 4);
        connect(edit, &QPlainTextEdit::textChanged, this, &NewYearWindow::newcomersEdited);
        connect(edit, &NamesEdit::tablePasted, this, [this, edit, c](const QString &text) {
            // Pasted cells are always split at tabs, without detecting a separator. The class
            // number is passed so that a class column can pick out the rows of this class, and the
            // patronymic is not kept.
            const NamesFromTable names = namesFromTable(readTable(text, QLatin1Char('\t')), QString::number(c), false);
            // A warning means no names were taken, so the box is left as it was; the notes are
            // shown only after the names are in.
            if (!names.warning.isEmpty()) {
                common::showWarning(this, names.warning);
                return;
            }
            // Inserting changes the text, and textChanged then brings the names into m_choices
            // through newcomersEdited.
            edit->insertNames(names.names);
            if (const QString message = importMessage(names); !message.isEmpty())
                common::showWarning(this, message);
        });
    }
    auto *newcomersTab = new QWidget(this);
    auto *newcomersLayout = new QVBoxLayout(newcomersTab);
    auto *newcomersNote = new QLabel(QStringLiteral("Новые учащиеся дописываются в конец списка своего класса; 5 класс "
                                                    "состоит только из новых учащихся."),
                                     newcomersTab);
    newcomersNote->setWordWrap(true);
    newcomersLayout->addWidget(newcomersNote);
    newcomersLayout->addWidget(newcomers, 1);
    // This tab is added first but stays last: showPages inserts the class pages in front of it and
    // counts on the final tab being this one.
    m_pages->addTab(newcomersTab, QStringLiteral("Новые учащиеся"));

    m_sort = new QCheckBox(QStringLiteral("Упорядочить новые списки по алфавиту"), this);
    m_sort->setObjectName(QStringLiteral("NewYearSort"));
    m_sort->setToolTip(
        QStringLiteral("Только для новых списков: в записанном списке место ученика — место его оценок"));
    m_sort->setAccessibleDescription(m_sort->toolTip());
    // The order affects only the lists to be built, so the tables are not reloaded and their ticks
    // stay.
    connect(m_sort, &QCheckBox::toggled, this, [this](bool on) {
        m_choices.sortLists = on;
        showPlan();
    });

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("NewYearNote"));
    m_note->setWordWrap(true);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto *save = new QPushButton(QStringLiteral("Записать"), this);
    save->setObjectName(QStringLiteral("NewYearSave"));
    save->setAccessibleDescription(QStringLiteral("Записывает списки классов нового учебного года"));
    connect(save, &QPushButton::clicked, this, &NewYearWindow::save);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("NewYearClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Window context lets Esc work wherever the focus is in the window, in a newcomers box too.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    auto *top = new QHBoxLayout;
    top->addWidget(fromLabel);
    top->addWidget(m_from);
    top->addWidget(m_to, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_sort, 1);
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_note);
    layout->addLayout(buttons);

    store::BookRead<store::ClassListBook> lists = m_store->classLists();
    if (lists.error)
        m_note->setText(lists.error->message());
    const QStringList years = classListYears(lists.book);
    m_from->addItems(years);
    // The last year whose next one has no list yet: the year to carry.
    for (qsizetype i = years.size() - 1; i >= 0; --i) {
        if (!years.contains(nextSchoolYear(years.at(i)))) {
            m_from->setCurrentIndex(int(i));
            break;
        }
    }
    // Connected only after the years are added and one is picked; otherwise each of those changes
    // would read the file and fill the pages.
    connect(m_from, &QComboBox::currentIndexChanged, this, &NewYearWindow::loadYear);
    // The lists just read serve the first year; a failed read is tried again and told.
    if (lists.error)
        loadYear();
    else
        showYear(std::move(lists.book));
}

void NewYearWindow::loadYear()
{
    store::BookRead<store::ClassListBook> lists = m_store->classLists();
    // A failed read leaves the pages, ticks and m_classLists as they were, although the year
    // picked in the box may already be another.
    if (lists.error) {
        common::showWarning(this, lists.error->message(), lists.error->details());
        return;
    }
    showYear(std::move(lists.book));
}

void NewYearWindow::showYear(store::ClassListBook lists)
{
    m_classLists = std::move(lists);
    m_choices.fromYear = m_from->currentText();
    // Both copies start equal, and holdsUnsavedChoices later compares them. Newcomers and the sort
    // tick are not reset here, so they carry over when another year is picked.
    m_choices.pages = m_loadedPages = yearPages(m_classLists, m_choices.fromYear);
    const QString next = nextSchoolYear(m_choices.fromYear);
    // A year with no next one, such as an empty box, leaves the label blank.
    m_to->setText(next.isEmpty() ? QString() : QStringLiteral("  →  %1 учебный год").arg(next));
    showPages();
    showPlan();
}

void NewYearWindow::showPages()
{
    // While this is set, pupilTicked ignores item changes; it must be cleared on the way out or
    // later ticks would be lost.
    m_filling = true;
    // The last tab, the newcomers, is kept. removeTab does not delete the page widget, so each old
    // table is deleted by hand.
    while (m_pages->count() > 1) {
        QWidget *page = m_pages->widget(0);
        m_pages->removeTab(0);
        delete page;
    }
    for (qsizetype p = 0; p < m_choices.pages.size(); ++p) {
        const ClassPage &page = m_choices.pages.at(p);
        const int c = page.classNumber;
        // Classes that may stay get a third column. Classes 9 and 11 have two, so their tables
        // hold no item at kStayColumn.
        auto *table = new QTableWidget(int(page.pupils.size()), canStay(c) ? 3 : 2);
        table->setObjectName(QStringLiteral("NewYearClass%1").arg(c));
        QStringList captions = {QStringLiteral("Учащийся"),
                                canMoveUp(c) ? QStringLiteral("Переходит в %1 класс").arg(c + 1)
                                             : QStringLiteral("Оканчивает школу")};
        if (canStay(c))
            captions.append(QStringLiteral("Остаётся в %1 классе").arg(c));
        table->setHorizontalHeaderLabels(captions);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
        for (qsizetype r = 0; r < page.pupils.size(); ++r) {
            const PupilChoice &pupil = page.pupils.at(r);
            auto *name = new QTableWidgetItem(pupil.name);
            name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            table->setItem(int(r), 0, name);
            // Class 11 cannot move up, so its cells hold a plain word instead of a box to tick.
            if (canMoveUp(c))
                table->setItem(int(r), kMoveColumn, tick(pupil.fate == Fate::Moves));
            else
                table->setItem(int(r), kMoveColumn, new QTableWidgetItem(QStringLiteral("выпуск")));
            if (canStay(c))
                table->setItem(int(r), kStayColumn, tick(pupil.fate == Fate::Stays));
        }
        common::setAccessibleCaption(table, QStringLiteral("%1 класс %2 учебного года").arg(c).arg(m_choices.fromYear));
        // The connection keeps p, the index in m_choices.pages, and pupilTicked uses the table row
        // as the pupil's index. Sorting the table or moving its rows would change the fate of the
        // wrong pupil.
        connect(table, &QTableWidget::itemChanged, this,
                [this, p](QTableWidgetItem *item) { pupilTicked(int(p), item); });
        // Inserting at p keeps tabs in the order of the pages and pushes the newcomers tab to the
        // end.
        m_pages->insertTab(int(p), table, QStringLiteral("%1 класс (%2)").arg(c).arg(page.pupils.size()));
    }
    m_pages->setCurrentIndex(0);
    m_filling = false;
}

void NewYearWindow::pupilTicked(int page, QTableWidgetItem *item)
{
    // Column 0 is the name, which carries no fate.
    if (m_filling || item->column() == 0)
        return;
    PupilChoice &pupil = m_choices.pages[page].pupils[item->row()];
    const bool on = item->checkState() == Qt::Checked;
    // Any box unticked means the pupil leaves: unticking the move box in class 7 gives Leaves, and
    // ticking the stay box then gives Stays.
    pupil.fate = on ? (item->column() == kMoveColumn ? Fate::Moves : Fate::Stays) : Fate::Leaves;
    // A pupil moves up or stays, not both.
    if (on) {
        QTableWidget *table = item->tableWidget();
        // Clearing the other box emits itemChanged again. Without the flag that nested call would
        // see an unticked box and overwrite the new fate with Leaves.
        m_filling = true;
        // The other item is null in a table without the stay column, as for class 9, hence the
        // test before its flags are read.
        if (QTableWidgetItem *other =
                table->item(item->row(), item->column() == kMoveColumn ? kStayColumn : kMoveColumn);
            other && (other->flags() & Qt::ItemIsUserCheckable))
            other->setCheckState(Qt::Unchecked);
        m_filling = false;
    }
    showPlan();
}

void NewYearWindow::newcomersEdited()
{
    // The signal does not say which box changed, so all seven are read again; boxes left empty
    // give empty strings, which the plan skips.
    for (int c = kFirstClass; c <= kLastClass; ++c)
        m_choices.newcomers[c] = m_newcomers[size_t(c - kFirstClass)]->toPlainText();
    showPlan();
}

// The lists are a parameter because the note is planned against those last read, and the save
// against those just read from the file.
NewYearPlan NewYearWindow::plan(const store::ClassListBook &classLists) const
{
    return planNewYear(m_choices, classLists);
}

void NewYearWindow::showPlan()
{
    const NewYearPlan next = plan(m_classLists);
    if (next.year.isEmpty()) {
        m_note->setText(QStringLiteral("Списков классов нет: переводить некого."));
        return;
    }
    QStringList classes;
    for (const NewClassList &list : next.lists) {
        // A class reads "8 кл. — 24", or "8 кл. — уже записан" when its list is on record and will
        // be skipped.
        classes.append(list.alreadyListed ? QStringLiteral("%1 кл. — уже записан").arg(list.classNumber)
                                          : QStringLiteral("%1 кл. — %2").arg(list.classNumber).arg(list.names.size()));
    }
    m_note->setText(
        QStringLiteral("Списки %1 учебного года: %2.")
            .arg(next.year, classes.isEmpty() ? QStringLiteral("пусто") : classes.join(QStringLiteral("; "))));
}

void NewYearWindow::save()
{
    // The file as it is now: another program may have added lists.
    const store::BookRead<store::ClassListBook> lists = m_store->classLists();
    if (lists.error) {
        common::showWarning(this, lists.error->message(), lists.error->details());
        return;
    }
    // The fresh lists decide only which classes are on record already. The pupils still come from
    // m_choices, as shown on the pages.
    const NewYearPlan next = plan(lists.book);
    const NewYearSaved saved = saveNewYear(*m_store, next);
    // A save that wrote only some lists, or whose daily copy failed, is shown as a warning even
    // though records were added.
    if (saved.complete)
        common::showInformation(this, saved.message);
    else
        common::showWarning(this, saved.message, saved.details);
    // With nothing written, the ticks and typed newcomers are kept so that the save can be
    // repeated.
    if (!saved.written)
        return;
    // Each clear emits textChanged, so newcomersEdited empties m_choices.newcomers as well.
    for (NamesEdit *edit : m_newcomers)
        edit->clear();
    // The reload resets the ticks to their defaults and brings the lists just written into
    // m_classLists, so the note shows them as recorded.
    loadYear();
}

bool NewYearWindow::holdsUnsavedChoices() const
{
    // The comparison is by value: a box unticked and ticked again matches the loaded pages and
    // counts as no change. The sort tick is not considered.
    if (m_choices.pages != m_loadedPages)
        return true;
    for (const NamesEdit *edit : m_newcomers) {
        if (!edit->toPlainText().trimmed().isEmpty())
            return true;
    }
    return false;
}

void NewYearWindow::closeEvent(QCloseEvent *event)
{
    // The question comes up only when there is something to lose; ignoring the event keeps the
    // window open with all its choices.
    if (holdsUnsavedChoices() && !common::askYesNo(this, u"Закрыть без записи? Изменения будут потеряны."_s)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace roster
