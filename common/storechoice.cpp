/*
 * Picks the place for the records at start-up and checks that it can be used. The existence of the
 * settings file decides between folder and server. Once the file exists, a failure to use it gives
 * a store that answers with an error instead of falling back to the folder, so callers handle it
 * like any other store error. The start-up check then branches on whether a folder was returned.
 */
#include "common/storechoice.h"

#include "common/datadirwarning.h"
#include "common/warningbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

#ifdef SCHOOL_SERVER_STORE
#include "store/server/serverstore.h"
#endif

namespace common {

namespace {

// Stands for a server that the settings do not let us reach.
class UnusableStore final : public store::RecordStore
{
public:
    // The error is built once, with kind ReadFailed, and handed back by reads and writes alike.
    UnusableStore(QString path, QString why)
        : m_error{store::StoreError::Kind::ReadFailed, std::move(path), std::move(why)}
    {}
    store::ReadResult read(store::Records) const override { return {{}, m_error}; }
    std::optional<store::StoreError> unreachable() const override { return m_error; }
    store::WriteStart beginWrite(int) const override { return {nullptr, m_error, std::nullopt}; }

private:
    store::StoreError m_error;
};

QString settingsPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("basa/server.txt"));
}

} // namespace

ChosenStore chooseStore(FolderCopies copies)
{
    const QString path = settingsPath();
    if (!QFile::exists(path)) {
        store::FolderStore folder = store::FolderStore::besideExecutable();
        if (copies == FolderCopies::Daily)
            folder = folder.withDailyCopies();
        // Both members come from the same value, after the daily-copy choice, so the check and the
        // records use the same folder settings.
        return {std::make_shared<const store::FolderStore>(folder), folder};
    }
#ifdef SCHOOL_SERVER_STORE
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::make_shared<const UnusableStore>(path, file.errorString()), std::nullopt};
    const store::server::SettingsRead read = store::server::parseServerSettings(file.readAll());
    if (!read.settings)
        return {std::make_shared<const UnusableStore>(path, read.error), std::nullopt};
    const auto askPassword = [](const QString &where) -> std::optional<QString> {
        bool ok = false;
        const QString typed =
            QInputDialog::getText(nullptr, QStringLiteral("Сервер данных"),
                                  QStringLiteral("Пароль для сервера %1:").arg(where), QLineEdit::Password, {}, &ok);
        // Cancel gives nullopt, while OK on an empty field gives an empty password, so the two
        // stay distinct.
        if (!ok)
            return std::nullopt;
        return typed;
    };
    return {std::make_shared<const store::server::ServerStore>(*read.settings, askPassword), std::nullopt};
#else
    return {std::make_shared<const UnusableStore>(
                path,
                QStringLiteral("Эта сборка программы хранит записи только в папке данных; уберите файл, "
                               "чтобы работать с папкой.")),
            std::nullopt};
#endif
}

bool checkStore(QWidget *window, const ChosenStore &chosen, store::DataAccess access,
                const QList<QStringView> &writtenFiles)
{
    if (chosen.folder)
        return checkDataDirectory(window, chosen.folder->files(), access, writtenFiles);
    const std::optional<store::StoreError> error = chosen.records->unreachable();
    if (!error)
        return true;
    const QString warning = error->message();
    // The text is captured by value because the box opens after checkStore has returned. With
    // `window` as the context object, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, window, [window, warning] { showWarning(window, warning); });
    return false;
}

} // namespace common
