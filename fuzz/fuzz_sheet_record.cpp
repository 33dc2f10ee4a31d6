// gradebook's record builder: the selection tests, the field tests, the
// pupil list and codes, and the grade-sheet record over a class list.
// Input: year NUL teacher NUL subject NUL class NUL quarter NUL marks box NUL
//        spisok.txt
#include "fuzzinput.h"

#include "codepage1251.h"
#include "sheetrecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QString year = input.text();
    const QString teacher = input.text();
    const QString subject = input.text();
    const QString classText = input.text();
    const QString quarterText = input.text();
    const QString typed = input.text();
    const QByteArrayView classLists = input.rest();

    using namespace gradebook;
    // The box as the widget and its paste filter leave it, and as typed.
    const QString marks = marksFromWidget(typed);
    const QString filtered = marksFromWidget(filterMarks(typed).kept);
    FUZZ_CHECK(marksToWidget(marks) == marksToWidget(marksFromWidget(marksToWidget(marks))));

    const SelectionInput selection{classText, quarterText, teacher, subject};
    checkSelection(selection, true);
    const SelectionCheck check = checkSelection(selection, false);
    const auto fieldProblem = checkRecordFields(teacher, subject, marks);
    const QString code = check.classCode.isEmpty() ? store::classCode(classText) : check.classCode;
    const auto body = findClassList(classLists, year, code);
    if (!body)
        return 0;
    pupilNamesText(*body);
    const QStringList codes = pupilCodes(*body, code);

    const store::SheetKey key{year, teacher, subject, check.passed() ? check.quarter : quarterText, code};
    for (const QString &box : {marks, filtered}) {
        const SheetBuild build = buildSheetRecord(key, *body, box);
        if (build.outcome != SheetBuild::Outcome::Built)
            continue;
        FUZZ_CHECK(build.pupilCount <= kMaxPupils && build.lineCount <= build.pupilCount);
        FUZZ_CHECK(build.record.endsWith(QStringLiteral("\rокончание|")));
        // A record of a passed selection and accepted fields is stored as
        // it is and found again by its key.
        if (!check.passed() || fieldProblem || cp1251::firstUnrepresentable(year) >= 0)
            continue;
        const auto bytes = cp1251::encode(build.record);
        FUZZ_CHECK(bytes.has_value());
        if (!codes.isEmpty() && build.pupilCount > 0)
            FUZZ_CHECK(isSheetOnRecord(*bytes, key) && bytes->startsWith(*cp1251::encode(key.text())));
    }
    return 0;
}
