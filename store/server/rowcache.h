#pragma once

#include "store/recordkinds.h"
#include "store/recordstore.h"
#include "store/server/pgconnection.h"

#include <QByteArray>
#include <QList>

#include <array>

// What a reader keeps of the rows it read: each file's text with the place
// of every row in it, and the last change number it saw. A later read asks
// only for the rows appended, corrected or removed since that number.
namespace store::server {

class RowCache final
{
public:
    // The text of `records` as it stands now: the rows kept, brought up to
    // date. After a new connection the rows are read again whole, since the
    // database may be another.
    ReadResult read(PgConnection &connection, Records records);

private:
    struct Line
    {
        qint64 seq = 0;
        qsizetype offset = 0; // of its first byte in the text
        qsizetype size = 0;   // its line end included
    };

    struct File
    {
        QByteArray text;
        QList<Line> lines; // in the order of seq
        qint64 known = 0;  // the last change number read
        int connection = -1;
    };

    std::array<File, kRecordKindCount> m_files;
};

} // namespace store::server
