#pragma once

#include <QListWidget>

namespace common {

// The row numbers beside the lines of a text box: its first two rows head
// the column and fill the space above the box's top line shown; every other
// row is one line high, and the numbers start at that line, so that they
// move with the box when it scrolls.
class RowNumberList final : public QListWidget
{
    Q_OBJECT
public:
    explicit RowNumberList(QWidget *parent = nullptr);

    // headingHeight: from the top of the rows to the first number, of which
    // the first row takes firstHeading and the second the rest; firstLine:
    // the 0-based line of the box at the top of its view.
    void alignRows(int firstHeading, int headingHeight, int rowHeight, int firstLine);
};

} // namespace common
