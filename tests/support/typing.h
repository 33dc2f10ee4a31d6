#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// Types a text key by key, Cyrillic included (QTest::keyClicks only knows
// Latin-1 keys). "\n" presses Enter.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        const bool enter = ch == QLatin1Char('\n');
        const int key = enter ? int(Qt::Key_Return) : 0;
        const QString typed = enter ? QStringLiteral("\r") : QString(ch);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QApplication::sendEvent(widget, &release);
    }
}
