// roster's record builder: a record it builds is read back by the class-list
// reader with exactly the names typed, and so is a list corrected in place
// with a pupil added: Исправить opens the names typed, the correction is
// accepted, and the rewrite changes no other byte of the file.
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
    if (!body)
        return 0;
    FUZZ_CHECK(store::classListNames(*body) == lines);

    if (lines.size() >= roster::kMaxPupils)
        return 0;
    const QByteArray others = *cp1251::encode(u"|2010-2011;0501Ким,|\r\n");
    const QByteArray withOthers = others + file + others;
    const qsizetype position = store::findClassKey(withOthers, record.year, record.classCode);
    if (position != others.size())
        return 0;
    const roster::RecordedList opened{record.year, record.classCode, position, *bytes};
    QStringList trimmed = lines;
    while (!trimmed.isEmpty() && trimmed.last().isEmpty())
        trimmed.removeLast();
    const QStringList added = trimmed + QStringList{QStringLiteral("Новый Ученик")};
    const roster::RosterRecord corrected =
        roster::buildRosterRecord(record.year, classText, added.join(QLatin1String("\r\n")));
    FUZZ_CHECK(corrected.built());
    FUZZ_CHECK(roster::checkListCorrection(opened, corrected).warning.isEmpty());
    const QByteArray correctedBytes = *cp1251::encode(corrected.text);
    const auto rewritten = store::replacedAt(withOthers, position, *bytes, correctedBytes);
    FUZZ_CHECK(rewritten && *rewritten == others + correctedBytes + "\r\n" + others);
    const auto correctedBody = store::findClassListBody(*rewritten, record.year, record.classCode);
    FUZZ_CHECK(correctedBody && store::classListNames(*correctedBody) == added);
    return 0;
}
