/*
 * Presents the result grid as a single table, for keyboard users and for assistive technology. A
 * transparent widget lies over the grid's labels and works out each cell's place from the label's
 * text lines and scroll offset, so painting, hit testing and accessibility share one geometry. Key
 * presses move the current cell through one clamping setter, which signals the change, repaints
 * and announces the new focus. An accessible factory supplies interfaces for the table and its
 * covered labels; the table's cell interfaces are made on demand and thrown away when a new table
 * is set.
 */
#include "monitor/resulttable.h"

#include "common/captionlabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace monitor {

namespace {

// Set on the labels the table reads out.
constexpr char kCoveredByTable[] = "coveredByResultTable";

// One cell of the table, or with row -1 the header of a column; made for
// one table and deleted with it.
class CellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    CellAccessible(ResultTable *table, int row, int column)
        : m_table(table)
        , m_row(row)
        , m_column(column)
    {}

    bool isHeader() const { return m_row < 0; }
    const ResultTable *resultTable() const { return m_table; }
    // Headers take the first indexes and the cells follow row by row. With 11 columns, the cell at
    // row 2, column 3 has index (2 + 1) * 11 + 3 = 36. TableAccessible::child, its cell cache and
    // announceCurrent use the same numbering, so a change here has to be made there too.
    int childIndex() const { return (m_row + 1) * int(m_table->table().columnCount()) + m_column; }

    // A cell can outlive its place when a smaller table is set, so the bounds are checked against
    // the table as it is now. A header's row of -1 passes the row check even when there are no
    // rows.
    bool isValid() const override
    {
        return m_table && m_row < m_table->table().rowCount() && m_column < m_table->table().columnCount();
    }
    // A cell has no QObject behind it, which is why TableAccessible::cell registers it by hand and
    // clearCells deletes it by id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_table->window()->windowHandle(); }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_table); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return {};
        const GridTable &table = m_table->table();
        // QList::value gives an empty string for an index out of range, so a row shorter than the
        // header reads as blank there.
        return isHeader() ? table.headers.value(m_column) : table.rows.value(m_row).value(m_column);
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const QRect place = isHeader() ? m_table->headerRect(m_column) : m_table->cellRect(m_row, m_column);
        // Accessible rectangles are in screen coordinates, while cellRect and headerRect are in
        // the widget's own.
        return QRect(m_table->mapToGlobal(place.topLeft()), place.size());
    }
    QAccessible::Role role() const override { return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        if (isHeader())
            return state;
        state.focusable = true;
        state.focused = m_table->hasFocus() && m_table->currentRow() == m_row && m_table->currentColumn() == m_column;
        // A cell scrolled out of its label stays in the tree and is only flagged, so a reader can
        // still reach it by index.
        state.invisible = !m_table->cellShown(m_row, m_column);
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Headers are not offered as table cells, since their row of -1 is no valid row index for
        // a client.
        if (type == QAccessible::TableCellInterface && !isHeader())
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        QAccessibleInterface *table = parent();
        // The table's first children are the headers, so the column number is itself the child
        // index.
        QAccessibleInterface *header = table ? table->child(m_column) : nullptr;
        return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // Becomes null when the widget is destroyed; isValid tests it before anything else.
    QPointer<ResultTable> m_table;
    int m_row;
    int m_column;
};

// The table: the column headers as its first children, then the cells row
// by row, as Qt's own item views give theirs.
class TableAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TableAccessible(ResultTable *table)
        : QAccessibleWidget(table, QAccessible::Table)
    {}
    ~TableAccessible() override { clearCells(); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return int((grid().rowCount() + 1) * grid().columnCount()); }
    // Reverses CellAccessible::childIndex: with 11 columns, index 36 gives row 36 / 11 - 1 = 2 and
    // column 3, and index 3 gives row -1, the header of column 3. A table without columns has no
    // children, so the range check returns before the division by zero.
    QAccessibleInterface *child(int index) const override
    {
        const int columns = int(grid().columnCount());
        if (index < 0 || index >= childCount())
            return nullptr;
        return cell(index / columns - 1, index % columns);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *cell = dynamic_cast<const CellAccessible *>(child);
        // Cells of another table and cells beyond the present bounds get -1. The table is compared
        // first, which also stops at a cell whose widget is gone.
        return cell && cell->resultTable() == resultTable() && cell->isValid() ? cell->childIndex() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint point = resultTable()->mapFromGlobal(QPoint(x, y));
        for (int column = 0; column < grid().columnCount(); ++column) {
            if (resultTable()->headerRect(column).contains(point))
                return cell(-1, column);
            for (int row = 0; row < grid().rowCount(); ++row) {
                // A row scrolled out of view still has a rectangle, which may fall over a header
                // or outside the grid, so the point counts only for cells that are shown.
                if (resultTable()->cellShown(row, column) && resultTable()->cellRect(row, column).contains(point))
                    return cell(row, column);
            }
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        if (!resultTable()->hasFocus() || grid().rowCount() == 0)
            return nullptr;
        return cell(resultTable()->currentRow(), resultTable()->currentColumn());
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || row >= grid().rowCount() || column < 0 || column >= grid().columnCount())
            return nullptr;
        return cell(row, column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override { return grid().headers.value(column); }
    // The text of the first column stands for the whole row.
    QString rowDescription(int row) const override { return grid().rows.value(row).value(0); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return int(grid().columnCount()); }
    int rowCount() const override { return int(grid().rowCount()); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override { clearCells(); }

    // Deleting by id destroys the interface and removes it from Qt's registry, so pointers handed
    // out earlier are invalid afterwards. It must run whenever the table changes, because the
    // cache keys depend on the column count.
    void clearCells() const
    {
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

private:
    const ResultTable *resultTable() const { return static_cast<const ResultTable *>(object()); }
    const GridTable &grid() const { return resultTable()->table(); }

    // Makes a cell at its first request and returns the same object afterwards, so a client sees a
    // stable identity. Callers check the range first; row -1 asks for a header.
    QAccessibleInterface *cell(int row, int column) const
    {
        const int key = (row + 1) * int(grid().columnCount()) + column;
        if (const auto found = m_cells.constFind(key); found != m_cells.cend())
            return QAccessible::accessibleInterface(*found);
        auto *made = new CellAccessible(const_cast<ResultTable *>(resultTable()), row, column);
        m_cells.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // Child index to registered id. Mutable because the const lookups fill it.
    mutable QHash<int, QAccessible::Id> m_cells;
};

// A label of the grid: kept from the tree a screen reader walks while the
// table reads the report out; without one it tells what the grid shows
// ("Нет данных!", the captions of the columns).
class CoveredLabelAccessible final : public QAccessibleWidget
{
public:
    explicit CoveredLabelAccessible(QWidget *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {}
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Looked up at each query, so the label comes back into the tree as soon as the table has
        // no rows.
        const auto *table = widget()->window()->findChild<ResultTable *>();
        if (table && table->table().rowCount() > 0)
            state.invisible = true;
        return state;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// Qt calls this with an object's class name. Returning null leaves the object to other factories,
// as for a caption label that was not marked by coverLabel.
QAccessibleInterface *tableFactory(const QString &key, QObject *object)
{
    if (key == u"monitor::ResultTable")
        return new TableAccessible(static_cast<ResultTable *>(object));
    if (key == u"common::CaptionLabel" && object->property(kCoveredByTable).toBool())
        return new CoveredLabelAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

void installTableFactory()
{
    // The static's initializer runs once, however many tables and labels ask for it. Both the
    // constructor and coverLabel call this, as either may come first.
    static const bool installed = [] {
        QAccessible::installFactory(&tableFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void ResultTable::coverLabel(QWidget *label)
{
    installTableFactory();
    label->setProperty(kCoveredByTable, true);
}

ResultTable::ResultTable(QWidget *parent)
    : QWidget(parent)
{
    installTableFactory();
    // Mouse events pass to the labels below, so Tab is the only focus policy here and focus by
    // click comes through eventFilter.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
}

void ResultTable::setLabels(const QList<QWidget *> &headers, const QList<common::CaptionLabel *> &bodies)
{
    m_headers = headers;
    m_bodies = bodies;
    for (QWidget *label : headers + QList<QWidget *>(bodies.cbegin(), bodies.cend())) {
        // A click on the grid gives the table the focus (eventFilter), so that
        // Ctrl+C copies the report, not a box's text.
        label->setFocusPolicy(Qt::NoFocus);
        // Presses land on the labels, not on this widget, so the filter is how the table learns of
        // them.
        label->installEventFilter(this);
    }
    followLabels();
}

bool ResultTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        setFocus(Qt::MouseFocusReason);
    // The press is not consumed: the label still handles it after the focus has moved.
    return QWidget::eventFilter(watched, event);
}

void ResultTable::followLabels()
{
    QRect covered;
    for (QWidget *label : m_headers + QList<QWidget *>(m_bodies.cbegin(), m_bodies.cend())) {
        // Visibility is asked relative to the parent, so the result is right even before the
        // window is shown. Mapping to the parent allows for labels that sit inside a frame.
        if (label->isVisibleTo(parentWidget()))
            covered |= QRect(label->mapTo(parentWidget(), QPoint(0, 0)), label->size());
    }
    setGeometry(covered);
    // Keeps the table above the labels, or they would paint over the current cell's mark.
    raise();
    update();
}

void ResultTable::setTable(GridTable table)
{
    m_table = std::move(table);
    // The reset does not emit currentCellChanged; the new position is only announced to assistive
    // technology at the end.
    m_row = 0;
    m_column = 0;
    setAccessibleDescription(m_table.description);
    // The cells of the earlier table go with it.
    if (auto *accessible = dynamic_cast<TableAccessible *>(QAccessible::queryAccessibleInterface(this)))
        accessible->clearCells();
    if (QAccessible::isActive()) {
        QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
    update();
    announceCurrent();
}

void ResultTable::setCurrentCell(int row, int column)
{
    // With no rows the upper bound below would be -1, and std::clamp requires the lower bound not
    // to exceed the upper.
    if (m_table.rowCount() == 0)
        return;
    row = std::clamp(row, 0, int(m_table.rowCount()) - 1);
    column = std::clamp(column, 0, int(m_table.columnCount()) - 1);
    if (row == m_row && column == m_column)
        return;
    m_row = row;
    m_column = column;
    Q_EMIT currentCellChanged(row, column);
    update();
    announceCurrent();
}

QRect ResultTable::cellRect(int row, int column) const
{
    const common::CaptionLabel *body = m_bodies.value(column);
    if (!body || row < 0 || row >= m_table.lines.size())
        return {};
    const QRect area = body->contentsRect();
    const int step = body->lineStep();
    const QRect line(area.left(), area.top() + int(m_table.lines[row]) * step - body->scrollOffset(), area.width(),
                     step);
    return QRect(mapFromGlobal(body->mapToGlobal(line.topLeft())), line.size());
}

QRect ResultTable::headerRect(int column) const
{
    const QWidget *header = m_headers.value(column);
    return header ? QRect(mapFromGlobal(header->mapToGlobal(QPoint(0, 0))), header->size()) : QRect();
}

bool ResultTable::cellShown(int row, int column) const
{
    const common::CaptionLabel *body = m_bodies.value(column);
    if (!body || !body->isVisibleTo(parentWidget()))
        return false;
    const QRect area(mapFromGlobal(body->mapToGlobal(body->contentsRect().topLeft())), body->contentsRect().size());
    // A partly visible cell counts as shown; the empty rectangle of an unknown cell intersects
    // nothing.
    return area.intersects(cellRect(row, column));
}

int ResultTable::rowsPerPage() const
{
    const common::CaptionLabel *body = m_bodies.value(0);
    // One line less than fits, so a page move keeps some context: a height of 200 with a step of
    // 16 holds 12 lines and moves 11 rows. The minimum of 1 keeps the page keys working in a very
    // low grid.
    return body ? std::max(1, body->contentsRect().height() / body->lineStep() - 1) : 1;
}

void ResultTable::paintEvent(QPaintEvent *)
{
    if (!hasFocus() || !m_marked || m_table.rowCount() == 0 || !cellShown(m_row, m_column))
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // The inset keeps the two-pixel pen inside the cell's rectangle.
    painter.drawRect(cellRect(m_row, m_column).adjusted(1, 1, -1, -1));
}

// The cases may step outside the table, for example to row -1 from the first row; setCurrentCell
// clamps the result. Home and End stay in the row unless Ctrl is held.
void ResultTable::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    int row = m_row;
    int column = m_column;
    switch (event->key()) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Left:
        --column;
        break;
    case Qt::Key_Right:
        ++column;
        break;
    case Qt::Key_PageUp:
        row -= rowsPerPage();
        break;
    case Qt::Key_PageDown:
        row += rowsPerPage();
        break;
    case Qt::Key_Home:
        column = 0;
        if (control)
            row = 0;
        break;
    case Qt::Key_End:
        column = int(m_table.columnCount()) - 1;
        if (control)
            row = int(m_table.rowCount()) - 1;
        break;
    default:
        // The base class ignores keys it does not use, so shortcuts such as Ctrl+C can travel on
        // to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    // The first navigation key shows the mark even when a click gave the focus. The update below
    // is needed because setCurrentCell returns early when the cell stays the same, as with Up in
    // the first row.
    m_marked = true;
    setCurrentCell(row, column);
    update();
}

void ResultTable::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Any reason but the mouse sets the mark, including the window becoming active again.
    m_marked = event->reason() != Qt::MouseFocusReason;
    update();
    // After the focus event Qt sends for the table itself.
    QMetaObject::invokeMethod(this, &ResultTable::announceCurrent, Qt::QueuedConnection);
}

void ResultTable::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Removes the mark, since paintEvent draws nothing without the focus.
    update();
}

void ResultTable::contextMenuEvent(QContextMenuEvent *event)
{
    // Without rows, or with the current cell scrolled away, the menu opens at the middle of the
    // grid.
    const QPoint at =
        m_table.rowCount() > 0 && cellShown(m_row, m_column) ? cellRect(m_row, m_column).center() : rect().center();
    Q_EMIT menuRequested(mapToGlobal(at));
    event->accept();
}

// Also runs from the queue after focusInEvent, when the focus may already have moved on, so it is
// checked again here.
void ResultTable::announceCurrent()
{
    if (!hasFocus() || m_table.rowCount() == 0 || !QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    // The child number skips the header row: with 11 columns the first cell is child 11.
    event.setChild(int((m_row + 1) * m_table.columnCount() + m_column));
    QAccessible::updateAccessibility(&event);
}

} // namespace monitor
