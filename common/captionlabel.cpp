/*
 * Lays out and paints captions line by line instead of leaving it to QLabel. The lines are worked
 * out anew from the caption, font and width whenever they are asked for, so painting and the
 * height agree without a cache to refresh. Scrolling only shifts where the first line is drawn.
 */
#include "common/captionlabel.h"

#include <QPainter>
#include <QStyle>

#include <limits>

namespace common {

QStringList wrapCaption(const QString &caption, const QFontMetrics &metrics, int width)
{
    QString normal = caption;
    // CR LF has to be folded first; otherwise the next step would turn it into two breaks and add
    // an empty line.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    normal.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    QStringList lines;
    for (const QString &paragraph : normal.split(QLatin1Char('\r'))) {
        QString line;
        qsizetype i = 0;
        while (i < paragraph.size()) {
            // The next token: a run of spaces or a word.
            const bool space = paragraph[i] == QLatin1Char(' ');
            qsizetype j = i;
            while (j < paragraph.size() && (paragraph[j] == QLatin1Char(' ')) == space)
                ++j;
            const QString token = paragraph.mid(i, j - i);
            i = j;
            if (line.isEmpty() && space && !lines.isEmpty() && metrics.horizontalAdvance(token) > width)
                continue; // spaces that pass the width at a break are dropped
            // An empty line takes its first token at any width, so a long word cannot loop or
            // vanish. With room for 6 equal characters, "ab cd ef" grows to "ab cd ", then "ef"
            // does not fit: "ab cd" is stored and "ef" starts the next line.
            if (line.isEmpty() || metrics.horizontalAdvance(line + token) <= width) {
                line += token;
                continue;
            }
            // A line ended by a break loses its trailing spaces.
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            lines.append(line);
            line = space ? QString() : token;
        }
        // Also stores an empty line for an empty paragraph, so blank lines keep their place.
        lines.append(line);
    }
    return lines;
}

CaptionLabel::CaptionLabel(const QString &name, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
}

void CaptionLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    setText(caption);
    update();
}

QStringList CaptionLabel::shownLines() const
{
    // With no limit on the width, only the CR breaks remain.
    const int width = m_breakAtSpaces ? contentsRect().width() : std::numeric_limits<int>::max();
    return wrapCaption(m_caption, fontMetrics(), width);
}

int CaptionLabel::contentHeight() const
{
    return int(shownLines().size()) * lineStep();
}

void CaptionLabel::setScrollOffset(int offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

void CaptionLabel::setBreakAtSpaces(bool on)
{
    if (on == m_breakAtSpaces)
        return;
    m_breakAtSpaces = on;
    update();
}

void CaptionLabel::setLineStep(int pixels)
{
    m_lineStep = pixels;
    update();
}

int CaptionLabel::lineStep() const
{
    return m_lineStep > 0 ? m_lineStep : fontMetrics().lineSpacing();
}

void CaptionLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const int step = lineStep();
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    int top = area.top() - m_offset;
    for (const QString &line : shownLines()) {
        // Lines wholly outside the area are skipped, but top still advances so that later ones
        // stand in the right place.
        if (top + step > area.top() && top < area.bottom()) {
            const QString shown = m_breakAtSpaces ? line : fontMetrics().elidedText(line, Qt::ElideRight, area.width());
            painter.drawText(QRect(area.left(), top, area.width(), step), int(horizontal | Qt::AlignTop), shown);
        }
        top += step;
    }
}

} // namespace common
