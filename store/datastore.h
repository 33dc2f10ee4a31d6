#pragma once

#include "store/storeerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace store {

inline constexpr auto kClassListFile = QStringView(u"spisok.txt");
inline constexpr auto kGradeBookFile = QStringView(u"uhet.txt");
inline constexpr auto kGradeBookCopyFile = QStringView(u"uhet1.txt");
inline constexpr auto kWriteLockFile = QStringView(u"zapis.lock");
// Every correction and removal of a record, with the old record and the new.
inline constexpr auto kJournalFile = QStringView(u"zhurnal.txt");

// The only file access of the suite: whole-file reads, appends of one line
// and whole-file copies inside one data directory. Nothing is cached and no
// file stays open between calls.
class DataStore final
{
public:
    explicit DataStore(QString dataDirectory);

    // basa/copi beside the running program's executable.
    static DataStore besideExecutable();

    QString dataDirectory() const { return m_dir; }
    QString dataFilePath(QStringView fileName) const;

    // A missing file reads as the empty text; a missing directory or an
    // unreadable file is an error.
    ReadResult readWholeFile(QStringView fileName) const;

    // Writes the text and CR LF in one write at the file's end, whatever
    // other programs append meanwhile, and flushes it to disk before it
    // reports success; creates the file when missing. A text with a character
    // that windows-1251 cannot hold is refused before anything is written; a
    // failed write leaves the file as it was.
    std::optional<StoreError> appendLine(QStringView fileName, QStringView text) const;
    std::optional<StoreError> appendBytes(QStringView fileName, QByteArray bytes) const;

    // Replaces the target atomically with a byte-for-byte copy of the source:
    // a crash leaves the old or the new copy, never part of one. Temporaries
    // of the target that a killed copy left behind are removed first, so
    // call it under the WriteLock.
    std::optional<StoreError> copyFile(QStringView sourceName, QStringView targetName) const;

    // Replaces `oldBytes` at `position` of the file by `newBytes` and leaves
    // every other byte as it was: Changed, and nothing written, when the file
    // no longer holds `oldBytes` there. The file is replaced atomically, as
    // copyFile does (a reader sees the old or the new file, a crash leaves
    // one of them), and the new file keeps the old one's permissions and
    // group. A refused write (full disk, read-only folder) leaves the old
    // file. Temporaries a killed rewrite left behind are removed first, so
    // call it under the WriteLock.
    std::optional<StoreError> replaceBytes(QStringView fileName, qsizetype position, QByteArrayView oldBytes,
                                           QByteArrayView newBytes) const;

private:
    std::optional<StoreError> missingDirectory() const;
    // Kept: the new file takes the old one's mode and group (a corrected
    // record); New: it is made as any new file of the folder (the copy).
    enum class Ownership { Kept, New };
    // Replaces the file whole through a temporary beside it, renamed over it
    // once it is on disk.
    std::optional<StoreError> rewriteFile(const QString &path, const QByteArray &bytes, Ownership ownership) const;

    QString m_dir;
};

// The lock every writer holds from the reads its test needs to its last
// write: an exclusive lock the operating system keeps on the open file
// zapis.lock (an open-file-description lock on Linux, LockFileEx on Windows).
// It goes with the open file, so a program that ends, however it ends,
// leaves nothing that blocks the next one; no process id, clock or stale time
// is involved. The file stays, holding who took the lock last.
class WriteLock final
{
public:
    explicit WriteLock(const DataStore &store);
    ~WriteLock();
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    // Waits up to `timeoutMs` for another program to finish its write, then
    // reports Busy.
    std::optional<StoreError> acquire(int timeoutMs = 3000);

private:
    enum class Attempt { Taken, Busy, Failed };
    Attempt tryOnce(StoreError *error);
    void close();

    QString m_path;
    qintptr m_handle = -1; // file descriptor, or the Windows HANDLE
};

} // namespace store
