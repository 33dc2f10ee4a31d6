#pragma once

#include "store/books.h"
#include "store/journal.h"
#include "store/storeerror.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <memory>
#include <optional>

// Where the three programs keep their records, whatever keeps them: readers
// take the class lists and the grade book as books, writers work in a
// session that holds the store's write lock. The whole windows-1251 text of
// a kind (read) is the store's own and its checks': the books are made of it.
namespace store {

// What a write of a record came to.
struct WriteResult
{
    // Why nothing was written: Duplicate when a record of the key is stored
    // already, Changed when the record no longer stands as it was read.
    std::optional<StoreError> error;
    // The record is written, but what the store does after it failed: for
    // a warning that says so.
    std::optional<StoreError> warning;
    // The connection was lost before the store's answer came, and what was
    // found once it was reached again: the record written (no error), not
    // written, or not yet known (an Unreachable error).
    enum class Lost { No, Written, NotWritten, Unknown };
    Lost lost = Lost::No;
    // A correction's journal entry could not be written: nothing changed.
    bool journalFailed = false;

    // After a write that was done though its answer was lost, what the user
    // is told of it; empty otherwise. A write whose outcome is not known is
    // an error whose message says so.
    QString lostNote() const;
};

// A book as read, or why it could not be read (the book is empty then).
template <typename Book>
struct BookRead
{
    Book book;
    std::optional<StoreError> error;
};

// A recorded record replaced or removed, with the journal's words for it.
struct Correction
{
    Records records = Records::GradeBook;
    RecordHandle old;                     // the record as it was read
    std::optional<NewRecord> replacement; // nothing: the record is removed
    QString program;                      // "gradebook", "roster"
    QString action;                       // "Исправлена ведомость: …"
    // What the journal shows of the old and the new record where not the
    // whole of them: a new plan of one year shows that year's lines.
    std::optional<QByteArray> shownBefore = std::nullopt;
    std::optional<QByteArray> shownAfter = std::nullopt;
};

// The writes of one writer, from the reads its tests need to its last write,
// under the store's write lock: no other writer, in this program or another,
// writes in between. The lock goes with the session.
class WriteSession
{
public:
    virtual ~WriteSession() = default;
    WriteSession(const WriteSession &) = delete;
    WriteSession &operator=(const WriteSession &) = delete;

    // As RecordStore::read, under the lock.
    virtual ReadResult read(Records records) = 0;
    BookRead<ClassListBook> classLists();
    BookRead<GradeBook> gradeBook();

    // An attempt to append a record of `records` begins, before the record
    // is built and whatever comes of it; a store may keep a trace of it.
    virtual std::optional<StoreError> beginAppend(Records records) = 0;

    // Appends the record unless one of its key is stored already
    // (Duplicate). A character windows-1251 lacks is refused before
    // anything is written.
    virtual WriteResult append(const NewRecord &record) = 0;

    // Replaces or removes the record the correction names, every other
    // record as it was, with the journal's entry of the old record and the
    // new: Changed, and nothing written, when the record no longer stands as
    // it was read; journalFailed when the journal refused the entry. A
    // change that fails after its entry is noted in the journal as not done.
    virtual WriteResult change(const Correction &correction) = 0;

protected:
    WriteSession() = default;
    // The journal's entry of a correction whose new record encodes as `after`.
    static JournalEntry journalEntry(const Correction &correction, const std::optional<QByteArray> &after);
};

// A write session, or why none was opened.
struct WriteStart
{
    std::unique_ptr<WriteSession> session;
    std::optional<StoreError> error;
    // The session is open, but the day's copy of the records made before
    // its writes failed: for the warning after them (dailyCopyWarning).
    std::optional<StoreError> warning;
};

// A copy of all the records saved in a folder the user picked.
struct SavedCopy
{
    QString folder; // the new folder inside the one picked
    qsizetype files = 0;
    qint64 bytes = 0;
    std::optional<StoreError> error; // nothing is left in the picked folder then

    // What the window says: where the copy is and that it was checked, or why there is none.
    QString message() const;
};

// Where records are kept, in the words a message names the place with.
struct RecordsPlace
{
    QString in;   // "в файле uhet.txt"
    QString into; // "в файл uhet.txt"
};

class RecordStore
{
public:
    virtual ~RecordStore() = default;

    // The whole text of `records` as it stands at this moment; a store may
    // keep what it read before and ask only for what changed since.
    // No record yet reads as the empty text.
    virtual ReadResult read(Records records) const = 0;
    BookRead<ClassListBook> classLists() const;
    BookRead<GradeBook> gradeBook() const;

    // What keeps the store from being reached at all, for a writer to tell
    // before it asks for a session; nothing when it can be reached.
    virtual std::optional<StoreError> unreachable() const = 0;

    // Takes the write lock: waits up to `lockTimeoutMs` for another writer
    // to finish, then reports Busy.
    virtual WriteStart beginWrite(int lockTimeoutMs) const = 0;

    // Saves a copy of all the records into a new folder inside `folder` (a
    // USB stick) and checks it against the store byte for byte. A store that
    // keeps no folder of files refuses.
    virtual SavedCopy saveCopy(const QString &folder, QDate today) const;

    // Where `records` are kept, and where a replaced or removed record stays
    // ("в журнале zhurnal.txt"), as messages name them: a data file in a
    // folder, unless the store keeps no files.
    virtual RecordsPlace place(Records records) const;
    virtual QString journalPlace() const;

protected:
    RecordStore() = default;
    RecordStore(const RecordStore &) = default;
    RecordStore &operator=(const RecordStore &) = default;
};

} // namespace store
