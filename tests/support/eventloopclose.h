#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `close` (Выход, or the window's close button) inside the event loop,
// which a program that closes its window ends: 0 when the window closed,
// 2 when it stayed open, 1 when nothing came of it within 5 s.
inline int closeInEventLoop(QWidget &window, const std::function<void()> &close)
{
    QTimer::singleShot(0, &window, [&] {
        close();
        if (window.isVisible())
            qApp->exit(2);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { qApp->exit(1); });
    guard.start(5000);
    return qApp->exec();
}
