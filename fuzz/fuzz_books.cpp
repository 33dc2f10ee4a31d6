// The books against the finders they replace: whatever the bytes, a sheet
// read by key or as the walk met it, the marks gradebook shows for it and
// every class list of a year and class met read as before.
// Input: spisok.txt NUL uhet.txt
#include "fuzz/fuzzinput.h"

#include "store/books.h"
#include "store/records.h"
#include "tests/support/bookoracle.h"

#include <QSet>
#include <QStringList>

namespace {

// Every year the class lists' keys spell: nine characters after a bar and
// before a semicolon.
void addListYears(QByteArrayView lists, QSet<QString> &years)
{
    for (qsizetype bar = lists.indexOf('|'); bar >= 0; bar = lists.indexOf('|', bar + 1)) {
        const qsizetype mark = bar + 1 + store::kYearLength;
        if (mark < lists.size() && lists[mark] == ';')
            years.insert(cp1251::decode(lists.sliced(bar + 1, store::kYearLength)));
    }
}

void check(const QString &difference)
{
    if (!difference.isEmpty())
        std::fprintf(stderr, "%s\n", difference.toUtf8().constData());
    FUZZ_CHECK(difference.isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QByteArrayView listsText = input.bytes();
    const QByteArrayView bookText = input.rest();
    const store::ClassListBook lists(listsText.toByteArray());
    const store::GradeBook book(bookText.toByteArray());

    QSet<QString> keys;
    QSet<QString> years;
    addListYears(listsText, years);
    book.forEachRecord([&](const store::SheetRecordView &record) {
        check(bookoracle::recordDifference(bookText, book, record));
        const std::optional<store::SheetKey> found = bookoracle::keyOf(record);
        if (!found)
            return;
        const store::SheetKey &key = *found;
        years.insert(key.year);
        if (keys.contains(key.text()))
            return;
        keys.insert(key.text());
        check(bookoracle::keyDifference(bookText, book, key));
        if (const auto sheet = book.sheet(key))
            check(bookoracle::typedMarksDifference(bookText, *sheet, listsText, lists));
    });
    for (const QString &year : std::as_const(years)) {
        for (int number = store::SchoolClass::kFirst; number <= store::SchoolClass::kLast; ++number)
            check(bookoracle::listDifference(listsText, lists, year, *store::SchoolClass::ofNumber(number)));
    }
    return 0;
}
