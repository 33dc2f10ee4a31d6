/*
 * Chooses where records are kept by one test: whether basa/server.txt exists under the program
 * folder. Without it the data folder is opened. With it the settings are read and a server store
 * is made, while settings that cannot be opened or parsed yield an UnusableStore, which carries
 * the reason to the caller's first read or write.
 */
#include "store/storechoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#ifdef SCHOOL_SERVER_STORE
#include "store/server/serverstore.h"
#endif

using namespace Qt::StringLiterals;

namespace store {

namespace {

// Stands for a server that the settings do not let us reach.
class UnusableStore final : public RecordStore
{
public:
    // onServer keeps its default of false, so message() words this as a file that could not be
    // read and shows the settings path.
    UnusableStore(QString path, QString why)
        : m_error{StoreError::Kind::ReadFailed, std::move(path), std::move(why)}
    {}
    ReadResult read(Records) const override { return {{}, m_error}; }
    std::optional<StoreError> unreachable() const override { return m_error; }
    WriteStart beginWrite(int) const override { return {nullptr, m_error, std::nullopt}; }

private:
    StoreError m_error;
};

} // namespace

OpenedStore openStore(FolderCopies copies, PasswordPrompt askPassword)
{
    return openStore(QCoreApplication::applicationDirPath(), copies, std::move(askPassword));
}

OpenedStore openStore(const QString &programFolder, FolderCopies copies, PasswordPrompt askPassword)
{
    const QString path = QDir(programFolder).filePath(u"basa/server.txt"_s);
    if (!QFile::exists(path)) {
        FolderStore folder(programFolder + u"/basa/copi"_s);
        if (copies == FolderCopies::Daily)
            folder = folder.withDailyCopies();
        // Both members are filled after withDailyCopies has been applied, so the copy setting is
        // the same whichever one the caller uses.
        return {std::make_shared<const FolderStore>(folder), folder};
    }
#ifdef SCHOOL_SERVER_STORE
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::make_shared<const UnusableStore>(path, file.errorString()), std::nullopt};
    const server::SettingsRead read = server::parseServerSettings(file.readAll());
    if (!read.settings)
        return {std::make_shared<const UnusableStore>(path, read.error), std::nullopt};
    return {std::make_shared<const server::ServerStore>(*read.settings, std::move(askPassword)), std::nullopt};
#else
    Q_UNUSED(askPassword);
    return {std::make_shared<const UnusableStore>(
                path,
                u"Эта сборка программы хранит записи только в папке данных; уберите файл, чтобы работать с "
                u"папкой."_s),
            std::nullopt};
#endif
}

} // namespace store
