#pragma once

// The finders and builders the programs used before the books, kept as they
// were, as oracles for the books' readers and builders: the class report's
// sheet search and marks lines and its class list names, the grade-sheet
// window's recorded sheet, names caption, pupil codes, marks and record,
// roster's recorded list and record. They read the files' windows-1251 bytes.
#include "store/codepage1251.h"
#include "store/linebreaks.h"
#include "store/records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <optional>

namespace oldfinders {

using namespace Qt::StringLiterals;

// The sheet key as they took it: the class as its two-character code.
struct SheetKey
{
    QString year;
    QString teacher;
    QString subject;
    QString quarter;
    QString classCode;

    QString text() const
    {
        return year + QLatin1Char('|') + teacher + QLatin1Char('|') + subject + QLatin1Char('|') + quarter
            + QLatin1Char('\\') + classCode;
    }
    qsizetype headerLength() const { return year.size() + teacher.size() + subject.size() + 3; }
    friend bool operator==(const SheetKey &, const SheetKey &) = default;
};

// ---- The searches they stood on ---------------------------------------------

inline qsizetype findBytes(QByteArrayView text, QByteArrayView key, qsizetype from = 0)
{
    if (from < 0 || from > text.size() || key.size() > text.size() - from)
        return -1;
    return text.indexOf(key, from);
}

inline qsizetype findKey(QByteArrayView text, QStringView key, qsizetype from = 0)
{
    const auto encoded = cp1251::encode(key);
    if (!encoded)
        return -1;
    return findBytes(text, *encoded, from);
}

inline QString classKey(QStringView year, QStringView classCode)
{
    return QLatin1Char('|') + year.toString() + QLatin1Char(';') + classCode.toString();
}

inline qsizetype findClassKey(QByteArrayView text, QStringView year, QStringView code)
{
    const QString key = classKey(year, code);
    if (key.size() != store::kClassKeyLength)
        return -1;
    return findKey(text, key);
}

inline std::optional<QByteArrayView> findClassListBody(QByteArrayView text, QStringView year, QStringView code)
{
    const qsizetype bar = findClassKey(text, year, code);
    if (bar < 0)
        return std::nullopt;
    const qsizetype start = bar + 1;
    qsizetype end = text.indexOf('|', start);
    if (end < 0)
        end = text.size();
    return text.sliced(start, end - start);
}

inline QStringList classListNames(QByteArrayView body, qsizetype maxNames = -1)
{
    QStringList names;
    qsizetype pos = store::kFirstNameIndex;
    while (pos < body.size() && (maxNames < 0 || names.size() < maxNames)) {
        const qsizetype comma = body.indexOf(',', pos);
        if (comma < 0)
            break;
        names.append(cp1251::decode(body.sliced(pos, comma - pos)));
        // Skip the next pupil's code; an entry without one (a lone comma) is
        // still an entry, with an empty name.
        const qsizetype codeEnd = std::min(comma + 1 + store::kPupilCodeLength, body.size());
        const qsizetype next = body.sliced(comma + 1, codeEnd - comma - 1).indexOf(',');
        pos = next < 0 ? codeEnd : comma + 1 + next;
    }
    return names;
}

// ---- The class report -------------------------------------------------------

struct SheetBody
{
    qsizetype pupilCount = 0; // entries of the sheet, at least 1
    QByteArrayView body;      // from the first entry to the CR after the last entry's marks
};

// The first sheet whose record starts with the key, or nothing. A record cut
// before the line end of its last entry is not found.
inline std::optional<SheetBody> findSheet(QByteArrayView gradeBook, const SheetKey &key)
{
    // Only a one-character quarter and a two-character class code make a key
    // of the length compared.
    const QString keyText = key.text();
    const qsizetype header = key.headerLength();
    if (keyText.size() != header + 4)
        return std::nullopt;
    const auto encoded = cp1251::encode(keyText);
    if (!encoded)
        return std::nullopt;
    const qsizetype keyPos = findBytes(gradeBook, *encoded);
    if (keyPos < 0)
        return std::nullopt;
    const qsizetype quarterPos = keyPos + header;
    const qsizetype entryPos = findBytes(gradeBook, QByteArrayView(*encoded).sliced(header), quarterPos);
    if (entryPos < 0)
        return std::nullopt;

    // One backslash per entry up to the bar after the end word.
    qsizetype bar = gradeBook.indexOf('|', quarterPos);
    if (bar < 0)
        bar = gradeBook.size();
    const QByteArrayView record = gradeBook.sliced(quarterPos, bar - quarterPos);
    const qsizetype pupilCount = std::count(record.begin(), record.end(), '\\');
    if (pupilCount == 0)
        return std::nullopt;

    qsizetype lastEntry = entryPos - 1;
    for (qsizetype i = 0; i < pupilCount; ++i) {
        lastEntry = gradeBook.indexOf('\\', lastEntry + 1);
        if (lastEntry < 0)
            return std::nullopt;
    }
    // The CR that ends the last entry's marks, looked for from one past where
    // they may begin; an entry without marks takes the record's line end.
    const qsizetype from = lastEntry + store::kEntryHeadLength;
    const qsizetype lineEnd = from < gradeBook.size() ? gradeBook.indexOf('\r', from) : -1;
    if (lineEnd < 0)
        return std::nullopt;
    return SheetBody{pupilCount, gradeBook.sliced(entryPos, lineEnd + 1 - entryPos)};
}

// The marks of the first `pupilCount` entries of a sheet body, in sheet
// order; an entry without marks gives an empty line.
inline QList<QByteArray> splitMarksLines(QByteArrayView body, QStringView quarter, QStringView classCode,
                                         qsizetype pupilCount)
{
    QList<QByteArray> lines;
    const auto entryKey = cp1251::encode(quarter.toString() + QLatin1Char('\\') + classCode.toString());
    if (!entryKey || quarter.size() != 1)
        return lines;
    const char quarterByte = entryKey->at(0);

    // The marks of all entries, each entry's marks ended by the CR before the
    // next entry. The CR that closes the body is never taken.
    QByteArray marks;
    marks.reserve(body.size());
    const qsizetype limit = body.size() - 1;
    qsizetype j = 0;
    qsizetype backslash = body.indexOf('\\', 1);
    while (j < limit) {
        // Every entry head holds a backslash as its second character.
        while (backslash >= 0 && backslash - 1 < j)
            backslash = body.indexOf('\\', backslash + 1);
        const qsizetype head = backslash < 0 ? -1 : backslash - 1;
        if (head < 0 || head >= limit) {
            marks.append(body.sliced(j, limit - j));
            break;
        }
        marks.append(body.sliced(j, head - j));
        if (body.sliced(head).startsWith(*entryKey)) {
            j = head + store::kEntryHeadLength;
            if (j < body.size())
                marks.append(body[j]);
            ++j;
        } else if (body[head] == quarterByte && (head == 0 || body[head - 1] == '\r')) {
            // An entry without pupil code: its marks follow the backslash.
            j = head + 2;
        } else {
            marks.append(body.sliced(head, 2));
            j = head + 2;
        }
        backslash = body.indexOf('\\', backslash + 1);
    }

    // One line per entry. When no CR is left, every further line is the rest.
    lines.reserve(pupilCount);
    qsizetype cursor = 0;
    QByteArray rest;
    bool restTaken = false;
    for (qsizetype i = 0; i < pupilCount; ++i) {
        const qsizetype cr = marks.indexOf('\r', cursor);
        if (cr >= 0) {
            lines.append(marks.mid(cursor, cr - cursor));
            cursor = cr + 1;
        } else {
            if (!restTaken) {
                rest = marks.mid(cursor);
                restTaken = true;
            }
            lines.append(rest); // shared, not copied
        }
    }
    return lines;
}

// The names of the first class list of the year and class, exactly
// `pupilCount` of them, the missing names of a shorter list empty. Nothing
// when no class list has the class key.
inline std::optional<QStringList> readPupilNames(QByteArrayView classLists, QStringView year, QStringView classCode,
                                                 qsizetype pupilCount)
{
    const qsizetype bar = findClassKey(classLists, year, classCode);
    if (bar < 0)
        return std::nullopt;

    // The record up to its closing bar; one without a bar ends at its line
    // end, since no name holds a line break.
    const auto tail = classLists.sliced(bar + 1);
    const auto isEnd = [](char ch) { return ch == '|' || ch == '\r' || ch == '\n'; };
    const auto stop = std::find_if(tail.begin(), tail.end(), isEnd);
    QStringList names = classListNames(tail.first(stop - tail.begin()), pupilCount);
    // A shorter list leaves the rows of the missing names empty.
    while (names.size() < pupilCount)
        names.append(QString());
    return names;
}

// ---- The grade-sheet window -------------------------------------------------

// The pupil list's caption: the names of the body from its 15th character,
// each followed by CR. A comma ends a name and the four characters after it
// (the next pupil's code) are skipped.
inline QString pupilNamesText(QByteArrayView body)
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

// Pupil codes of a class-list body in list order: the one after the year
// mark, then the one after every comma that the class code follows.
inline QStringList pupilCodes(QByteArrayView body, QStringView classCode)
{
    QStringList codes;
    const auto code = cp1251::encode(classCode);
    if (!code || body.size() < store::kYearLength + 1)
        return codes;
    // The first code follows the year mark, right after the year.
    auto takeCodeAfter = [&](qsizetype mark) {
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

inline constexpr int kMaxSheetPupils = 100;

struct SheetBuild
{
    enum class Outcome {
        Built,
        MoreLinesThanPupils,
        TooLarge, // more than kMaxSheetPupils pupils or lines
    };

    Outcome outcome = Outcome::Built;
    QString record;      // year|teacher|subject|entries CR окончание|, without the line end
    QString closedMarks; // the marks box closed by a line end: a CR added when it had none
    qsizetype pupilCount = 0;
    qsizetype lineCount = 0;
};

// Line k of the marks box becomes the marks of pupil k; pupils after the
// last line get entries without marks. Blank lines at the end of the box
// are dropped.
inline SheetBuild buildSheetRecord(const SheetKey &key, QByteArrayView body, QStringView marks)
{
    SheetBuild build;
    build.pupilCount = body.count(',');

    while (marks.endsWith(u"\r\n\r\n"))
        marks.chop(2);

    qsizetype endLength = 2;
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
    if (build.pupilCount > kMaxSheetPupils) {
        build.outcome = SheetBuild::Outcome::TooLarge;
        return build;
    }

    const QStringList codes = pupilCodes(body, key.classCode);
    const QStringList lines = QStringView(build.closedMarks).chopped(endLength).toString().split(QLatin1String("\r\n"));
    QString entries;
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

struct RecordedSheet
{
    SheetKey key;
    qsizetype position = -1; // 0-based index of the record's first character
    QByteArray record;       // from the year to the bar after the end word, without the line end
};

struct SheetLookup
{
    enum class Outcome {
        Found,
        Missing,
        Unreadable, // the key stands there, but not a whole record after it
    };
    Outcome outcome = Outcome::Missing;
    RecordedSheet sheet; // when found
};

// The first record of the key. A record is whole when the first bar after
// its header closes CR, окончание and no line feed stands before it.
inline SheetLookup findRecordedSheet(QByteArrayView book, const SheetKey &key)
{
    SheetLookup lookup;
    const qsizetype position = findKey(book, key.text());
    if (position < 0)
        return lookup;
    lookup.outcome = SheetLookup::Outcome::Unreadable;
    const qsizetype bar = book.indexOf('|', position + key.headerLength());
    if (bar < 0)
        return lookup;
    const QByteArrayView record = book.sliced(position, bar + 1 - position);
    const QByteArray tail = '\r' + *cp1251::encode(store::kEndWord) + '|';
    if (!record.endsWith(tail) || record.contains('\n')
        || record.size() < key.headerLength() + store::kEntryHeadLength + tail.size())
        return lookup;
    lookup.outcome = SheetLookup::Outcome::Found;
    lookup.sheet = RecordedSheet{key, position, record.toByteArray()};
    return lookup;
}

// The marks of each entry of a recorded sheet as typed. Entry k carries
// pupil code k of the class list (the last entry may carry none). Nothing
// when an entry does not start so.
inline std::optional<QStringList> recordedMarks(const RecordedSheet &sheet, QByteArrayView body)
{
    const qsizetype header = sheet.key.headerLength();
    const qsizetype tail = store::kSheetTailLength + 1;
    const auto head = cp1251::encode(sheet.key.quarter + QLatin1Char('\\'));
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
        const auto code = k < codes.size() ? cp1251::encode(codes[k]) : std::nullopt;
        if (code && rest.startsWith(*code))
            rest = rest.sliced(code->size());
        else if (k + 1 < entries.size())
            return std::nullopt;
        marks.append(cp1251::decode(rest));
    }
    return marks;
}

// ---- Roster -----------------------------------------------------------------

struct RecordedList
{
    QString year;
    QString classCode;
    qsizetype position = -1; // 0-based index of its opening bar
    QByteArray record;       // from the opening bar to the closing one; empty when not whole
    friend bool operator==(const RecordedList &, const RecordedList &) = default;
};

// The first record of the year and class, when it is whole.
inline std::optional<RecordedList> findRecordedList(QByteArrayView text, const QString &year, const QString &classCode)
{
    const qsizetype bar = findClassKey(text, year, classCode);
    if (bar < 0)
        return std::nullopt;
    const qsizetype end = text.indexOf('|', bar + 1);
    if (end < 0)
        return RecordedList{year, classCode, bar, {}};
    const QByteArrayView record = text.sliced(bar, end + 1 - bar);
    if (record.contains('\r') || record.contains('\n'))
        return RecordedList{year, classCode, bar, {}};
    return RecordedList{year, classCode, bar, record.toByteArray()};
}

// Roster's record of the names typed one per line, without its checks: the
// class key, each name after its pupil code and followed by a comma, "|".
// `classCode` is two characters, `year` nine; no name holds "," or "|".
inline QString buildRosterRecord(QStringView year, QStringView classCode, QStringView typedNames)
{
    QString names = store::normalizeLineBreaks(typedNames);
    while (names.endsWith(QLatin1String("\r\n")))
        names.chop(2);
    if (names.size() < 2)
        return {};
    // A text that does not end with a line break gets a lone CR.
    if (names.at(names.size() - 2) != QLatin1Char('\r'))
        names += QLatin1Char('\r');
    // Each line break becomes a comma; the LF after its CR is skipped.
    QString joined;
    joined.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i] == QLatin1Char('\r')) {
            joined += QLatin1Char(',');
            ++i;
        } else {
            joined += names[i];
        }
    }
    // The m-th comma carries the code of pupil m + 1 when a name can follow it.
    QString entries;
    entries.reserve(joined.size() * 2);
    qsizetype commas = 0;
    for (qsizetype i = 0; i < joined.size(); ++i) {
        entries += joined[i];
        if (joined[i] != QLatin1Char(','))
            continue;
        ++commas;
        if (joined.size() - i - 1 >= 2)
            entries += classCode.toString() + u"%1"_s.arg(commas + 1, 2, 10, QLatin1Char('0'));
    }
    return classKey(year, classCode) + QLatin1String("01") + entries + QLatin1Char('|');
}

} // namespace oldfinders
