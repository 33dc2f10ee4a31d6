// roster's record builder: a record it builds is read back by the class-list
// reader with exactly the names typed.
// Input: year NUL class NUL the typed names
#include "fuzz/fuzzinput.h"

#include "roster/rosterrecord.h"
#include "store/codepage1251.h"
#include "store/linebreaks.h"
#include "store/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QString year = input.text();
    const QString classText = input.text();
    const QString typed = input.restText();

    const roster::RosterRecord record = roster::buildRosterRecord(year, classText, typed);
    if (!record.built()) {
        FUZZ_CHECK(record.text.isEmpty());
        return 0;
    }
    FUZZ_CHECK(record.classCode.size() == 2 && !record.year.contains(QLatin1Char(' ')));
    const auto bytes = cp1251::encode(record.text);
    FUZZ_CHECK(bytes.has_value());
    FUZZ_CHECK(bytes->endsWith(",|"));
    // The year is written as typed (spaces taken out): only its own marks
    // and line breaks can break the record's layout.
    const bool plainYear = !record.year.contains(QLatin1Char('|')) && !record.year.contains(QLatin1Char('\r'))
        && !record.year.contains(QLatin1Char('\n'));
    if (!plainYear)
        return 0;
    FUZZ_CHECK(!bytes->contains('\r') && !bytes->contains('\n'));

    // The typed lines without the blank ones at the end.
    QString names = store::normalizeLineBreaks(typed);
    while (names.endsWith(QLatin1String("\r\n")))
        names.chop(2);
    const QStringList lines = names.split(QLatin1String("\r\n"));
    FUZZ_CHECK(lines.size() <= roster::kMaxPupils);

    const QByteArray file = *bytes + "\r\n";
    const auto body = store::findClassListBody(file, record.year, record.classCode);
    FUZZ_CHECK(body.has_value() == (record.year.size() == store::kYearLength));
    if (body)
        FUZZ_CHECK(store::classListNames(*body) == lines);
    return 0;
}
