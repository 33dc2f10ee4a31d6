#pragma once

#include "store/datadircheck.h"
#include "store/storechoice.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class QWidget;

// The windows' part of the store's choice (store::openStore): the password
// box and the start-up warning.
namespace common {

// The password box for a login to a server's database, saying when the
// one typed before was wrong: what was typed, or nothing when the user
// cancelled. A store::PasswordPrompt.
std::optional<QString> askServerPassword(const store::PasswordRequest &request);
// What that box says.
QString passwordPromptText(const store::PasswordRequest &request);

// The start-up check, called in main() before anything is written: the
// folder's (checkDataDirectory), or whether the server answers. A problem
// is told over `window` once the event loop runs, the server's own words
// under the box's details. Returns whether the
// records can be used.
bool checkStore(QWidget *window, const store::OpenedStore &opened, store::DataAccess access,
                const QList<QStringView> &writtenFiles = {});

} // namespace common
