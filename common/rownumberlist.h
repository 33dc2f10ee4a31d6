#pragma once

#include <QListWidget>

namespace common {

// The row numbers beside the lines of a text box: its first two rows head
// the column and fill the space above the box's top line shown; every other
// row is one line high and numbers a line shown, from the top one (" 1" to
// "15" when the box is not scrolled), so that they follow the box when it
// scrolls.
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
