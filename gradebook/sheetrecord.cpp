/*
 * Turns the texts of a grade sheet into one record and reads such a record back. checkSelection
 * tests the boxes and yields a class code and quarter, and the record functions work from a key
 * that carries the same two. The class-list body supplies the pupils: its commas give their number
 * and pupilCodes their codes. buildSheetRecord writes those codes into the entries and
 * recordedMarks strips them off again, so both must keep the same entry layout. Nothing is kept
 * between calls, and a failure comes back as an outcome or an empty optional.
 */
#include "gradebook/sheetrecord.h"

#include "store/codepage1251.h"
#include "store/linebreaks.h"
#include "store/records.h"

#include <QByteArray>

#include <algorithm>

namespace gradebook {

namespace {

// A whole number in digits alone; anything else (sign, space, comma, letter)
// reads as no number, which fails the range tests.
std::optional<qint64> wholeNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
    }
    // Digits alone can still be too many for 64 bits; ok is then false and the text counts as no
    // number.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Returns the warning for the first offending character, or nothing when the text can go into a
// record. Separators are tested before the encoding, so a field with both faults is reported for
// its bar or backslash.
std::optional<QString> fieldProblem(const QString &field, QStringView text, bool barsForbidden)
{
    if (barsForbidden) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('|') || text[i] == QLatin1Char('\\')) {
                return QStringLiteral("В поле «%1» стоит символ %2: он разделяет части ведомости и в поле "
                                      "стоять не может.\nИсправьте поле и нажмите «Запись» ещё раз.")
                    .arg(field, store::describeCharacter(text.sliced(i, 1)));
            }
        }
    }
    const QStringView bad = cp1251::firstUnrepresentableCharacter(text);
    if (bad.isEmpty())
        return std::nullopt;
    return QStringLiteral("В поле «%1» стоит символ %2, которого нет в кодировке файлов ведомостей.\n"
                          "Исправьте поле и нажмите «Запись» ещё раз.")
        .arg(field, store::describeCharacter(bad));
}

} // namespace

// Only the missing teacher or subject has a text; the other failures give an empty string, and the
// clears... methods tell what to empty for them.
QString SelectionCheck::message() const
{
    return failure == Failure::TeacherOrSubjectEmpty ? kFillFieldsMessage.toString() : QString();
}

// Stops at the first failure, so the order of the tests decides which one is reported. Both boxes
// are tested for being empty before either is tested for its range.
SelectionCheck checkSelection(const SelectionInput &input, bool testTeacherAndSubject)
{
    using Failure = SelectionCheck::Failure;
    SelectionCheck check;
    if (input.classText.isEmpty()) {
        check.failure = Failure::ClassEmpty;
        return check;
    }
    if (input.quarterText.isEmpty()) {
        check.failure = Failure::QuarterEmpty;
        return check;
    }
    if (testTeacherAndSubject && (input.teacher.isEmpty() || input.subject.isEmpty())) {
        check.failure = Failure::TeacherOrSubjectEmpty;
        return check;
    }
    const auto quarter = wholeNumber(input.quarterText);
    // The length test refuses leading zeros: "02" reads as 2 and is in range, but it is two
    // characters long and fails.
    if (!quarter || *quarter < 1 || *quarter > 4 || input.quarterText.size() != 1) {
        check.failure = Failure::QuarterOutOfRange;
        return check;
    }
    const auto classNumber = wholeNumber(input.classText);
    if (!classNumber || *classNumber < 5 || *classNumber > 11) {
        check.failure = Failure::ClassOutOfRange;
        return check;
    }
    // Set before the half-year test, so a HalfYearQuarter failure still carries the class code
    // while its quarter stays empty.
    check.classCode = store::classCode(input.classText);
    // Classes 10 and 11 have two periods, so 10 with 2 passes and 10 with 3 fails.
    if (*classNumber >= 10 && *quarter > 2) {
        check.failure = Failure::HalfYearQuarter;
        return check;
    }
    check.quarter = input.quarterText;
    return check;
}

std::optional<QByteArrayView> findClassList(QByteArrayView classLists, QStringView year, QStringView classCode)
{
    return store::findClassListBody(classLists, year, classCode);
}

// Copies bytes and decodes once at the end. With a comma at index 20 and four-character codes, the
// next name starts at 25. After a closing comma that position lies past the end and the loop
// stops; a body too short to hold a name gives an empty text.
QString pupilNamesText(QByteArrayView body)
{
    QByteArray names;
    qsizetype pos = store::kFirstNameIndex;
    while (pos < body.size()) {
        const qsizetype comma = body.indexOf(',', pos);
        if (comma < 0) {
            names.append(body.sliced(pos));
            break;
        }
        names.append(body.sliced(pos, comma - pos));
        names.append('\r');
        pos = comma + 1 + store::kPupilCodeLength;
    }
    return cp1251::decode(names);
}

MarksFilter filterMarks(QStringView text)
{
    MarksFilter result;
    // Line breaks are brought to LF first, so a CR from CR LF text is not counted as a dropped
    // character.
    for (const QChar ch : store::normalizeLineBreaks(text, u"\n")) {
        if (isMarkCharacter(ch) || ch == QLatin1Char('\n'))
            result.kept.append(ch);
        else
            result.dropped = true;
    }
    return result;
}

QStringList pupilCodes(QByteArrayView body, QStringView classCode)
{
    QStringList codes;
    const auto code = cp1251::encode(classCode);
    // The length test makes the read at kYearLength below valid. A class code that cannot be
    // encoded matches nothing, so the list is empty.
    if (!code || body.size() < store::kYearLength + 1)
        return codes;
    // The first code follows the year mark, right after the year.
    auto takeCodeAfter = [&](qsizetype mark) {
        // A comma that the class code does not follow adds nothing, so there can be fewer codes
        // than commas. The min keeps a code cut off by the end of the body within bounds.
        if (body.sliced(mark + 1).startsWith(*code))
            codes.append(
                cp1251::decode(body.sliced(mark + 1, std::min(store::kPupilCodeLength, body.size() - mark - 1))));
    };
    if (body[store::kYearLength] == ';')
        takeCodeAfter(store::kYearLength);
    for (qsizetype comma = body.indexOf(',', store::kYearLength + 1); comma >= 0; comma = body.indexOf(',', comma + 1))
        takeCodeAfter(comma);
    return codes;
}

// Counts lines and pupils first and fills the record only when both limits hold; on a refusal the
// record stays empty, but the counts and closedMarks are set.
SheetBuild buildSheetRecord(const store::SheetKey &key, QByteArrayView body, QStringView marks)
{
    SheetBuild build;
    build.pupilCount = body.count(',');

    // Blank lines after the last line are no pupil's marks: an Enter too many
    // must not cost the sheet. One line end stays, closing the last line.
    while (marks.endsWith(u"\r\n\r\n"))
        marks.chop(2);

    // Close the marks by a line end; a CR is added where there is none.
    qsizetype endLength = 2;
    // "5", CR LF, "4" gets a CR and endLength 1; with a closing CR LF it stays as it is and
    // endLength is 2. Both count two lines and split into "5" and "4". An empty box becomes a
    // single CR and counts as one line.
    build.closedMarks = marks.toString();
    if (marks.size() < 2 || marks[marks.size() - 2] != QLatin1Char('\r')) {
        build.closedMarks.append(QLatin1Char('\r'));
        endLength = 1;
    }
    build.lineCount = build.closedMarks.count(QLatin1Char('\r'));
    if (build.pupilCount < build.lineCount) {
        build.outcome = SheetBuild::Outcome::MoreLinesThanPupils;
        return build;
    }
    // The lines are known not to outnumber the pupils here, so this one test limits both.
    if (build.pupilCount > kMaxPupils) {
        build.outcome = SheetBuild::Outcome::TooLarge;
        return build;
    }

    const QStringList codes = pupilCodes(body, key.classCode);
    const QStringList lines = QStringView(build.closedMarks).chopped(endLength).toString().split(QLatin1String("\r\n"));
    QString entries;
    // Each entry is quarter, backslash, pupil code, marks: quarter 2, code 0701 and marks 545 give
    // 2\0701545. CR goes between entries, and the one before the end word closes the last.
    for (qsizetype k = 0; k < build.pupilCount; ++k) {
        if (k > 0)
            entries.append(QLatin1Char('\r'));
        entries.append(key.quarter);
        entries.append(QLatin1Char('\\'));
        if (k < codes.size())
            entries.append(codes[k]);
        if (k < lines.size())
            entries.append(lines[k]);
    }
    build.record = key.year + QLatin1Char('|') + key.teacher + QLatin1Char('|') + key.subject + QLatin1Char('|')
        + entries + QLatin1Char('\r') + store::kEndWord.toString() + QLatin1Char('|');
    return build;
}

bool isSheetOnRecord(QByteArrayView gradeBookText, const store::SheetKey &key)
{
    return store::findKey(gradeBookText, key.text()) >= 0;
}

// Looks at the first occurrence of the key only; a damaged first record is reported and no later
// one is tried.
SheetLookup findRecordedSheet(QByteArrayView book, const store::SheetKey &key)
{
    SheetLookup lookup;
    const qsizetype position = store::findKey(book, key.text());
    if (position < 0)
        return lookup;
    // Set ahead of the checks, so each early return from here on reports a key that stands there
    // without a whole record.
    lookup.outcome = SheetLookup::Outcome::Unreadable;
    const qsizetype bar = book.indexOf('|', position + key.headerLength());
    if (bar < 0)
        return lookup;
    const QByteArrayView record = book.sliced(position, bar + 1 - position);
    // A line feed inside means that the bar found belongs to a later line. The size test demands
    // room for the header, one entry head and the tail, so that the tail cannot overlap the
    // header.
    const QByteArray tail = '\r' + *cp1251::encode(store::kEndWord) + '|';
    if (!record.endsWith(tail) || record.contains('\n')
        || record.size() < key.headerLength() + store::kEntryHeadLength + tail.size())
        return lookup;
    lookup.outcome = SheetLookup::Outcome::Found;
    lookup.sheet = RecordedSheet{key, position, record.toByteArray()};
    return lookup;
}

// Undoes the entry layout of buildSheetRecord, matching codes by position in the class list.
std::optional<QStringList> recordedMarks(const RecordedSheet &sheet, QByteArrayView body)
{
    const qsizetype header = sheet.key.headerLength();
    const qsizetype tail = store::kSheetTailLength + 1;
    const auto head = cp1251::encode(sheet.key.quarter + QLatin1Char('\\'));
    // Without this test the length passed to sliced below could be negative.
    if (!head || sheet.record.size() < header + tail)
        return std::nullopt;
    const QList<QByteArray> entries = sheet.record.sliced(header, sheet.record.size() - header - tail).split('\r');
    const QStringList codes = pupilCodes(body, sheet.key.classCode);
    QStringList marks;
    for (qsizetype k = 0; k < entries.size(); ++k) {
        const QByteArray &entry = entries[k];
        if (!entry.startsWith(*head))
            return std::nullopt;
        QByteArrayView rest = QByteArrayView(entry).sliced(head->size());
        // A code that does not match in an earlier entry gives up the whole sheet, as its marks
        // could land on the wrong pupil. For the last entry, everything after the quarter and
        // backslash is then taken as marks.
        const auto code = k < codes.size() ? cp1251::encode(codes[k]) : std::nullopt;
        if (code && rest.startsWith(*code))
            rest = rest.sliced(code->size());
        else if (k + 1 < entries.size())
            return std::nullopt;
        marks.append(cp1251::decode(rest));
    }
    return marks;
}

qsizetype changedLines(const QStringList &before, const QStringList &after)
{
    qsizetype changed = 0;
    for (qsizetype k = 0; k < std::max(before.size(), after.size()); ++k) {
        if (k >= before.size() || k >= after.size() || before[k] != after[k])
            ++changed;
    }
    return changed;
}

QString selectionText(const store::SheetKey &key)
{
    // The conversion drops the leading zero of the code, so 07 is shown as 7.
    const int classNumber = key.classCode.toInt();
    QStringList parts{key.year};
    for (const QString &field : {key.teacher, key.subject}) {
        if (!field.isEmpty())
            parts.append(field);
    }
    parts.append(QString::number(classNumber) + QStringLiteral(" класс"));
    parts.append(store::periodText(key.quarter, classNumber));
    return parts.join(QStringLiteral(", "));
}

// Reports one problem at a time, teacher before subject before marks. The marks are tested for the
// encoding alone.
std::optional<QString> checkRecordFields(QStringView teacher, QStringView subject, QStringView marks)
{
    if (auto problem = fieldProblem(QStringLiteral("Учитель"), teacher, true))
        return problem;
    if (auto problem = fieldProblem(QStringLiteral("Предмет"), subject, true))
        return problem;
    return fieldProblem(QStringLiteral("Оценки"), marks, false);
}

} // namespace gradebook
