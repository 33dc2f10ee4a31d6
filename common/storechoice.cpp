#include "common/storechoice.h"

#include "common/datadirwarning.h"
#include "common/warningbox.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

namespace common {

std::optional<QString> askServerPassword(const QString &where)
{
    bool ok = false;
    const QString typed =
        QInputDialog::getText(nullptr, QStringLiteral("Сервер данных"),
                              QStringLiteral("Пароль для сервера %1:").arg(where), QLineEdit::Password, {}, &ok);
    if (!ok)
        return std::nullopt;
    return typed;
}

bool checkStore(QWidget *window, const store::OpenedStore &opened, store::DataAccess access,
                const QList<QStringView> &writtenFiles)
{
    if (opened.folder)
        return checkDataDirectory(window, opened.folder->files(), access, writtenFiles);
    const std::optional<store::StoreError> error = opened.records->unreachable();
    if (!error)
        return true;
    const QString warning = error->message();
    const QString details = error->details();
    QTimer::singleShot(0, window, [window, warning, details] { showWarning(window, warning, details); });
    return false;
}

} // namespace common
