#pragma once

#include "store/datadircheck.h"

class QWidget;

namespace store {
class DataStore;
}

namespace common {

// The start-up check of a program's data folder, called in main() before
// anything is written: keeps group write for the files the program creates
// (keepGroupWrite) and looks for a problem (dataDirectoryProblem). A problem
// is told in a warning box over `window` as soon as the event loop runs; for
// a program that writes, so is a folder on a network file system
// (networkFolderWarning). Returns whether the folder can be used as asked.
bool checkDataDirectory(QWidget *window, const store::DataStore &store, store::DataAccess access,
                        const QList<QStringView> &writtenFiles = {});

} // namespace common
