/*
 * Cuts a file's text at each CR LF into rows, where a key goes only to the first line that has it.
 */
#include "store/server/serverrows.h"

#include "store/recordkinds.h"

#include <QSet>

namespace store::server {

QList<StoredRow> storedRows(Records records, QByteArrayView text)
{
    QList<StoredRow> rows;
    if (text.isEmpty())
        return rows;
    if (!recordKind(records).keyed)
        return {StoredRow{std::nullopt, text.toByteArray(), false}};
    QSet<QByteArray> seen;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype end = text.indexOf("\r\n", at);
        const QByteArrayView line = text.sliced(at, (end < 0 ? text.size() : end) - at);
        StoredRow row{lineKey(records, line), line.toByteArray(), end >= 0};
        if (row.key && seen.contains(*row.key))
            row.key.reset();
        else if (row.key)
            seen.insert(*row.key);
        rows.append(std::move(row));
        // "A\r\nB" gives A with a line end and B without; after a closing CR LF `at` equals the
        // size, so no empty row follows.
        at = end < 0 ? text.size() : end + 2;
    }
    return rows;
}

} // namespace store::server
