#pragma once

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

} // namespace gradebook
