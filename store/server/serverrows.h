#pragma once

#include "store/recordstore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// A file's text as the server keeps it: one row per line, the bytes without
// their CR LF, and the key readers find the line by. Rows in order give the
// text back byte for byte.
namespace store::server {

struct StoredRow
{
    // The record's key in windows-1251; nothing for a line without one and
    // for a later line of a key already met (readers take the first).
    std::optional<QByteArray> key;
    QByteArray bytes;
    bool lineEnd = true; // false only for a last line without CR LF
    friend bool operator==(const StoredRow &, const StoredRow &) = default;
};

// The lines of `text`, each with its key (lineKey); a kind that is not keyed
// (the curriculum) is one row, replaced whole.
QList<StoredRow> storedRows(Records records, QByteArrayView text);

} // namespace store::server
