/*
 * Puts the store's questions and start-up failures before the user: a password box worded from the
 * request, and a check that branches on whether the opened store is a folder or a server.
 */
#include "common/storechoice.h"

#include "common/datadirwarning.h"
#include "common/warningbox.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace common {

QString passwordPromptText(const store::PasswordRequest &request)
{
    const QString asked = u"Пароль пользователя «%1» для базы данных «%2» на сервере %3:"_s.arg(
        request.login, request.database, request.where);
    return request.refused ? u"Пароль не подошёл, введите его ещё раз.\n"_s + asked : asked;
}

std::optional<QString> askServerPassword(const store::PasswordRequest &request)
{
    bool ok = false;
    const QString typed = QInputDialog::getText(nullptr, QStringLiteral("Сервер данных"), passwordPromptText(request),
                                                QLineEdit::Password, {}, &ok);
    // Cancel gives nullopt, while OK on an empty box gives an empty string, so the caller can tell
    // the two apart.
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
    // The zero timer defers the box until the event loop runs; with window as its context, it is
    // dropped if window is destroyed first.
    QTimer::singleShot(0, window, [window, warning, details] { showWarning(window, warning, details); });
    return false;
}

} // namespace common
