#pragma once

#include "monitor/report_out/gridtable.h"

#include <QList>
#include <QWidget>

namespace common {
class CaptionLabel;
}

namespace monitor {

// The result grid as one table, for the keyboard and for a screen reader:
// a transparent widget over the grid's labels. It takes the focus, moves a
// current cell with the arrow keys and marks it, and gives assistive
// technology the table of the report shown (QAccessibleTableInterface),
// leaving the labels it covers out of the accessible tree while it holds
// one. The mouse goes through to the labels.
class ResultTable final : public QWidget
{
    Q_OBJECT
public:
    explicit ResultTable(QWidget *parent);

    // Marks a label of the grid as read out by the table, before anything
    // asks for its accessible interface (setting a caption does).
    static void coverLabel(QWidget *label);
    // The header and body labels of the grid's columns, left to right; the
    // parent holds them all, directly or in a frame.
    void setLabels(const QList<QWidget *> &headers, const QList<common::CaptionLabel *> &bodies);
    // Covers the labels shown: after the grid's layout changes.
    void followLabels();

    // The table shown; the current cell goes back to the first.
    void setTable(GridTable table);
    const GridTable &table() const { return m_table; }

    int currentRow() const { return m_row; }
    int currentColumn() const { return m_column; }
    void setCurrentCell(int row, int column);

    // Where a cell or a column's header stands in this widget, and whether
    // any of the cell is in view.
    QRect cellRect(int row, int column) const;
    QRect headerRect(int column) const;
    bool cellShown(int row, int column) const;

Q_SIGNALS:
    void currentCellChanged(int row, int column);
    // The menu key: the grid's menu, at the current cell.
    void menuRequested(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Tells assistive technology which cell has the focus.
    void announceCurrent();
    int rowsPerPage() const;

    QList<QWidget *> m_headers;
    QList<common::CaptionLabel *> m_bodies;
    GridTable m_table;
    int m_row = 0;
    int m_column = 0;
    // The current cell is marked while the focus came from the keyboard.
    bool m_marked = false;
};

} // namespace monitor
