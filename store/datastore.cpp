#include "store/datastore.h"

#include "store/codepage1251.h"
#include "store/records.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

namespace store {

namespace {

bool flushToDisk(QFile &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#elif defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0;
#else
    return true;
#endif
}

// A program that died between creating the lock file and writing its
// process id into it leaves the file empty, and QLockFile takes an empty file
// for a live lock until its stale time has passed. A live writer fills the
// file at once, so an empty one a second old is left over.
bool isEmptyLeftover(const QString &lockPath)
{
    const QFileInfo info(lockPath);
    return info.isFile() && info.size() == 0 && info.lastModified().msecsTo(QDateTime::currentDateTime()) > 1000;
}

} // namespace

QString StoreError::message() const
{
    const QString where = QDir::toNativeSeparators(path);
    switch (kind) {
    case Kind::MissingDirectory:
        return QStringLiteral("Папка данных не найдена:\n%1").arg(where);
    case Kind::ReadFailed:
        return QStringLiteral("Не удалось прочитать файл\n%1\n%2").arg(where, detail);
    case Kind::WriteFailed:
        return QStringLiteral("Не удалось записать файл\n%1\n%2").arg(where, detail);
    case Kind::Unrepresentable:
        return QStringLiteral("Символ %1 нельзя сохранить в файле\n%2\nЗамените его и повторите.")
            .arg(describeCharacter(detail), where);
    case Kind::Busy:
        return QStringLiteral("Файлы данных заняты другой программой:\n%1\nПовторите через несколько секунд.")
            .arg(where);
    }
    return where;
}

DataStore::DataStore(QString dataDirectory)
    : m_dir(std::move(dataDirectory))
{}

DataStore DataStore::besideExecutable()
{
    return DataStore(QCoreApplication::applicationDirPath() + QStringLiteral("/basa/copi"));
}

QString DataStore::dataFilePath(QStringView fileName) const
{
    return m_dir + QLatin1Char('/') + fileName.toString();
}

std::optional<StoreError> DataStore::missingDirectory() const
{
    if (QFileInfo(m_dir).isDir())
        return std::nullopt;
    return StoreError{StoreError::Kind::MissingDirectory, m_dir, {}};
}

ReadResult DataStore::readWholeFile(QStringView fileName) const
{
    if (auto error = missingDirectory())
        return {{}, error};
    const QString path = dataFilePath(fileName);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
#ifdef Q_OS_UNIX
        // Without search permission on the folder no file in it can be
        // seen: that is a refused read, not an empty file.
        if (::access(QFile::encodeName(m_dir).constData(), X_OK) != 0)
            return {{}, StoreError{StoreError::Kind::ReadFailed, path, QStringLiteral("Нет доступа к папке данных.")}};
#endif
        return {};
    }
    if (info.isDir())
        return {{}, StoreError{StoreError::Kind::ReadFailed, path, QStringLiteral("На месте файла стоит папка.")}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, StoreError{StoreError::Kind::ReadFailed, path, file.errorString()}};
    ReadResult result;
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, StoreError{StoreError::Kind::ReadFailed, path, file.errorString()}};
    return result;
}

std::optional<StoreError> DataStore::appendLine(QStringView fileName, QStringView text) const
{
    const QStringView bad = cp1251::firstUnrepresentableCharacter(text);
    if (!bad.isEmpty())
        return StoreError{StoreError::Kind::Unrepresentable, dataFilePath(fileName), bad.toString()};
    return appendBytes(fileName, *cp1251::encode(text));
}

std::optional<StoreError> DataStore::appendBytes(QStringView fileName, QByteArray bytes) const
{
    if (auto error = missingDirectory())
        return error;
    const QString path = dataFilePath(fileName);
    if (QFileInfo(path).isDir())
        return StoreError{StoreError::Kind::WriteFailed, path, QStringLiteral("На месте файла стоит папка.")};
    QFile file(path);
    // Unbuffered: a failed write must not linger in a buffer that close()
    // would flush after the file has been cut back.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return StoreError{StoreError::Kind::WriteFailed, path, file.errorString()};
    const qint64 sizeBefore = file.size();
    bytes.append("\r\n", 2);
    if (file.write(bytes) != bytes.size() || !flushToDisk(file)) {
        const QString reason = file.errorString();
        // Never leave part of a record behind.
        file.resize(sizeBefore);
        return StoreError{StoreError::Kind::WriteFailed, path, reason};
    }
    return std::nullopt;
}

std::optional<StoreError> DataStore::copyFile(QStringView sourceName, QStringView targetName) const
{
    ReadResult source = readWholeFile(sourceName);
    if (source.error)
        return source.error;
    const QString path = dataFilePath(targetName);
    if (QFileInfo(path).isDir())
        return StoreError{StoreError::Kind::WriteFailed, path, QStringLiteral("На месте файла стоит папка.")};
    QSaveFile file(path);
    // Unbuffered, so that a full disk fails the write itself: a buffered
    // QSaveFile may commit an empty copy when only its final flush fails.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return StoreError{StoreError::Kind::WriteFailed, path, file.errorString()};
    if (file.write(source.bytes) != source.bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return StoreError{StoreError::Kind::WriteFailed, path, reason};
    }
    if (!file.commit())
        return StoreError{StoreError::Kind::WriteFailed, path, file.errorString()};
    return std::nullopt;
}

WriteLock::WriteLock(const DataStore &store)
    : m_path(store.dataFilePath(u"zapis.lock"))
    , m_lock(new QLockFile(m_path))
{
    // A program that died holding the lock is detected by its process id;
    // the stale time only covers a lock left by another machine.
    m_lock->setStaleLockTime(30000);
}

WriteLock::~WriteLock()
{
    m_lock->unlock();
    delete m_lock;
}

std::optional<StoreError> WriteLock::acquire(int timeoutMs)
{
    const auto removeEmptyLeftover = [this] { return isEmptyLeftover(m_path) && m_lock->removeStaleLockFile(); };
    removeEmptyLeftover();
    if (m_lock->tryLock(timeoutMs) || (removeEmptyLeftover() && m_lock->tryLock(0)))
        return std::nullopt;
    if (m_lock->error() == QLockFile::LockFailedError)
        return StoreError{StoreError::Kind::Busy, m_path, {}};
    return StoreError{StoreError::Kind::WriteFailed, m_path, QStringLiteral("Не удалось создать файл блокировки.")};
}

} // namespace store
