/*
 * Keeps the records as files of one data folder and carries out reads, appends and corrections on
 * them. beginWrite takes the lock, makes the day's copy if the store was set up for it, and hands
 * out a FolderSession whose writes run under that lock. An append passes the duplicate test first,
 * a correction is entered in the journal first, and both end in written(), which remakes the copy
 * file. The recordKind table says which files belong to a kind of records. Failures come back as
 * values inside the results.
 */
#include "store/folderstore.h"

#include "store/codepage1251.h"
#include "store/datacopy.h"
#include "store/handleaccess_p.h"
#include "store/journal.h"
#include "store/recordkinds.h"
#include "store/records.h"

#include <QFileInfo>
#include <QList>

namespace store {

namespace {

// The files an append's duplicate test searches: the copy first.
QList<QStringView> searchedFiles(Records records)
{
    const RecordKind &kind = recordKind(records);
    if (!kind.copyFile.isEmpty())
        return {kind.copyFile, kind.file};
    return {kind.file};
}

// The session has a DataStore of its own, so it does not lean on the FolderStore that began it.
// acquire() has to succeed before the session is handed out: the other methods do not test whether
// the lock is held.
class FolderSession final : public WriteSession
{
public:
    explicit FolderSession(const DataStore &files)
        : m_files(files)
        , m_lock(m_files)
    {}

    std::optional<StoreError> acquire(int timeoutMs) { return m_lock.acquire(timeoutMs); }

    ReadResult read(Records records) override { return m_files.readWholeFile(FolderStore::fileName(records)); }

    std::optional<StoreError> beginAppend(Records records) override
    {
        // A kind without a copy file has nothing to prepare. For the grade book the empty line
        // goes to the copy, never to the file of the records.
        const QStringView copy = recordKind(records).copyFile;
        if (copy.isEmpty())
            return std::nullopt;
        return m_files.appendLine(copy, QString());
    }

    WriteResult append(const NewRecord &record) override
    {
        // Every file the test searches is read before any is searched: a
        // failed read is told even when another file holds the key.
        const QList<QStringView> searched = searchedFiles(record.records);
        // texts[i] holds the bytes of searched[i], so a key that is found can be reported with the
        // path of the file it stands in.
        QList<QByteArray> texts;
        for (const QStringView name : searched) {
            ReadResult text = m_files.readWholeFile(name);
            if (text.error)
                return {text.error, {}};
            texts.append(std::move(text.bytes));
        }
        for (qsizetype i = 0; i < searched.size(); ++i) {
            if (findKey(texts[i], record.key) >= 0)
                return {StoreError{StoreError::Kind::Duplicate, m_files.dataFilePath(searched[i]), {}}, {}};
        }
        // The record goes to the main file alone; written() then makes the copy from it.
        if (auto error = m_files.appendLine(FolderStore::fileName(record.records), record.text))
            return {error, {}};
        return written(record.records);
    }

    // The journal's entry, then the record replaced or removed; a change
    // that failed after it is noted as not done, if the disk lets it.
    WriteResult change(const Correction &correction) override
    {
        std::optional<QByteArray> after;
        if (correction.replacement) {
            // Encoded before the journal is touched: a character the code page lacks ends the
            // change here with nothing written. For a removal `after` stays empty, which is what
            // picks remove() over replace() below.
            after = cp1251::encode(correction.replacement->text);
            if (!after) {
                const QStringView bad = cp1251::firstUnrepresentableCharacter(correction.replacement->text);
                return {StoreError{StoreError::Kind::Unrepresentable, {}, bad.toString()}, {}};
            }
        }
        const JournalEntry entry = named(correction.records, journalEntry(correction, after));
        if (auto error = m_files.appendBytes(kJournalFile, journalText(entry))) {
            // Without its journal entry the change is not begun, and the records stay as they
            // were. journalFailed lets the caller tell this from a failure to write the records.
            WriteResult refused{error, {}};
            refused.journalFailed = true;
            return refused;
        }
        const qsizetype position = detail::HandleAccess::position(correction.old);
        const QByteArray &old = detail::HandleAccess::bytes(correction.old);
        const WriteResult written =
            after ? replace(correction.records, position, old, *after) : remove(correction.records, position, old);
        // The result of this second journal write is dropped, so the caller gets the error of the
        // change itself. simplified() brings the reason onto one line.
        if (written.error)
            m_files.appendBytes(kJournalFile, journalFailureText(entry, written.error->message().simplified()));
        return written;
    }

private:
    // The record `old` read at `position` replaced by `record`, every other
    // record as it was.
    WriteResult replace(Records records, qsizetype position, const QByteArray &old, const QByteArray &record)
    {
        if (auto error = m_files.replaceBytes(FolderStore::fileName(records), position, old, record))
            return {error, {}};
        return written(records);
    }

    WriteResult remove(Records records, qsizetype position, const QByteArray &old)
    {
        const QStringView file = FolderStore::fileName(records);
        // The handle holds the record's own bytes but not its neighbours, and those decide whether
        // a line end goes too.
        const ReadResult text = m_files.readWholeFile(file);
        if (text.error)
            return {text.error, {}};
        // The record's line end goes with it when the record has a line of its own.
        QByteArray bytes = old;
        // In "A\r\nB\r\nC" the record "B" has position 3 and end 4. Byte 2 is LF and CR LF
        // follows, so "B\r\n" is taken out and "A\r\nC" is left.
        const qsizetype end = position + bytes.size();
        if (position >= 0 && end <= text.bytes.size()) {
            // A record that begins in the middle of a line leaves the line end alone, since it
            // also ends what stands before the record.
            const bool ownLine = position == 0 || text.bytes[position - 1] == '\n';
            if (ownLine && QByteArrayView(text.bytes).sliced(end).startsWith("\r\n"))
                bytes += "\r\n";
        }
        if (auto error = m_files.replaceBytes(file, position, bytes, {}))
            return {error, {}};
        return written(records);
    }

    static JournalEntry named(Records records, JournalEntry entry)
    {
        entry.file = FolderStore::fileName(records).toString();
        return entry;
    }

    // After a change of a file its copy is made anew.
    WriteResult written(Records records) const
    {
        // A failed copy is told in the second field while `error` stays empty: the records are
        // already changed by then, so change() does not note the correction as not done.
        const RecordKind &kind = recordKind(records);
        if (kind.copyFile.isEmpty())
            return {};
        return {{}, m_files.copyFile(kind.file, kind.copyFile)};
    }

    // Declared before m_lock, because the constructor builds the lock from it.
    DataStore m_files;
    WriteLock m_lock;
};

} // namespace

FolderStore::FolderStore(DataStore files)
    : m_files(std::move(files))
{}

FolderStore::FolderStore(QString dataDirectory)
    : m_files(std::move(dataDirectory))
{}

FolderStore FolderStore::besideExecutable()
{
    return FolderStore(DataStore::besideExecutable());
}

FolderStore FolderStore::withDailyCopies(std::function<QDate()> today) const
{
    FolderStore copying(m_files);
    copying.m_today = std::move(today);
    return copying;
}

QStringView FolderStore::fileName(Records records)
{
    return recordKind(records).file;
}

ReadResult FolderStore::read(Records records) const
{
    return m_files.readWholeFile(fileName(records));
}

std::optional<StoreError> FolderStore::unreachable() const
{
    // A plain file of that name counts as a missing folder too.
    if (QFileInfo(m_files.dataDirectory()).isDir())
        return std::nullopt;
    return StoreError{StoreError::Kind::MissingDirectory, m_files.dataDirectory(), {}};
}

WriteStart FolderStore::beginWrite(int lockTimeoutMs) const
{
    // The lock is taken before the day's copy, so the copy is not made while another holder of the
    // lock writes. On a lock error the session is destroyed here; a failed copy is just a warning,
    // and the session is still handed out.
    auto session = std::make_unique<FolderSession>(m_files);
    if (auto error = session->acquire(lockTimeoutMs))
        return {nullptr, error, {}};
    std::optional<StoreError> warning;
    if (m_today)
        warning = makeDailyCopy(m_files, m_today()).error;
    return {std::move(session), std::nullopt, warning};
}

SavedCopy FolderStore::saveCopy(const QString &folder, QDate today) const
{
    return saveDataCopy(m_files, folder, today);
}

} // namespace store
