/*
 * Finds the key of a single line for each keyed kind of records, and checks at compile time that
 * the kinds' table can be indexed by Records. lineKey picks the function from the table.
 */
#include "store/recordkinds.h"

#include "store/records.h"

namespace store {

// recordKind() indexes the table by Records.
static_assert([] {
    for (std::size_t i = 0; i < kRecordKindCount; ++i) {
        if (std::size_t(kRecordKinds[i].records) != i)
            return false;
    }
    return true;
}());

std::optional<QByteArray> classListLineKey(QByteArrayView line)
{
    // The length test comes first so that the separator's index exists.
    if (line.size() >= kClassKeyLength && line.startsWith('|') && line[1 + kYearLength] == ';')
        return line.first(kClassKeyLength).toByteArray();
    return std::nullopt;
}

std::optional<QByteArray> sheetLineKey(QByteArrayView line)
{
    std::optional<QByteArray> key;
    // The walk cannot be stopped early, so later keys are passed over.
    forEachSheetRecord(
        line,
        [&](const SheetRecordView &record) {
            if (!key && !record.key.isEmpty())
                key = record.key.toByteArray();
        },
        KeyMarking::None);
    return key;
}

std::optional<QByteArray> lineKey(Records records, QByteArrayView line)
{
    const RecordKind &kind = recordKind(records);
    // The plan has a null pointer here and gets no key.
    return kind.lineKey ? kind.lineKey(line) : std::nullopt;
}

} // namespace store
