#pragma once

#include <QLabel>

namespace monitor {

// A label of the result grid. Its caption is a column text whose lines are
// separated by a lone CR; the text stands at the top, so that line n of every
// column is at the same height, and the body can be scrolled by an offset
// shared by all columns.
class GridLabel final : public QLabel
{
    Q_OBJECT
public:
    explicit GridLabel(const QString &name, QWidget *parent);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

    // Height the caption needs at the label's width.
    int contentHeight() const;
    void setScrollOffset(int offset);
    int scrollOffset() const { return m_offset; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    int m_offset = 0;
};

} // namespace monitor
