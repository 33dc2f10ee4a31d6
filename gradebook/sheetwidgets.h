#pragma once

#include <QListWidget>
#include <QPlainTextEdit>

namespace gradebook {

// The marks box: takes the marks "0" to "5", Enter and Backspace; any other
// typed character is dropped and characterDropped() is raised (the window
// beeps). Keys that type nothing (arrows, Delete, shortcuts) keep working;
// a paste or drop keeps its marks and line breaks. Tab moves the focus.
class MarksEdit final : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MarksEdit(QWidget *parent = nullptr);

    // Top of line `line` (0-based) in the viewport, as it stands scrolled.
    int lineTop(int line) const;
    // Distance between two lines of the box, which its layout rounds up from
    // the font's line spacing.
    int linePitch() const;
    // The 0-based line at the top of the view.
    int firstVisibleLine() const;

Q_SIGNALS:
    void characterDropped();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
};

// The row numbers beside the pupil list: its two heading rows stay in place,
// and the numbers start at the first line the marks box shows, so that they
// move with it when it scrolls.
class RowNumberList final : public QListWidget
{
    Q_OBJECT
public:
    explicit RowNumberList(QWidget *parent = nullptr);

    // headingHeight: from the top of the rows to the first number;
    // firstLine: the 0-based line of the marks box at the top of its view.
    void alignRows(int headingHeight, int rowHeight, int firstLine);
};

} // namespace gradebook
