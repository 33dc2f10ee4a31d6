#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace store {

// What the password box says: whose password, for which database on
// which server, and whether the one typed before was refused.
struct PasswordRequest
{
    QString where; // "host:port"
    QString login;
    QString database;
    bool refused = false;
};

// Asks the user for a server's password; nothing when they decline.
using PasswordPrompt = std::function<std::optional<QString>(const PasswordRequest &request)>;

} // namespace store
