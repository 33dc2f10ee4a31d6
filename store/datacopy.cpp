/*
 * Copies the data folder in two ways: a dated folder per day in the archive, thinned out as copies
 * age, and a full copy into a folder the user picks. Both fill a folder whose name ends in ".part"
 * and rename it at the end, so the final name appears only after the files have been written. The
 * daily copy reads its files into memory before it touches the disk; the full copy works under the
 * write lock and compares both sides before the rename. Failures come back as StoreError values in
 * the result, and a part folder begun by the failed run is removed.
 */
#include "store/datacopy.h"

#include "store/recordkinds.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

#include <algorithm>
#include <map>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace store {

namespace {

// Used both to name the daily folders and to read their names back. With another format dayOf
// would no longer recognise the folders already made, and they would never expire.
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");
// A copy being written; one a killed program left is removed.
const QString kPartSuffix = QStringLiteral(".part");

StoreError writeFailed(const QString &path, const QString &detail)
{
    return StoreError{StoreError::Kind::WriteFailed, path, detail};
}

ReadResult readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, StoreError{StoreError::Kind::ReadFailed, path, file.errorString()}};
    ReadResult result{file.readAll(), {}};
    // readAll returns what it got even when reading broke off, so the error is looked at
    // afterwards; otherwise a cut file would pass as a whole one.
    if (file.error() != QFileDevice::NoError)
        return {{}, StoreError{StoreError::Kind::ReadFailed, path, file.errorString()}};
    return result;
}

// A new file, whole and on disk when it reports success.
std::optional<StoreError> writeNewFile(const QString &path, const QByteArray &bytes)
{
    // NewOnly makes an existing file an error, so nothing is overwritten. A failed write leaves
    // its partial file behind; the callers remove it with the part folder.
    QFile file(path);
    // Unbuffered, so that a full disk fails the write itself.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return writeFailed(path, file.errorString());
    bool written = file.write(bytes) == bytes.size() && file.flush();
#ifdef Q_OS_UNIX
    // A finished write may still sit in the system's cache; fsync waits until the device has it.
    // It is skipped when the write already failed.
    written = written && ::fsync(file.handle()) == 0;
#endif
    if (!written)
        return writeFailed(path, file.errorString());
    return std::nullopt;
}

// A rename in the folder reaches the disk with its entry.
void syncFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    const int folder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: a folder that cannot be opened is left unsynced and no error is reported.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#else
    Q_UNUSED(path);
#endif
}

QDate dayOf(const QString &folderName)
{
    const QDate day = QDate::fromString(folderName, kDayFormat);
    // The day must format back to the very same name, because expired copies are removed by the
    // name dailyCopyName builds. Names such as "2024-03-05.part" give a null date.
    return day.isValid() && dailyCopyName(day) == folderName ? day : QDate();
}

QString kilobytes(qint64 bytes)
{
    // Rounds up, so a file of 1 byte shows as 1 and one of 1025 bytes as 2; 0 stays 0.
    return QStringLiteral("%1 КБ").arg(QLocale(QLocale::Russian).toString((bytes + 1023) / 1024));
}

bool inside(const QString &path, const QString &folder)
{
    // The slash keeps "/data2" from counting as inside "/data"; a root folder already ends with
    // one. This compares text, so both paths must be canonical.
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

} // namespace

QList<QStringView> dailyCopyFiles()
{
    QList<QStringView> files;
    for (const RecordKind &kind : kRecordKinds) {
        files.append(kind.file);
        if (!kind.copyFile.isEmpty())
            files.append(kind.copyFile);
    }
    files.append(kJournalFile);
    return files;
}

QString dailyCopyName(QDate day)
{
    return day.toString(kDayFormat);
}

QList<QDate> expiredCopies(QList<QDate> days)
{
    // Sorting puts the earliest day of each month first, which is the one try_emplace keeps.
    // Without repeats, a day given twice cannot take two of the places kept for the newest copies.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    std::map<int, QDate> firstOfMonth;
    for (const QDate day : days)
        firstOfMonth.try_emplace(day.year() * 100 + day.month(), day);
    QList<QDate> expired;
    // Walks the days older than the newest kDailyCopiesKept and spares the earliest copy of each
    // month, whichever day that is. If the limit were 2, copies of 1 to 5 March would lose 2 and 3
    // March: 1 March opens the month, 4 and 5 March are the newest. With no more days than the
    // limit the loop does not run.
    for (qsizetype i = 0; i + kDailyCopiesKept < days.size(); ++i) {
        if (firstOfMonth.at(days[i].year() * 100 + days[i].month()) != days[i])
            expired.append(days[i]);
    }
    return expired;
}

DailyCopy makeDailyCopy(const DataStore &files, QDate today)
{
    const QString archive = files.dataFilePath(kArchiveFolder);
    const QString day = archive + QLatin1Char('/') + dailyCopyName(today);
    // The dated name is given by the rename below, so its presence means today's copy is done.
    // Later calls that day change nothing, and the copy keeps the data as the first successful
    // call found it.
    if (QFileInfo(day).isDir())
        return {};
    QList<std::pair<QString, QByteArray>> texts;
    for (const QStringView name : dailyCopyFiles()) {
        if (!QFileInfo::exists(files.dataFilePath(name)))
            continue;
        ReadResult text = files.readWholeFile(name);
        if (text.error)
            return {false, text.error};
        texts.append({name.toString(), std::move(text.bytes)});
    }
    if (texts.isEmpty())
        return {};

    if (!QDir().mkpath(archive))
        return {false, writeFailed(archive, QStringLiteral("Не удалось создать папку копий."))};
    // Leftovers of any day go first: mkdir fails on an existing folder, so one left today would
    // block the copy.
    QDir archiveDir(archive);
    for (const QString &left : archiveDir.entryList({QStringLiteral("*") + kPartSuffix}, QDir::Dirs | QDir::Hidden))
        QDir(archiveDir.filePath(left)).removeRecursively();
    const QString part = day + kPartSuffix;
    if (!QDir().mkdir(part))
        return {false, writeFailed(part, QStringLiteral("Не удалось создать папку копии."))};
    for (const auto &[name, bytes] : texts) {
        if (auto error = writeNewFile(part + QLatin1Char('/') + name, bytes)) {
            QDir(part).removeRecursively();
            return {false, error};
        }
    }
    // The entries of the part folder are synced before the rename, so that the dated name does not
    // reach the disk ahead of the files it stands for.
    syncFolder(part);
    if (!QDir().rename(part, day)) {
        QDir(part).removeRecursively();
        return {false, writeFailed(day, QStringLiteral("Не удалось переименовать папку копии."))};
    }
    syncFolder(archive);

    // Listed after the rename, so today's copy counts among the days. Folders whose names are not
    // dates are passed over and stay.
    QList<QDate> days;
    for (const QString &name : archiveDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (const QDate copied = dayOf(name); copied.isValid())
            days.append(copied);
    }
    // A copy that cannot be removed now goes with the next day's.
    for (const QDate expired : expiredCopies(days))
        QDir(archiveDir.filePath(dailyCopyName(expired))).removeRecursively();
    return {true, {}};
}

QString dailyCopyWarning(const StoreError &error)
{
    return QStringLiteral("Записано, но копию данных за сегодня (папка %1) сделать не удалось:\n%2\n\nСохраните "
                          "копию данных на флешку: «Сохранить копию…» в программе roster.")
        .arg(kArchiveFolder.toString(), error.message());
}

QString SavedCopy::message() const
{
    // After an error the counts are left out: bytes may hold a partial sum from the comparison.
    if (error)
        return QStringLiteral("Копия данных не сохранена.\n\n%1").arg(error->message());
    return QStringLiteral(
               "Копия данных сохранена в папке\n%1\n\nФайлов: %2, всего %3. Копия прочитана заново и совпадает с "
               "данными байт в байт.")
        .arg(QDir::toNativeSeparators(folder))
        .arg(files)
        .arg(kilobytes(bytes));
}

SavedCopy saveDataCopy(const DataStore &files, const QString &target, QDate today, int lockTimeoutMs)
{
    SavedCopy result;
    const auto refuse = [&result](StoreError error) {
        result.error = std::move(error);
        return result;
    };
    const QFileInfo sourceInfo(files.dataDirectory());
    if (!sourceInfo.isDir())
        return refuse({StoreError::Kind::MissingDirectory, files.dataDirectory(), {}});
    const QFileInfo targetInfo(target);
    if (!targetInfo.isDir())
        return refuse(writeFailed(target, QStringLiteral("Такой папки нет.")));
    // Canonical paths resolve links and "..", so a link that leads back into the data folder is
    // refused too. A copy stored there would be taken up by the next full copy.
    const QString source = sourceInfo.canonicalFilePath();
    const QString into = targetInfo.canonicalFilePath();
    if (inside(into, source))
        return refuse(writeFailed(target,
                                  QStringLiteral("Копию нельзя сохранить в самой папке данных: выберите "
                                                 "другой диск, например флешку.")));

    const QStorageInfo disk(into);
    if (disk.isReadOnly())
        return refuse(writeFailed(into, QStringLiteral("Диск открыт только для чтения.")));

    // Taken before the listing and kept in scope to the end: the comparison reads the data files a
    // second time and relies on them not having changed since the first.
    WriteLock lock(files);
    if (auto error = lock.acquire(lockTimeoutMs))
        return refuse(*error);

    // Every file but the lock's, as paths inside the data folder.
    QStringList folders;
    QStringList names;
    qint64 total = 0;
    QDirIterator walk(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo entry = walk.nextFileInfo();
        // The path is relative to the data folder, so a file in a subfolder that merely shares the
        // lock's name is still copied.
        const QString name = QDir(source).relativeFilePath(entry.filePath());
        if (entry.isDir()) {
            folders.append(name);
        } else if (name != kWriteLockFile) {
            names.append(name);
            total += entry.size();
        }
    }
    std::sort(folders.begin(), folders.end());
    std::sort(names.begin(), names.end());

    // Room for the files and a page for every file and folder besides.
    const qint64 needed = total + 4096 * (names.size() + folders.size() + 1);
    // For 10 files and 2 folders of 100000 bytes in total, needed is 100000 + 4096 * 13 = 153248;
    // the extra one is the copy's own folder. When the disk's figures are not valid the test is
    // skipped, and a full disk shows up as a failed write.
    if (disk.isValid() && disk.bytesAvailable() < needed) {
        return refuse(writeFailed(into,
                                  QStringLiteral("На диске не хватает места: нужно %1, свободно %2.")
                                      .arg(kilobytes(needed), kilobytes(disk.bytesAvailable()))));
    }

    QString copy;
    // The empty name forces a first pass. If "copi-2024-03-05" or its part folder exists, the next
    // try is "copi-2024-03-05-2", so earlier copies and leftovers are not touched.
    for (int n = 1; copy.isEmpty() || QFileInfo::exists(copy) || QFileInfo::exists(copy + kPartSuffix); ++n) {
        copy = QDir(into).filePath(QStringLiteral("copi-") + dailyCopyName(today));
        if (n > 1)
            copy += QStringLiteral("-%1").arg(n);
    }
    const QString part = copy + kPartSuffix;
    // For use once the part folder exists; before that, refuse is enough, as there is nothing to
    // remove.
    const auto failed = [&](StoreError error) {
        QDir(part).removeRecursively();
        return refuse(std::move(error));
    };
    if (!QDir().mkdir(part))
        return refuse(writeFailed(part, QStringLiteral("Не удалось создать папку.")));
    // Folders come before files, since writeNewFile creates no parents; this also carries over
    // empty folders.
    for (const QString &name : std::as_const(folders)) {
        if (!QDir(part).mkpath(name))
            return failed(writeFailed(part + QLatin1Char('/') + name, QStringLiteral("Не удалось создать папку.")));
    }
    for (const QString &name : std::as_const(names)) {
        const ReadResult bytes = readFile(source + QLatin1Char('/') + name);
        if (bytes.error)
            return failed(*bytes.error);
        if (auto error = writeNewFile(part + QLatin1Char('/') + name, bytes.bytes))
            return failed(*error);
    }
    // Both sides read again: what is on the target disk is the data.
    for (const QString &name : std::as_const(names)) {
        const ReadResult original = readFile(source + QLatin1Char('/') + name);
        if (original.error)
            return failed(*original.error);
        const ReadResult copied = readFile(part + QLatin1Char('/') + name);
        if (copied.error)
            return failed(*copied.error);
        if (copied.bytes != original.bytes) {
            return failed(writeFailed(part + QLatin1Char('/') + name,
                                      QStringLiteral("Копия файла не совпала с файлом данных: диск неисправен.")));
        }
        // Summed from the files read back, so the message reports the size compared rather than
        // the one listed.
        result.bytes += copied.bytes.size();
    }
    if (!QDir().rename(part, copy))
        return failed(writeFailed(copy, QStringLiteral("Не удалось переименовать папку копии.")));
    syncFolder(into);
    result.folder = copy;
    result.files = names.size();
    return result;
}

} // namespace store
