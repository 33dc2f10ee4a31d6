#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

// Closes every message box a window opens during a test, and keeps what it
// said: "title|icon|text" per box.
class MessageBoxCatcher final : public QObject
{
public:
    MessageBoxCatcher()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (box && box->isVisible()) {
                    m_seen.append(box->windowTitle() + QLatin1Char('|') + QString::number(int(box->icon()))
                                  + QLatin1Char('|') + box->text());
                    box->accept();
                }
            }
        });
        m_timer.start(10);
    }
    QStringList take()
    {
        QStringList seen = m_seen;
        m_seen.clear();
        return seen;
    }
    // The texts only.
    QStringList texts()
    {
        QStringList result;
        for (const QString &entry : take())
            result.append(entry.section(QLatin1Char('|'), 2));
        return result;
    }

private:
    QTimer m_timer;
    QStringList m_seen;
};
