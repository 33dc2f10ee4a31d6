#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <optional>
#include <utility>

// Closes every message box a window opens during a test, as soon as it is
// shown, and keeps its text. A box that is not the suite's warning box
// (title "Сообщение", exclamation icon) or its information box (information
// icon) is noted as odd; so is its question
// box (question icon, "Да" and "Нет") unless the test has said how to answer.
class MessageBoxCatcher final : public QObject
{
public:
    MessageBoxCatcher()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (box->icon() == QMessageBox::Question && m_answer) {
                QAbstractButton *yes = box->button(QMessageBox::Yes);
                QAbstractButton *no = box->button(QMessageBox::No);
                if (box->windowTitle() != QStringLiteral("Сообщение") || !yes || !no
                    || yes->text() != QStringLiteral("Да") || no->text() != QStringLiteral("Нет"))
                    m_odd.append(box->windowTitle());
                m_questions.append(box->text());
                if (*m_answer == QMessageBox::Default) {
                    QTest::keyClick(box, Qt::Key_Return);
                    return;
                }
                if (QAbstractButton *pressed = *m_answer == QMessageBox::Yes ? yes : no)
                    pressed->click();
                else
                    box->done(QMessageBox::No);
                return;
            }
            const bool information = box->icon() == QMessageBox::Information;
            if (box->windowTitle() != QStringLiteral("Сообщение")
                || (box->icon() != QMessageBox::Warning && !information))
                m_odd.append(box->windowTitle());
            m_texts.append(box->text());
            if (information)
                m_informed.append(box->text());
            box->done(QMessageBox::Ok);
        });
        m_timer.start(5);
    }

    // The texts seen so far, in order.
    const QStringList &seen() const { return m_texts; }
    // The texts seen since the last take.
    QStringList take() { return std::exchange(m_texts, {}); }
    // The texts of information boxes among them, since the last take.
    QStringList takeInformed() { return std::exchange(m_informed, {}); }
    // Titles of boxes that were not the suite's warning box.
    QStringList oddBoxes() { return std::exchange(m_odd, {}); }

    // From now on question boxes are answered Yes or No, or with Enter on
    // QMessageBox::Default, which presses the default button.
    void answer(QMessageBox::StandardButton button) { m_answer = button; }
    // The questions asked since the last take.
    QStringList takeQuestions() { return std::exchange(m_questions, {}); }

private:
    QTimer m_timer;
    QStringList m_texts;
    QStringList m_odd;
    QStringList m_informed;
    QStringList m_questions;
    std::optional<QMessageBox::StandardButton> m_answer;
};
