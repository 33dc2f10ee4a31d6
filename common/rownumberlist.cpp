#include "common/rownumberlist.h"

#include <algorithm>

namespace common {

RowNumberList::RowNumberList(QWidget *parent)
    : QListWidget(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void RowNumberList::alignRows(int firstHeading, int headingHeight, int rowHeight, int firstLine)
{
    // Called on every repaint of the box: the list is laid out again only
    // when a row changes.
    bool changed = false;
    for (int row = 0; row < count(); ++row) {
        int height = rowHeight;
        if (row == 0)
            height = std::max(0, firstHeading);
        else if (row == 1)
            height = std::max(0, headingHeight - firstHeading);
        if (item(row)->sizeHint().height() != height) {
            item(row)->setSizeHint(QSize(0, height));
            changed = true;
        }
        const bool hidden = row >= 2 && row - 2 < firstLine;
        if (isRowHidden(row) != hidden) {
            setRowHidden(row, hidden);
            changed = true;
        }
    }
    if (changed)
        doItemsLayout();
}

} // namespace common
