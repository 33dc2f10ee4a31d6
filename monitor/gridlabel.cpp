/*
 * Shows a column text that can be shifted upwards inside its frame. The caption is kept as given,
 * while QLabel receives a copy with LF line ends; measuring and painting use the same width and
 * wrap flags, so that contentHeight() agrees with what is drawn.
 */
#include "gridlabel.h"

#include <QPainter>
#include <QStyle>

namespace monitor {

namespace {

// CR LF goes first: otherwise each pair would turn into two line breaks.
QString displayText(QString caption)
{
    caption.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    caption.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return caption;
}

} // namespace

GridLabel::GridLabel(const QString &name, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void GridLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    setText(displayText(caption));
}

int GridLabel::contentHeight() const
{
    const QRect area = contentsRect();
    return fontMetrics().boundingRect(QRect(0, 0, area.width(), 1 << 20), int(alignment()) | Qt::TextWordWrap, text())
        .height();
}

void GridLabel::setScrollOffset(int offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

void GridLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    painter.setClipRect(area);
    // Starts m_offset higher and is as much taller, so the text's end stays inside it.
    const QRect textArea(area.left(), area.top() - m_offset, area.width(), std::max(area.height(), contentHeight()) + m_offset);
    style()->drawItemText(&painter, textArea, int(alignment()) | Qt::TextWordWrap, palette(), isEnabled(), text(),
                          foregroundRole());
}

} // namespace monitor
