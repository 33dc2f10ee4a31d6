#include "store/datastore.h"

#include "store/codepage1251.h"
#include "store/records.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace store {

namespace {

#ifndef Q_OS_WIN
bool flushToDisk(QFileDevice &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}
#endif

void sleepFor(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The temporary of a copy onto `target` is named "uhet1.txt.XXXXXX" (six
// letters or digits); a copy killed before its rename leaves it behind.
bool isCopyTemporary(const QString &name, const QString &target)
{
    if (name.size() != target.size() + 7 || !name.startsWith(target) || name[target.size()] != QLatin1Char('.'))
        return false;
    return std::all_of(name.cbegin() + target.size() + 1, name.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
}

void removeCopyTemporaries(const QString &directory, const QString &target)
{
    QDir dir(directory);
    const QStringList names = dir.entryList({target + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (isCopyTemporary(name, target))
            dir.remove(name);
    }
}

// What zapis.lock holds for a person to read: who took the lock last.
QByteArray holderText()
{
    QStringList parts;
    if (!QCoreApplication::applicationName().isEmpty())
        parts.append(QCoreApplication::applicationName());
    parts.append(QStringLiteral("процесс %1").arg(QCoreApplication::applicationPid()));
    parts.append(QStringLiteral("компьютер %1").arg(QSysInfo::machineHostName()));
    parts.append(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    const QString text = QStringLiteral("Запись: ") + parts.join(QStringLiteral(", ")) + QStringLiteral("\r\n");
    return cp1251::encode(text).value_or(text.toLatin1());
}

#ifdef Q_OS_WIN
std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// Appenders of one file take turns on a byte far beyond any data, which
// readers never touch: Wine (and perhaps a network client) puts a
// FILE_APPEND_DATA write at the end it found a moment before. Returns 0 when
// the turn is taken, ERROR_LOCK_VIOLATION when another appender kept it for
// 3 s, another code when the file system cannot lock.
DWORD takeAppendTurn(HANDLE file, OVERLAPPED *turn)
{
    turn->OffsetHigh = 0x40000000;
    const QDeadlineTimer deadline(3000);
    for (int wait = 1;; wait = std::min(wait * 2, 20)) {
        if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, turn))
            return ERROR_SUCCESS;
        const DWORD code = ::GetLastError();
        if (code != ERROR_LOCK_VIOLATION || deadline.hasExpired())
            return code;
        sleepFor(wait);
    }
}

// Every write of a handle opened with FILE_APPEND_DATA and without
// FILE_WRITE_DATA goes to the end of the file as it is at that moment, as
// O_APPEND does; Qt's own append seeks to the end once, at opening. Read
// access too, as some network clients need it to find the end.
std::optional<StoreError> appendNative(const QString &path, const QByteArray &bytes)
{
    const HANDLE file = ::CreateFileW(
        nativePath(path).c_str(), FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return StoreError{StoreError::Kind::WriteFailed, path, qt_error_string(int(::GetLastError()))};
    OVERLAPPED turn{};
    const DWORD turnTaken = takeAppendTurn(file, &turn);
    if (turnTaken == ERROR_LOCK_VIOLATION) {
        ::CloseHandle(file);
        return StoreError{StoreError::Kind::Busy, path, {}};
    }
    LARGE_INTEGER sizeBefore{};
    const bool sized = ::GetFileSizeEx(file, &sizeBefore);
    DWORD written = 0;
    std::optional<StoreError> failure;
    if (!::WriteFile(file, bytes.constData(), DWORD(bytes.size()), &written, nullptr) || written != DWORD(bytes.size())
        || !::FlushFileBuffers(file)) {
        failure = StoreError{StoreError::Kind::WriteFailed, path, qt_error_string(int(::GetLastError()))};
        // Never leave part of a record behind; the turn is still this one's.
        if (sized)
            QFile::resize(path, sizeBefore.QuadPart);
    }
    if (turnTaken == ERROR_SUCCESS)
        ::UnlockFileEx(file, 0, 1, 0, &turn);
    ::CloseHandle(file);
    return failure;
}
#endif

} // namespace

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
    bool opened = file.open(QIODevice::ReadOnly);
#ifdef Q_OS_WIN
    // While another program renames a new file over this one (a corrected
    // record, the copy), opening it is refused as a sharing violation: tried
    // again briefly.
    for (const QDeadlineTimer retryUntil(1500); !opened && !retryUntil.hasExpired() && QFileInfo::exists(path);) {
        sleepFor(20);
        opened = file.open(QIODevice::ReadOnly);
    }
#endif
    if (!opened)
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
    bytes.append("\r\n", 2);
#ifdef Q_OS_WIN
    return appendNative(path, bytes);
#else
    QFile file(path);
    // O_APPEND puts every write at the end, whoever else appends. Read access
    // as well: some network clients refuse an append opened write-only.
    // Unbuffered: a failed write must not linger in a buffer that close()
    // would flush after the file has been cut back.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return StoreError{StoreError::Kind::WriteFailed, path, file.errorString()};
    const qint64 sizeBefore = file.size();
    if (file.write(bytes) != bytes.size() || !flushToDisk(file)) {
        const QString reason = file.errorString();
        // Never leave part of a record behind.
        file.resize(sizeBefore);
        return StoreError{StoreError::Kind::WriteFailed, path, reason};
    }
    return std::nullopt;
#endif
}

std::optional<StoreError> DataStore::copyFile(QStringView sourceName, QStringView targetName) const
{
    ReadResult source = readWholeFile(sourceName);
    if (source.error)
        return source.error;
    const QString path = dataFilePath(targetName);
    if (QFileInfo(path).isDir())
        return StoreError{StoreError::Kind::WriteFailed, path, QStringLiteral("На месте файла стоит папка.")};
    return rewriteFile(path, source.bytes, Ownership::New);
}

std::optional<StoreError> DataStore::replaceBytes(QStringView fileName, qsizetype position, QByteArrayView oldBytes,
                                                  QByteArrayView newBytes) const
{
    const ReadResult file = readWholeFile(fileName);
    if (file.error)
        return file.error;
    const auto replaced = replacedAt(file.bytes, position, oldBytes, newBytes);
    if (!replaced)
        return StoreError{StoreError::Kind::Changed, dataFilePath(fileName), {}};
    return rewriteFile(dataFilePath(fileName), *replaced, Ownership::Kept);
}

std::optional<StoreError> DataStore::rewriteFile(const QString &path, const QByteArray &bytes,
                                                 Ownership ownership) const
{
    const auto failed = [&path](const QString &reason) {
        return StoreError{StoreError::Kind::WriteFailed, path, reason};
    };
    removeCopyTemporaries(m_dir, QFileInfo(path).fileName());
#ifdef Q_OS_UNIX
    // The users of a shared data folder go on writing to the file: the new
    // one takes the old one's mode and group.
    struct stat old = {};
    const bool keep = ownership == Ownership::Kept && ::stat(QFile::encodeName(path).constData(), &old) == 0;
#else
    Q_UNUSED(ownership);
#endif
#ifdef Q_OS_WIN
    // The rename fails while another program (a reader, a virus scanner) has
    // the file open: tried again briefly.
    const QDeadlineTimer retryUntil(1500);
#endif
    for (;;) {
        // A temporary beside the file, renamed over it once it is whole and
        // on disk; never written in place.
        QSaveFile file(path);
        file.setDirectWriteFallback(false);
        // Unbuffered, so that a full disk fails the write itself.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return failed(file.errorString());
#ifdef Q_OS_UNIX
        if (keep) {
            const int fd = file.handle();
            struct stat made = {};
            int code = 0;
            if (::fchmod(fd, old.st_mode & 07777) != 0 || ::fstat(fd, &made) != 0)
                code = errno;
            else if (made.st_gid != old.st_gid && ::fchown(fd, uid_t(-1), old.st_gid) != 0)
                code = errno;
            if (code != 0) {
                file.cancelWriting();
                return failed(
                    QStringLiteral("Не удалось сохранить права доступа и группу файла: %1").arg(qt_error_string(code)));
            }
        }
#endif
        bool written = file.write(bytes) == bytes.size();
#ifndef Q_OS_WIN
        written = written && flushToDisk(file);
#endif
        if (!written) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return failed(reason);
        }
        if (file.commit())
            break;
#ifdef Q_OS_WIN
        if (file.error() == QFileDevice::RenameError && !retryUntil.hasExpired()) {
            sleepFor(100);
            continue;
        }
#endif
        return failed(file.errorString());
    }
#ifdef Q_OS_UNIX
    // The rename reaches the disk with the folder's entry.
    const int folder = ::open(QFile::encodeName(m_dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#endif
    return std::nullopt;
}

WriteLock::WriteLock(const DataStore &store)
    : m_path(store.dataFilePath(kWriteLockFile))
{}

WriteLock::~WriteLock()
{
    close();
}

std::optional<StoreError> WriteLock::acquire(int timeoutMs)
{
    if (m_handle != -1)
        return std::nullopt;
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    int wait = 10;
    for (;;) {
        StoreError error;
        switch (tryOnce(&error)) {
        case Attempt::Taken:
            return std::nullopt;
        case Attempt::Failed:
            return error;
        case Attempt::Busy:
            break;
        }
        if (deadline.hasExpired())
            return StoreError{StoreError::Kind::Busy, m_path, {}};
        sleepFor(int(std::min<qint64>(wait, std::max<qint64>(deadline.remainingTime(), 1))));
        wait = std::min(wait * 2, 100);
    }
}

#ifdef Q_OS_WIN

WriteLock::Attempt WriteLock::tryOnce(StoreError *error)
{
    // No FILE_SHARE_DELETE: the file cannot go while a program has it open.
    const HANDLE file =
        ::CreateFileW(nativePath(m_path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // An older version's lock file is opened without write sharing.
        if (code == ERROR_SHARING_VIOLATION)
            return Attempt::Busy;
        *error =
            StoreError{StoreError::Kind::WriteFailed, m_path, QStringLiteral("Не удалось создать файл блокировки.")};
        return Attempt::Failed;
    }
    OVERLAPPED whole{};
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
        const DWORD code = ::GetLastError();
        ::CloseHandle(file);
        if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
            return Attempt::Busy;
        *error = StoreError{StoreError::Kind::WriteFailed, m_path,
                            QStringLiteral("Не удалось заблокировать файл: %1").arg(qt_error_string(int(code)))};
        return Attempt::Failed;
    }
    m_handle = qintptr(file);
    // For a person to read; the lock does not depend on it.
    const QByteArray holder = holderText();
    DWORD written = 0;
    if (::WriteFile(file, holder.constData(), DWORD(holder.size()), &written, nullptr))
        ::SetEndOfFile(file);
    return Attempt::Taken;
}

void WriteLock::close()
{
    if (m_handle == -1)
        return;
    const auto file = HANDLE(m_handle);
    // Released at once; a lock left to CloseHandle may linger a while.
    OVERLAPPED whole{};
    ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    ::CloseHandle(file);
    m_handle = -1;
}

#else

namespace {

bool lockWholeFile(int fd)
{
#ifdef F_OFD_SETLK
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
#else
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
#endif
}

} // namespace

WriteLock::Attempt WriteLock::tryOnce(StoreError *error)
{
    const QByteArray path = QFile::encodeName(m_path);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error =
            StoreError{StoreError::Kind::WriteFailed, m_path, QStringLiteral("Не удалось создать файл блокировки.")};
        return Attempt::Failed;
    }
    if (!lockWholeFile(fd)) {
        const int code = errno;
        ::close(fd);
        if (code == EAGAIN || code == EACCES || code == EWOULDBLOCK || code == EINTR)
            return Attempt::Busy;
        *error = StoreError{StoreError::Kind::WriteFailed, m_path,
                            QStringLiteral("Не удалось заблокировать файл: %1").arg(qt_error_string(code))};
        return Attempt::Failed;
    }
    // The lock holds for the file that was opened: if an older version
    // removed or replaced zapis.lock meanwhile, another program may be
    // locking the file now at that name, so the lock is taken there anew.
    struct stat held = {};
    struct stat named = {};
    if (::fstat(fd, &held) != 0 || ::stat(path.constData(), &named) != 0 || held.st_dev != named.st_dev
        || held.st_ino != named.st_ino) {
        ::close(fd);
        return Attempt::Busy;
    }
    m_handle = fd;
    // For a person to read; the lock does not depend on it.
    const QByteArray holder = holderText();
    // Cut after writing: cutting to the same length frees nothing and is quick.
    if (::pwrite(fd, holder.constData(), size_t(holder.size()), 0) == holder.size()) {
        const int cut = ::ftruncate(fd, holder.size());
        Q_UNUSED(cut);
    }
    return Attempt::Taken;
}

void WriteLock::close()
{
    if (m_handle == -1)
        return;
    ::close(int(m_handle));
    m_handle = -1;
}

#endif

} // namespace store
