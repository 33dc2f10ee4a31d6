// gradebook's record builder: the selection tests, the field tests, the
// pupil list, and the grade-sheet record over a class list; a
// record built from typed marks gives both reports exactly those marks back,
// and so does a record corrected in place: Исправить reads the marks back as
// typed, and the rewrite changes no other byte of the grade book.
// Input: year NUL teacher NUL subject NUL class NUL quarter NUL marks box NUL
//        spisok.txt
#include "fuzz/fuzzinput.h"

#include "gradebook/sheetrecord.h"
#include "store/books.h"
#include "store/codepage1251.h"
#include "store/linebreaks.h"
#include "store/records.h"
#include "store/sheetwalks.h"

#include <algorithm>

namespace {

// The lines of a marks box that the key filter let through, as the class
// report reads them back: line k for pupil k, empty past the last line.
QList<QByteArray> expectedLines(const QString &marks, qsizetype pupils)
{
    QString closed = marks;
    if (!closed.endsWith(QLatin1String("\r\n")))
        closed.append(QLatin1String("\r\n"));
    QStringList lines = closed.chopped(2).split(QLatin1String("\r\n"));
    QList<QByteArray> expected;
    for (qsizetype k = 0; k < pupils; ++k)
        expected.append(k < lines.size() ? lines[k].toLatin1() : QByteArray());
    return expected;
}

// The pupil codes of a class-list body by the layout: the four characters
// after the year mark or a comma that the class code follows.
QList<QByteArrayView> pupilCodes(QByteArrayView body, QByteArrayView classCode)
{
    QList<QByteArrayView> codes;
    for (qsizetype mark = store::kYearLength; mark < body.size(); ++mark) {
        const bool opens = mark == store::kYearLength ? body[mark] == ';' : body[mark] == ',';
        if (opens && body.sliced(mark + 1).startsWith(classCode))
            codes.append(body.sliced(mark + 1).first(std::min(store::kPupilCodeLength, body.size() - mark - 1)));
    }
    return codes;
}

} // namespace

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
    const QString marks = store::normalizeLineBreaks(typed);
    const QString filtered = store::normalizeLineBreaks(filterMarks(typed).kept);
    FUZZ_CHECK(store::normalizeLineBreaks(store::normalizeLineBreaks(marks, u"\n")) == marks);

    const SelectionInput selection{classText, quarterText, teacher, subject};
    checkSelection(selection, true);
    const SelectionCheck check = checkSelection(selection, false);
    const auto fieldProblem = checkRecordFields(teacher, subject, marks);
    if (check.schoolClass.isValid())
        FUZZ_CHECK(check.classCode == check.schoolClass.code());
    const auto schoolClass =
        check.schoolClass.isValid() ? std::optional(check.schoolClass) : store::SchoolClass::fromText(classText);
    if (!schoolClass)
        return 0;
    const auto list = store::ClassListBook(classLists.toByteArray()).find(year, *schoolClass);
    if (!list)
        return 0;
    pupilListText(*list);
    const QString code = schoolClass->code();
    const auto body = store::findClassListBody(classLists, year, code);
    FUZZ_CHECK(body && store::sheetEntryCount(*list) == body->count(','));
    const QList<QByteArrayView> codes = pupilCodes(*body, code.toLatin1());

    const store::SheetKey key{year, teacher, subject, check.passed() ? check.quarter : quarterText, *schoolClass};
    for (const bool typedByKeys : {false, true}) {
        const QString &box = typedByKeys ? filtered : marks;
        const SheetBuild build = buildSheetRecord(key, *list, box);
        if (build.outcome != SheetBuild::Outcome::Built)
            continue;
        FUZZ_CHECK(build.pupilCount <= kMaxPupils && build.lineCount <= build.pupilCount);
        FUZZ_CHECK(build.lines.size() == build.lineCount);
        FUZZ_CHECK(build.record.key == key.text() && build.record.text.endsWith(QStringLiteral("\rокончание|")));
        // A record of a passed selection and accepted fields is stored as
        // it is and found again by its key.
        if (!check.passed() || fieldProblem || cp1251::firstUnrepresentable(year) >= 0)
            continue;
        const auto bytes = cp1251::encode(build.record.text);
        FUZZ_CHECK(bytes.has_value());
        const QByteArray book = *bytes + "\r\n";
        if (build.pupilCount > 0) {
            const store::GradeBook gradeBook(book);
            const auto sheet = gradeBook.sheet(key);
            FUZZ_CHECK(gradeBook.contains(key) && sheet && bytes->startsWith(*cp1251::encode(key.text())));
            FUZZ_CHECK(box.contains(u'|') || store::holdsRecord(*sheet, build.record));
        }

        // Typed marks over a class list that gives every pupil a code of four
        // plain characters: both reports read back what was typed.
        const auto plainCode = [](QByteArrayView pupilCode) {
            return pupilCode.size() == store::kPupilCodeLength && !pupilCode.contains('\\')
                && !pupilCode.contains('\r');
        };
        const bool plainYear = year.size() == store::kYearLength && !year.contains(QLatin1Char('|'))
            && !year.contains(QLatin1Char('\\')) && !year.contains(QLatin1Char('\r'));
        if (!typedByKeys || !plainYear || build.pupilCount == 0 || codes.size() != build.pupilCount
            || !std::all_of(codes.cbegin(), codes.cend(), plainCode))
            continue;
        const store::GradeBook gradeBook(book);
        const auto sheet = gradeBook.sheet(key);
        FUZZ_CHECK(sheet && sheet->pupilCount() == build.pupilCount);
        const QList<QByteArray> expected = expectedLines(box, build.pupilCount);
        FUZZ_CHECK(sheet->marks == expected);
        // A line end in a name ends the record where the teacher report reads it.
        const auto gathered = store::teacherSheets(gradeBook, teacher, subject);
        if (!bytes->contains("\r\n"))
            FUZZ_CHECK(gathered.marks.value(year) == expected.join());

        // Corrected: the marks read back, their lines in reverse order recorded
        // over the sheet in a grade book with other bytes after it.
        if (bytes->contains('\n'))
            continue;
        const QByteArray withOthers = book + classLists.toByteArray();
        const auto found = store::GradeBook(withOthers).sheet(key);
        FUZZ_CHECK(found && found->whole && store::holdsRecord(*found, build.record));
        const auto read = store::typedMarks(*found, *list);
        FUZZ_CHECK(read && read->size() == build.pupilCount);
        for (qsizetype k = 0; k < read->size(); ++k)
            FUZZ_CHECK(read->at(k).toLatin1() == expected[k]);
        QStringList reversed = *read;
        std::reverse(reversed.begin(), reversed.end());
        const SheetBuild correction = buildSheetRecord(key, *list, reversed.join(QLatin1String("\r\n")));
        FUZZ_CHECK(correction.outcome == SheetBuild::Outcome::Built);
        const QByteArray corrected = *cp1251::encode(correction.record.text);
        const auto rewritten = store::replacedAt(withOthers, 0, *bytes, corrected);
        FUZZ_CHECK(rewritten && *rewritten == corrected + "\r\n" + classLists.toByteArray());
        const auto again = store::GradeBook(*rewritten).sheet(key);
        FUZZ_CHECK(again && again->whole && store::holdsRecord(*again, correction.record));
        FUZZ_CHECK(store::typedMarks(*again, *list) == reversed);
    }
    return 0;
}
