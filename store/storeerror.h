#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace store {

// A failed access to the records, told in words a teacher can act on.
struct StoreError
{
    enum class Kind {
        MissingDirectory,
        ReadFailed,
        WriteFailed,
        Unrepresentable,
        Busy,
        Changed,
        Duplicate,
        Unreachable, // the records' server: path is its host and port
    };

    Kind kind = Kind::ReadFailed;
    QString path;   // the file (or folder) concerned, in native form
    QString detail; // the system's reason, or the character that cannot be stored
    // The records are the school server's: path is its host and port, and
    // the message names the server, not a file.
    bool onServer = false;

    // Full text for a warning box: what failed and on which file or server.
    // A server's reason is said in Russian where its words are known.
    QString message() const;
    // The server's own words that message() says otherwise, for the box's
    // details; empty when the message holds them, as a folder's always does.
    QString details() const;
    friend bool operator==(const StoreError &, const StoreError &) = default;
};

struct ReadResult
{
    QByteArray bytes; // the file's windows-1251 text: byte i is character i
    std::optional<StoreError> error;
};

} // namespace store
