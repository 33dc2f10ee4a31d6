// The class-list reader of every program: the key search, the body, the
// names, the pupil list and codes of gradebook, the class check of monitor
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

        const auto gradebookBody = gradebook::findClassList(classLists, year, code);
        FUZZ_CHECK(gradebookBody && gradebookBody->data() == body->data() && gradebookBody->size() == body->size());
        gradebook::pupilNamesText(*body);
        const QStringList codes = gradebook::pupilCodes(*body, code);
        FUZZ_CHECK(codes.size() <= body->count(',') + 1);
        for (const QString &pupilCode : codes)
            FUZZ_CHECK(pupilCode.startsWith(code));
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
