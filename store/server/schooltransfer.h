#pragma once

#include "store/server/pgconnection.h"

#include <QString>

#include <optional>

// A school's data folder brought onto its server and back: spisok.txt,
// uhet.txt, plan.txt and zhurnal.txt, byte for byte.
namespace store::server {

// Into a school database that holds no record yet, in one transaction.
// The reason when nothing was imported.
std::optional<QString> importSchool(PgConnection &connection, const QString &folder);

// Writes each file the server holds into `folder`, replacing it whole, and
// the folder's copies (uhet1.txt) equal to their files.
std::optional<QString> exportSchool(PgConnection &connection, const QString &folder);

} // namespace store::server
