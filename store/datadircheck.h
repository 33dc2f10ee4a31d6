#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace store {

enum class DataAccess { Read, Write };

// What keeps a program from using its data folder, as the text of a warning
// box that names the folder (or the file), or the empty text when nothing
// does. Read: the folder exists and the files in it can be reached. Write:
// besides, a new file can be made in the folder, and the write lock's file
// and each of `writtenFiles` (bare names) that exist can be appended to.
QString dataDirectoryProblem(const QString &directory, DataAccess access, const QList<QStringView> &writtenFiles = {});

// Whether the folder lies on a file system other computers may share: NFS,
// SMB/CIFS, 9P, Ceph, AFS or FUSE (other than a local disk through fuseblk)
// on Linux; a network drive or a UNC path on Windows.
bool isOnNetworkFileSystem(const QString &directory);

// For a program that writes: the warning about a data folder on a network
// file system, naming the folder, or the empty text for a local one.
QString networkFolderWarning(const QString &directory);

// Unix: the files the program creates from now on keep group write
// permission, so that the users of one group share a data folder (the
// folder's set-group-ID bit gives them its group). Other bits of the umask
// stay as they are.
void keepGroupWrite();

} // namespace store
