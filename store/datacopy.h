#pragma once

#include "store/datastore.h"
#include "store/recordstore.h"
#include "store/storeerror.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace store {

// The day's copies of the data files: arhiv/2024-05-14/ inside the data folder.
inline constexpr auto kArchiveFolder = QStringView(u"arhiv");
// How many of the newest day's copies are kept; the first of every month stays besides.
inline constexpr qsizetype kDailyCopiesKept = 14;

// The files a day's copy holds, those present of them.
QList<QStringView> dailyCopyFiles();

// "2024-05-14": the folder of the day's copy.
QString dailyCopyName(QDate day);

// The days whose copies go, of the `days` on record: all but the
// kDailyCopiesKept newest and the first of each month.
QList<QDate> expiredCopies(QList<QDate> days);

struct DailyCopy
{
    bool made = false; // false when the day had its copy already, or there is nothing to copy
    std::optional<StoreError> error;
};

// Before the day's first write, under the WriteLock: copies the data files
// into arhiv/<today>/ unless that folder is there, then removes the copies
// expiredCopies names. The folder appears whole or not at all: the files go
// into a temporary beside it, renamed once they are on disk. A failure
// leaves the data files as they were.
DailyCopy makeDailyCopy(const DataStore &files, QDate today);

// The warning after a write whose day's copy failed: the write is done.
QString dailyCopyWarning(const StoreError &error);

// Copies every file of the data folder, its subfolders with them, into a new
// folder inside `target` (copi-<today>, then copi-<today>-2 …), under the
// WriteLock so that no writer changes a file meanwhile, then reads both sides
// again and compares them byte for byte. A read-only target, one without
// room for the copy, or one inside the data folder is refused before
// anything is written; a copy that fails on the way or differs is removed.
SavedCopy saveDataCopy(const DataStore &files, const QString &target, QDate today, int lockTimeoutMs = 3000);

} // namespace store
