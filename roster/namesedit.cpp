/*
 * Edits a box of names line by line; a paste that isPastedTable accepts leaves as a signal and the
 * box stays unchanged.
 */
#include "roster/namesedit.h"

#include "roster/namesimport.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

namespace roster {

void NamesEdit::insertNames(const QStringList &names)
{
    QTextCursor cursor = textCursor();
    QString text = names.join(QLatin1Char('\n'));
    // With the cursor inside "АБ", inserting В gives three lines, А, В and Б; at a line's edge no
    // blank line is added.
    if (!cursor.atBlockStart())
        text.prepend(QLatin1Char('\n'));
    if (!cursor.atBlockEnd())
        text.append(QLatin1Char('\n'));
    cursor.insertText(text);
    setTextCursor(cursor);
}

int NamesEdit::firstVisibleLine() const
{
    return firstVisibleBlock().blockNumber();
}

void NamesEdit::insertFromMimeData(const QMimeData *source)
{
    if (source->hasText() && isPastedTable(source->text())) {
        Q_EMIT tablePasted(source->text());
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace roster
