#pragma once

#include "store/datadircheck.h"
#include "store/folderstore.h"
#include "store/recordstore.h"

#include <QList>
#include <QStringView>

#include <memory>
#include <optional>

class QWidget;

namespace common {

// Where a program keeps its records: on the server basa/server.txt names,
// or, without that file, in the data folder basa/copi as always.
struct ChosenStore
{
    std::shared_ptr<const store::RecordStore> records;
    // The data folder, when the records are kept there.
    std::optional<store::FolderStore> folder;
};

// Whether the data folder makes the day's copy before the first write of a
// day (the recording programs) or not.
enum class FolderCopies { None, Daily };

// The store beside the running program. Settings that cannot be used give
// a store whose every access tells why, never the folder in its place.
ChosenStore chooseStore(FolderCopies copies = FolderCopies::None);

// The start-up check, called in main() before anything is written: the
// folder's (checkDataDirectory), or whether the server answers. A problem
// is told over `window` once the event loop runs. Returns whether the
// records can be used.
bool checkStore(QWidget *window, const ChosenStore &chosen, store::DataAccess access,
                const QList<QStringView> &writtenFiles = {});

} // namespace common
