/*
 * Cuts a file's text into the rows the server stores and finds the key of each line.
 */
#include "store/server/serverrows.h"

#include "store/records.h"

#include <QSet>

namespace store::server {

std::optional<QByteArray> recordKey(Records records, QByteArrayView line)
{
    switch (records) {
    case Records::ClassLists:
        // The length is tested first, so a short line gives no key instead of being read past its
        // end.
        if (line.size() >= kClassKeyLength && line.startsWith('|') && line[1 + kYearLength] == ';')
            return line.first(kClassKeyLength).toByteArray();
        return std::nullopt;
    case Records::GradeBook: {
        std::optional<QByteArray> key;
        forEachSheetRecord(
            line,
            [&](const SheetRecordView &record) {
                // The first record with a key names the whole line; later ones are passed over.
                if (!key && !record.key.isEmpty())
                    key = record.key.toByteArray();
            },
            KeyMarking::None);
        return key;
    }
    case Records::Plan:
        return std::nullopt;
    }
    return std::nullopt;
}

QList<StoredRow> storedRows(Records records, QByteArrayView text)
{
    QList<StoredRow> rows;
    if (text.isEmpty())
        return rows;
    // The CR LFs inside stay part of the bytes, so no line end is marked for the reader to add.
    if (records == Records::Plan)
        return {StoredRow{std::nullopt, text.toByteArray(), false}};
    QSet<QByteArray> seen;
    qsizetype at = 0;
    while (at < text.size()) {
        // "a", CR LF, "b" gives "a" with a line end and "b" without. A text that ends in CR LF
        // gives no empty last row.
        const qsizetype end = text.indexOf("\r\n", at);
        const QByteArrayView line = text.sliced(at, (end < 0 ? text.size() : end) - at);
        StoredRow row{recordKey(records, line), line.toByteArray(), end >= 0};
        if (row.key && seen.contains(*row.key))
            row.key.reset();
        else if (row.key)
            seen.insert(*row.key);
        rows.append(std::move(row));
        at = end < 0 ? text.size() : end + 2;
    }
    return rows;
}

} // namespace store::server
