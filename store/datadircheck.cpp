#include "store/datadircheck.h"

#include "store/datastore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace store {

QString dataDirectoryProblem(const QString &directory, DataAccess access, const QList<QStringView> &writtenFiles)
{
    const QFileInfo folder(directory);
    if (!folder.isDir())
        return store::StoreError{store::StoreError::Kind::MissingDirectory, directory, {}}.message();
    const QString where = QDir::toNativeSeparators(directory);
#ifdef Q_OS_UNIX
    // Without search permission every file of the folder would read as missing.
    if (!folder.isExecutable())
        return QStringLiteral("Нет доступа к папке данных:\n%1").arg(where);
#endif
    if (access == DataAccess::Read)
        return {};

    // A real attempt: permission bits alone miss read-only mounts, access
    // control lists and Windows folders such as Program Files.
    QTemporaryFile probe(directory + QStringLiteral("/proverka-XXXXXX.tmp"));
    if (!probe.open())
        return QStringLiteral("В папку данных нельзя записывать:\n%1\n%2").arg(where, probe.errorString());
    probe.close();
    probe.remove();

    const store::DataStore data(directory);
    QList<QStringView> files = writtenFiles;
    files.append(kWriteLockFile);
    for (const QStringView name : files) {
        const QString path = data.dataFilePath(name);
        if (!QFileInfo::exists(path) || QFileInfo(path).isDir())
            continue;
        // Opening for appending writes nothing and leaves the file's times
        // alone; for reading too, as the store appends.
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
            return QStringLiteral("В файл данных нельзя записывать:\n%1\n%2")
                .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    return {};
}

bool isOnNetworkFileSystem(const QString &directory)
{
#ifdef Q_OS_WIN
    const QString path = QDir::toNativeSeparators(QFileInfo(directory).absoluteFilePath());
    if (path.startsWith(QLatin1String("\\\\")))
        return true;
    const std::wstring root = path.left(3).toStdWString();
    return path.size() >= 3 && path[1] == QLatin1Char(':') && ::GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
#else
    const QByteArray type = QStorageInfo(directory).fileSystemType();
    // A FUSE file system may be anything, a network client among them; only
    // fuseblk is known to sit on a disk of this computer.
    for (const char *network : {"nfs", "cifs", "smb", "9p", "ceph", "afs"}) {
        if (type.startsWith(network))
            return true;
    }
    return type == "fuse" || type.startsWith("fuse.");
#endif
}

QString networkFolderWarning(const QString &directory)
{
    if (!isOnNetworkFileSystem(directory))
        return {};
    return QStringLiteral("Папка данных находится на сетевом диске:\n%1\nЗаписывать в неё одновременно с нескольких "
                          "компьютеров безопасно, только если файловый сервер соблюдает блокировки файлов. Если вы "
                          "не уверены в этом, записывайте списки и ведомости с одного компьютера.")
        .arg(QDir::toNativeSeparators(directory));
}

void keepGroupWrite()
{
#ifdef Q_OS_UNIX
    const mode_t mask = ::umask(0);
    ::umask(mask & ~mode_t(S_IWGRP));
#endif
}

} // namespace store
