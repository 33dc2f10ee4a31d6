/*
 * Builds each message box on the stack and runs it with exec(), so the functions return only after
 * it is closed. The short showWarning passes empty details to the long one. Each kind of box has
 * its own object name.
 */
#include "common/warningbox.h"

#include <QMessageBox>
#include <QPushButton>

namespace common {

void showWarning(QWidget *parent, const QString &text)
{
    showWarning(parent, text, {});
}

void showWarning(QWidget *parent, const QString &text, const QString &details)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Сообщение"), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("WarningBox"));
    // Setting detailed text is what adds the details button.
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

void showInformation(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Сообщение"), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("InformationBox"));
    box.exec();
}

bool askYesNo(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Сообщение"), text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setObjectName(QStringLiteral("QuestionBox"));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    box.setDefaultButton(QMessageBox::No);
    // Esc counts as "Нет", so only "Да" gives true.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace common
