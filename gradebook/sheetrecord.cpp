/*
 * Turns the texts of the grade-sheet window into checked values and into the record of a grade
 * sheet, with no widget and no file access of its own. Selection, field texts and marks each have
 * their own test, and a failed one comes back as a value instead of an exception. The tests do not
 * call each other: the sheet builder counts and splits lines but does not look at the characters,
 * so a caller has to run the field check itself. The functions share no state.
 */
#include "gradebook/sheetrecord.h"

#include "store/codepage1251.h"
#include "store/linebreaks.h"
#include "store/records.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace gradebook {

namespace {

// A whole number in digits alone; anything else (sign, space, comma, letter)
// reads as no number, which fails the range tests.
std::optional<qint64> wholeNumber(QStringView text)
{
    // Needed because the loop below passes over an empty text without finding a fault.
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    // The digits can still exceed 64 bits; ok is then false and the text counts as no number.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QString> fieldProblem(const QString &field, QStringView text, bool barsForbidden)
{
    // The separator test comes first and is skipped for marks, so a bar in a teacher's name is
    // reported as a separator even if a character outside the code page stands before it.
    if (const QStringView separator = barsForbidden ? store::sheetFieldSeparator(text) : QStringView();
        !separator.isEmpty()) {
        return QStringLiteral("В поле «%1» стоит символ %2: он разделяет части ведомости и в поле "
                              "стоять не может.\nИсправьте поле и нажмите «Запись» ещё раз.")
            .arg(field, store::describeCharacter(separator));
    }
    const QStringView bad = cp1251::firstUnrepresentableCharacter(text);
    if (bad.isEmpty())
        return std::nullopt;
    return QStringLiteral("В поле «%1» стоит символ %2, которого нет в кодировке файлов ведомостей.\n"
                          "Исправьте поле и нажмите «Запись» ещё раз.")
        .arg(field, store::describeCharacter(bad));
}

} // namespace

QString SelectionCheck::message() const
{
    return failure == Failure::TeacherOrSubjectEmpty ? kFillFieldsMessage.toString() : QString();
}

// Stops at the first failure, so the order of the tests decides what the window clears. The fields
// filled by then stay in the result: after HalfYearQuarter the class and its code are set while
// quarter is still empty.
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
    // Precedes the range tests: with an empty subject and quarter 7 the result is
    // TeacherOrSubjectEmpty, the one failure that has a message.
    if (testTeacherAndSubject && (input.teacher.isEmpty() || input.subject.isEmpty())) {
        check.failure = Failure::TeacherOrSubjectEmpty;
        return check;
    }
    const auto quarter = wholeNumber(input.quarterText);
    // The length test refuses "02", which is 2 as a number and would pass the range.
    if (!quarter || *quarter < 1 || *quarter > 4 || input.quarterText.size() != 1) {
        check.failure = Failure::QuarterOutOfRange;
        return check;
    }
    // A class, or a number of the range written with more leading zeros.
    const auto schoolClass = store::SchoolClass::fromText(input.classText);
    const auto classNumber = schoolClass ? std::optional<qint64>(schoolClass->number()) : wholeNumber(input.classText);
    if (!classNumber || *classNumber < store::SchoolClass::kFirst || *classNumber > store::SchoolClass::kLast) {
        check.failure = Failure::ClassOutOfRange;
        return check;
    }
    // A number in range that is no class, such as "007", leaves a default SchoolClass here, so
    // passed() alone does not prove that schoolClass holds the typed class.
    check.schoolClass = schoolClass.value_or(store::SchoolClass());
    check.classCode = schoolClass ? schoolClass->code() : input.classText;
    // Class 10 with quarter 2 passes, class 10 with quarter 3 fails, class 9 with quarter 3
    // passes.
    if (*classNumber >= 10 && *quarter > 2) {
        check.failure = Failure::HalfYearQuarter;
        return check;
    }
    check.quarter = input.quarterText;
    return check;
}

QString pupilListText(const store::ClassList &list)
{
    // A list holding one empty name keeps it and gives a single CR; "А", "Б" and an empty name
    // give two lines.
    qsizetype shown = list.names.size();
    if (shown > 1 && list.names.last().isEmpty())
        --shown;
    QString text;
    for (qsizetype k = 0; k < shown; ++k)
        text += list.names[k] + u'\r';
    return text;
}

MarksFilter filterMarks(QStringView text)
{
    MarksFilter result;
    // Line breaks are unified before the filter, otherwise the CR of a CR LF pair would count as a
    // dropped character.
    for (const QChar ch : store::normalizeLineBreaks(text, u"\n")) {
        if (isMarkCharacter(ch) || ch == QLatin1Char('\n'))
            result.kept.append(ch);
        else
            result.dropped = true;
    }
    return result;
}

// Counts lines by their CR, so each line must end in one. "5 CR LF 4" gets a CR and counts 2; "5
// CR LF 4 CR LF CR LF" loses its last pair and also counts 2. Both give the lines "5" and "4".
SheetBuild buildSheetRecord(const store::SheetKey &key, const store::ClassList &list, QStringView marks)
{
    SheetBuild build;
    build.pupilCount = store::sheetEntryCount(list);

    // Blank lines after the last line are no pupil's marks: an Enter too many
    // must not cost the sheet. One line end stays, closing the last line.
    while (marks.endsWith(u"\r\n\r\n"))
        marks.chop(2);

    // Close the marks by a line end; a CR is added where there is none.
    qsizetype endLength = 2;
    build.closedMarks = marks.toString();
    // The size test guards the index. An empty box becomes a lone CR, which is one line without
    // marks, so lineCount is at least 1 and a list with no entries ends in MoreLinesThanPupils.
    if (marks.size() < 2 || marks[marks.size() - 2] != u'\r') {
        build.closedMarks.append(u'\r');
        endLength = 1;
    }
    build.lineCount = build.closedMarks.count(u'\r');
    if (build.pupilCount < build.lineCount) {
        build.outcome = SheetBuild::Outcome::MoreLinesThanPupils;
        return build;
    }
    // Lines are no more than pupils at this point, so this limit bounds both.
    if (build.pupilCount > kMaxPupils) {
        build.outcome = SheetBuild::Outcome::TooLarge;
        return build;
    }
    // endLength takes off exactly the closing CR or CR LF; left in place, a CR LF would add an
    // empty line to the split.
    build.lines = QStringView(build.closedMarks).chopped(endLength).toString().split(u"\r\n"_s);
    build.record = store::sheetRecord(key, list, build.lines);
    return build;
}

qsizetype changedLines(const QStringList &before, const QStringList &after)
{
    qsizetype changed = 0;
    // Runs to the longer list, and the size tests come before the indexing: "5", "4" against "5",
    // "3", "2" gives 2.
    for (qsizetype k = 0; k < std::max(before.size(), after.size()); ++k) {
        if (k >= before.size() || k >= after.size() || before[k] != after[k])
            ++changed;
    }
    return changed;
}

QString selectionText(const store::SheetKey &key)
{
    const int classNumber = key.schoolClass.number();
    QStringList parts{key.year};
    for (const QString &field : {key.teacher, key.subject}) {
        if (!field.isEmpty())
            parts.append(field);
    }
    parts.append(key.schoolClass.text() + QStringLiteral(" класс"));
    parts.append(store::periodText(key.quarter, classNumber));
    return parts.join(QStringLiteral(", "));
}

// Reports one problem at a time, in the order teacher, subject, marks.
std::optional<QString> checkRecordFields(QStringView teacher, QStringView subject, QStringView marks)
{
    if (auto problem = fieldProblem(QStringLiteral("Учитель"), teacher, true))
        return problem;
    if (auto problem = fieldProblem(QStringLiteral("Предмет"), subject, true))
        return problem;
    return fieldProblem(QStringLiteral("Оценки"), marks, false);
}

} // namespace gradebook
