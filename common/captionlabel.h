#pragma once

#include <QLabel>

namespace common {

// Breaks a caption into lines the way the suite's label captions are laid
// out: at CR (alone or followed by LF), and at spaces where the next word or
// run of spaces would pass the width. The spaces at a break are dropped, so a
// run of spaces in a caption pushes the next word to a new line. A word wider
// than the width stands alone on its line.
QStringList wrapCaption(const QString &caption, const QFontMetrics &metrics, int width);

// A label whose caption may hold runs of spaces and lone CRs as line breaks.
// The text stands at the top, so that line n of labels side by side lines up,
// and it can be scrolled by an offset in pixels.
class CaptionLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CaptionLabel(const QString &name, QWidget *parent);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

    // The caption's lines as shown at the label's width and font.
    QStringList shownLines() const;
    // Height the caption needs.
    int contentHeight() const;
    void setScrollOffset(int offset);
    int scrollOffset() const { return m_offset; }

    // Off: lines break at CR only, and a line wider than the label ends in
    // an ellipsis; for lists whose line n must stay line n.
    void setBreakAtSpaces(bool on);
    bool breaksAtSpaces() const { return m_breakAtSpaces; }
    // Distance between lines in pixels, for a label whose lines stand beside
    // those of another control; 0 (the default) is the font's line spacing.
    void setLineStep(int pixels);
    int lineStep() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    int m_offset = 0;
    bool m_breakAtSpaces = true;
    int m_lineStep = 0;
};

} // namespace common
