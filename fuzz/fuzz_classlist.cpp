// The class-list reader of every program: the key search, the body, the
// names, gradebook's list and its pupil list, the class check of monitor
// and the names column of the class report.
// Input: year NUL class NUL pupil count (one byte) NUL spisok.txt
#include "fuzz/fuzzinput.h"

#include "gradebook/sheetrecord.h"
#include "monitor/class_report/classreport.h"
#include "monitor/startup.h"
#include "store/books.h"
#include "store/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QString year = input.text();
    const QString classText = input.text();
    const int pupilCount = input.number();
    const QByteArrayView classLists = input.rest();

    const QString code = store::classCode(classText);
    const qsizetype bar = store::findClassKey(classLists, year, code);
    const auto body = store::findClassListBody(classLists, year, code);
    FUZZ_CHECK((bar >= 0) == body.has_value());
    if (body) {
        FUZZ_CHECK(classLists[bar] == '|' && isInside(*body, classLists));
        FUZZ_CHECK(!body->contains('|'));
        const QStringList names = store::classListNames(*body);
        FUZZ_CHECK(names.size() <= body->count(','));
        FUZZ_CHECK(store::classListNames(*body, pupilCount) == names.mid(0, pupilCount));
    }

    // gradebook's list: the same record, with one sheet entry per comma and
    // at most one line of the pupil list per name.
    if (const auto schoolClass = store::SchoolClass::fromCode(code)) {
        const auto list = store::ClassListBook(classLists.toByteArray()).find(year, *schoolClass);
        FUZZ_CHECK(list.has_value() == body.has_value());
        if (list) {
            FUZZ_CHECK(store::sheetEntryCount(*list) == body->count(','));
            const QString caption = gradebook::pupilListText(*list);
            FUZZ_CHECK(caption.count(u'\r') <= list->names.size() && (caption.isEmpty() || caption.endsWith(u'\r')));
        }
    }

    // The books know only the classes 5 to 11, by a text of one or two digits.
    const auto schoolClass = store::SchoolClass::fromText(classText);
    const bool listed = body && schoolClass;
    const store::ClassListBook book(classLists.toByteArray());
    const monitor::ClassCheck check = monitor::checkClassList(book, year, classText);
    FUZZ_CHECK(check.found == listed);

    const auto list = schoolClass ? book.find(year, *schoolClass) : std::nullopt;
    FUZZ_CHECK(list.has_value() == listed);
    if (list)
        FUZZ_CHECK(monitor::classreport::pupilNames(*list, pupilCount).size() == pupilCount);
    return 0;
}
