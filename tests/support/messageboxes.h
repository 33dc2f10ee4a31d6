#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <utility>

// Closes every message box a window opens during a test, as soon as it is
// shown, and keeps its text. A box that is not the suite's warning box
// (title "Сообщение", exclamation icon) is noted as odd.
class MessageBoxCatcher final : public QObject
{
public:
    MessageBoxCatcher()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (box->windowTitle() != QStringLiteral("Сообщение") || box->icon() != QMessageBox::Warning)
                m_odd.append(box->windowTitle());
            m_texts.append(box->text());
            box->done(QMessageBox::Ok);
        });
        m_timer.start(5);
    }

    // The texts seen so far, in order.
    const QStringList &seen() const { return m_texts; }
    // The texts seen since the last take.
    QStringList take() { return std::exchange(m_texts, {}); }
    // Titles of boxes that were not the suite's warning box.
    QStringList oddBoxes() { return std::exchange(m_odd, {}); }

private:
    QTimer m_timer;
    QStringList m_texts;
    QStringList m_odd;
};
