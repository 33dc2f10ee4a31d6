#pragma once

#include "store/datastore.h"
#include "store/recordstore.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <functional>

namespace store {

// The records as files of one data folder: the class lists in spisok.txt,
// the grade book in uhet.txt, the journal in zhurnal.txt, one record a line.
// Besides, gradebook's copy of the grade book, uhet1.txt: an empty line is
// appended to it at every attempt to append a sheet, and it is made a copy
// of uhet.txt again after every change of the grade book. Write sessions
// hold the WriteLock on zapis.lock. With daily copies, a session first
// makes the day's copy of the files in arhiv/ (makeDailyCopy) under the lock.
//
// The duplicate test of an append finds the key anywhere in the file's text,
// as the readers search it; for a sheet, in uhet1.txt and in uhet.txt (a
// sheet brought in while the copy lacked it would otherwise be appended a
// second time and never read).
class FolderStore final : public RecordStore
{
public:
    explicit FolderStore(DataStore files);
    explicit FolderStore(QString dataDirectory);

    // basa/copi beside the running program's executable.
    static FolderStore besideExecutable();

    // The same folder, whose write sessions make the day's copy first;
    // `today` is asked at every session.
    FolderStore withDailyCopies(std::function<QDate()> today = &QDate::currentDate) const;

    const DataStore &files() const { return m_files; }
    // The file that holds `records`.
    static QStringView fileName(Records records);

    ReadResult read(Records records) const override;
    // The data folder missing.
    std::optional<StoreError> unreachable() const override;
    WriteStart beginWrite(int lockTimeoutMs) const override;
    // The whole data folder, as saveDataCopy makes it.
    SavedCopy saveCopy(const QString &folder, QDate today) const override;

private:
    DataStore m_files;
    std::function<QDate()> m_today; // empty: no daily copies
};

} // namespace store
