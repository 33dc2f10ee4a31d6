#pragma once

#include <QString>

class QWidget;

namespace common {

// The suite's one message box: modal, exclamation icon, one OK button,
// title "Сообщение". Returns when the user has closed it.
void showWarning(QWidget *parent, const QString &text);

} // namespace common
