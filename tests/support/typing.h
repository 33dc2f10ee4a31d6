#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types a text key by key. "\n" presses Enter, ASCII goes through its own
// keys, and letters without a Latin-1 key (Cyrillic) go as key events that
// carry their text.
inline void typeText(QWidget *widget, const QString &text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('\n')) {
            QTest::keyClick(widget, Qt::Key_Return);
            ++i;
        } else if (ch.unicode() < 0x80) {
            QTest::keyClick(widget, char(ch.unicode()));
            ++i;
        } else {
            const qsizetype length = ch.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString letter = text.mid(i, length);
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(letter.toUpper().at(0).unicode()), letter,
                                Qt::NoModifier);
            i += length;
        }
    }
}
