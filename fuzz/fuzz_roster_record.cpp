// roster's record builder: a record it builds is read back by the class-list
// reader with exactly the names typed, and so is a list corrected in place
// with a pupil added: Исправить opens the names typed, the correction is
// accepted, and the corrected record reads back among others.
// Input: year NUL class NUL the typed names
#include "fuzz/fuzzinput.h"

#include "roster/rosterrecord.h"
#include "store/books.h"
#include "store/codepage1251.h"
#include "store/folderstore.h"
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
    FUZZ_CHECK(record.schoolClass.isValid() && !record.year.contains(QLatin1Char(' ')));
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
    const auto list = store::ClassListBook(file).find(record.year, record.schoolClass);
    FUZZ_CHECK(list.has_value() == (record.year.size() == store::kYearLength));
    if (!list)
        return 0;
    FUZZ_CHECK(list->whole && list->names == lines);

    if (lines.size() >= roster::kMaxPupils)
        return 0;
    const QByteArray others = *cp1251::encode(u"|2010-2011;0501Ким,|\r\n");
    const auto opened = store::ClassListBook(others + file + others).find(record.year, record.schoolClass);
    FUZZ_CHECK(opened && opened->names == list->names);
    QStringList trimmed = lines;
    while (!trimmed.isEmpty() && trimmed.last().isEmpty())
        trimmed.removeLast();
    const QStringList added = trimmed + QStringList{QStringLiteral("Новый Ученик")};
    const roster::RosterRecord corrected =
        roster::buildRosterRecord(record.year, classText, added.join(QLatin1String("\r\n")));
    FUZZ_CHECK(corrected.built());
    const store::FolderStore folder(QStringLiteral("."));
    FUZZ_CHECK(roster::checkListCorrection(folder, *opened, corrected).warning.isEmpty());
    const QByteArray rewritten = others + *cp1251::encode(corrected.text) + "\r\n" + others;
    const auto again = store::ClassListBook(rewritten).find(record.year, record.schoolClass);
    FUZZ_CHECK(again && again->whole && again->names == added);
    return 0;
}
