/*
 * Keeps the marks box down to the digits 0 to 5 and line breaks, whichever way text is entered.
 * Typed keys, input method commits and pasted or dropped text each pass through their own
 * override, which hands on what is allowed and emits characterDropped when something was refused.
 * The geometry methods give line positions and heights, so that other content can be lined up with
 * the marks.
 */
#include "gradebook/sheetwidgets.h"

#include "gradebook/sheetrecord.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>

namespace gradebook {

MarksEdit::MarksEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    // Without wrapping, one line of marks takes one row on screen.
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

// Gives viewport coordinates: the value is negative for a line scrolled off above the top, and 0
// for a line that does not exist.
int MarksEdit::lineTop(int line) const
{
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return 0;
    return qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
}

int MarksEdit::firstVisibleLine() const
{
    return firstVisibleBlock().blockNumber();
}

int MarksEdit::linePitch() const
{
    QTextDocument probe;
    // The probe document takes ownership of the layout, which is of the kind the edit itself uses,
    // so the measured height matches its lines even while the box is empty.
    probe.setDocumentLayout(new QPlainTextDocumentLayout(&probe));
    probe.setDefaultFont(font());
    probe.setPlainText(QStringLiteral("0\n0"));
    return qRound(probe.documentLayout()->blockBoundingRect(probe.firstBlock()).height());
}

void MarksEdit::keyPressEvent(QKeyEvent *event)
{
    // Shift+Enter would break the line inside one paragraph, which is still
    // one line of marks: make it a plain Enter.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() & Qt::ShiftModifier) {
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                        event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&plain);
        // The base class has judged the copy, so its verdict is carried back to the real event.
        event->setAccepted(plain.isAccepted());
        return;
    }
    const QString typed = event->text();
    bool printable = false;
    for (const QChar ch : typed) {
        // Half of a surrogate pair does not count as printable by itself; without this test such
        // characters would skip the filter below.
        if (ch.isPrint() || ch.category() == QChar::Other_PrivateUse || ch.isSurrogate())
            printable = true;
    }
    // Keys that type no printable character (Enter, Backspace, arrows,
    // Delete, shortcuts) go through as they are.
    if (!printable || (event->modifiers() & Qt::ControlModifier && !(event->modifiers() & Qt::AltModifier))) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    for (const QChar ch : typed) {
        if (!isMarkCharacter(ch)) {
            // Accepting the event keeps the refused key from travelling on to the parent widget.
            event->accept();
            Q_EMIT characterDropped();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MarksEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const MarksFilter filtered = filterMarks(event->commitString());
    if (!filtered.dropped) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The rebuilt event has an empty preedit text but keeps the replacement range, so a commit of
    // "5x" still replaces what it was meant to and inserts "5".
    QInputMethodEvent kept(QString(), event->attributes());
    kept.setCommitString(filtered.kept, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&kept);
    Q_EMIT characterDropped();
}

void MarksEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    const MarksFilter filtered = filterMarks(source->text());
    // Inserting replaces the selection, so text without a single mark or line break leaves the
    // selected marks alone.
    if (!filtered.kept.isEmpty())
        textCursor().insertText(filtered.kept);
    ensureCursorVisible();
    if (filtered.dropped)
        Q_EMIT characterDropped();
}

} // namespace gradebook
