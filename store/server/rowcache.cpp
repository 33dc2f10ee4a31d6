/*
 * Keeps each record file's text in memory and brings it up to date from rows that carry a change
 * number. A read fetches either all rows or those past the last number seen, then rebuilds the
 * kept text, appends to it or merges into it, moving the line offsets along with the bytes. The
 * connection count picks the query, since a kept change number means something only on the
 * connection it was read from.
 */
#include "store/server/rowcache.h"

#include "store/server/serverstore.h"
#include "store/server/statements.h"

#include <QtEndian>

namespace store::server {

namespace {

// Decodes a bigint from a binary result, sent big-endian. A value of another width gives -1, which
// can never raise `known`.
qint64 int8(const QueryResult &rows, int row, int column)
{
    const QByteArrayView value = rows.view(row, column);
    return value.size() == 8 ? qFromBigEndian<qint64>(value.constData()) : -1;
}

// Appends row `row` of `rows` to `text` and `lines`.
template <typename Line>
void appendRow(QByteArray &text, QList<Line> &lines, const QueryResult &rows, int row)
{
    const qsizetype offset = text.size();
    text += rows.view(row, 1);
    if (rows.view(row, 2) == QByteArrayView("\1", 1))
        text += "\r\n";
    lines.append(Line{int8(rows, row, 0), offset, text.size() - offset});
}

} // namespace

ReadResult RowCache::read(PgConnection &connection, Records records)
{
    File &file = m_files[std::size_t(records)];
    const QByteArray name = fileOf(records).toUtf8();
    // Taken before the query, so that a reconnect on the way shows below as a changed count and
    // the rows are treated as a whole set.
    const int connected = connection.connections();
    const bool whole = file.connection != connected || !connection.isOpen();
    QueryResult rows = whole
        ? connection.exec(sql::kAllRows, {Param{name}}, true)
        : connection.exec(sql::kRowsSince, {Param{name}, Param{QByteArray::number(file.known)}}, true);
    if (!rows.ok() && rows.connectionLost && !whole)
        rows = connection.exec(sql::kAllRows, {Param{name}}, true);
    if (!rows.ok()) {
        // The emptied entry has connection -1, which no count equals, so the next read starts
        // whole.
        file = File{};
        return {{},
                StoreError{rows.connectionLost ? StoreError::Kind::Unreachable : StoreError::Kind::ReadFailed,
                           connection.where(), rows.error, true}};
    }
    const bool reread = whole || connection.connections() != connected;
    qint64 known = reread ? 0 : file.known;
    for (int i = 0; i < rows.rows(); ++i)
        known = std::max(known, int8(rows, i, 3));

    if (reread) {
        File fresh;
        qsizetype size = 0;
        for (int i = 0; i < rows.rows(); ++i)
            size += rows.view(i, 1).size() + 2;
        fresh.text.reserve(size);
        fresh.lines.reserve(rows.rows());
        for (int i = 0; i < rows.rows(); ++i)
            appendRow(fresh.text, fresh.lines, rows, i);
        file = std::move(fresh);
    } else if (rows.rows() > 0) {
        // Appending will do only if each row has bytes and a seq past the last one kept; one
        // removed or corrected row sends the whole batch to the merge.
        const qint64 last = file.lines.isEmpty() ? 0 : file.lines.last().seq;
        bool appended = true;
        for (int i = 0; i < rows.rows() && appended; ++i)
            appended = !rows.isNull(i, 1) && int8(rows, i, 0) > last;
        if (appended) {
            for (int i = 0; i < rows.rows(); ++i)
                appendRow(file.text, file.lines, rows, i);
        } else {
            // Both in the order of seq: a changed row takes its old one's
            // place, a removed one leaves none.
            QByteArray text;
            text.reserve(file.text.size());
            QList<Line> lines;
            lines.reserve(file.lines.size() + rows.rows());
            qsizetype old = 0;
            int row = 0;
            // Kept seqs 1, 2, 3 with changes 2 (new bytes), 3 (null) and 4: row 1 is copied, 2 is
            // taken from the changes, 3 is skipped on both sides and 4 is added, leaving 1, 2, 4.
            // Offsets are counted anew, as a changed row may differ in length.
            while (old < file.lines.size() || row < rows.rows()) {
                const qint64 seq = row < rows.rows() ? int8(rows, row, 0) : -1;
                if (row == rows.rows() || (old < file.lines.size() && file.lines[old].seq < seq)) {
                    const Line &line = file.lines[old++];
                    lines.append(Line{line.seq, text.size(), line.size});
                    text += QByteArrayView(file.text).sliced(line.offset, line.size);
                    continue;
                }
                if (old < file.lines.size() && file.lines[old].seq == seq)
                    ++old;
                if (!rows.isNull(row, 1))
                    appendRow(text, lines, rows, row);
                ++row;
            }
            file.text = std::move(text);
            file.lines = std::move(lines);
        }
    }
    // Removed rows count here too, otherwise each later read would fetch them again.
    file.known = known;
    file.connection = connection.connections();
    return {file.text, std::nullopt};
}

} // namespace store::server
