/*
 * Picks a program's main window by name and returns it as an owning QWidget pointer, built on the
 * given folder store; showing it and loading any start-up lists are left to the caller.
 */
#pragma once

#include "gradebook/gradebookwindow.h"
#include "monitor/monitorwindow.h"
#include "roster/rosterwindow.h"
#include "store/folderstore.h"

#include <QString>
#include <QWidget>

#include <memory>

// The main window of "roster", "gradebook" or (any other name) "monitor".
inline std::unique_ptr<QWidget> programWindow(const QString &program,
                                              const std::shared_ptr<const store::FolderStore> &data)
{
    if (program == u"roster")
        return std::make_unique<roster::RosterWindow>(data);
    if (program == u"gradebook")
        return std::make_unique<gradebook::GradebookWindow>(data);
    return std::make_unique<monitor::MonitorWindow>(data);
}
