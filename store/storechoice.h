#pragma once

#include "store/folderstore.h"
#include "store/passwordprompt.h"
#include "store/recordstore.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Where a program keeps its records: on the server basa/server.txt names,
// or, without that file, in the data folder basa/copi as always.
namespace store {

// Whether the data folder makes the day's copy before the first write of a
// day (the recording programs) or not.
enum class FolderCopies { None, Daily };

struct OpenedStore
{
    std::shared_ptr<const RecordStore> records;
    // The data folder, when the records are kept there.
    std::optional<FolderStore> folder;
};

// The store beside the running program. Settings that cannot be used give
// a store whose every access tells why, never the folder in its place; so
// does a server named by a build that keeps its records in the folder only.
// `askPassword` is asked once, when the server wants a password.
OpenedStore openStore(FolderCopies copies, PasswordPrompt askPassword);
// The same for a program in `programFolder`, whose basa/ lies there.
OpenedStore openStore(const QString &programFolder, FolderCopies copies, PasswordPrompt askPassword);

} // namespace store
