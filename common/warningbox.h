#pragma once

#include <QString>

class QWidget;

namespace common {

// The suite's one message box: modal, exclamation icon, one OK button,
// title "Сообщение". Returns when the user has closed it.
void showWarning(QWidget *parent, const QString &text);
// The same with `details` (a server's own words) under the box's
// "Показать подробности..."; without details, as above.
void showWarning(QWidget *parent, const QString &text, const QString &details);

// The same box with the information icon, for what went as asked: a copy
// saved, lists recorded.
void showInformation(QWidget *parent, const QString &text);

// A confirmation before something is changed: modal, question icon, title
// "Сообщение", the buttons "Да" and "Нет". "Нет" is the default button and
// Esc presses it. True when the user pressed "Да".
bool askYesNo(QWidget *parent, const QString &text);

} // namespace common
