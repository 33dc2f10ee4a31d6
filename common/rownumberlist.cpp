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
        // The rows after the heading number the lines shown, from the first.
        if (row >= 2) {
            const QString number = QString::number(firstLine + row - 1).rightJustified(2, u' ');
            if (item(row)->text() != number) {
                item(row)->setText(number);
                changed = true;
            }
        }
    }
    if (changed)
        doItemsLayout();
}

} // namespace common
