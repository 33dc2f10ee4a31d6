#include "store/books.h"

#include "store/codepage1251.h"
#include "store/handleaccess_p.h"
#include "store/schoolyears.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace store {

using detail::HandleAccess;

namespace {

// ---- Class lists ----------------------------------------------------------

// The list's record after its opening bar, without the closing one.
QByteArrayView listBody(const ClassList &list)
{
    const QByteArray &bytes = HandleAccess::bytes(list.handle);
    QByteArrayView body = QByteArrayView(bytes).sliced(std::min<qsizetype>(1, bytes.size()));
    if (body.endsWith('|'))
        body.chop(1);
    return body;
}

// Pupil codes of a class-list body in list order: the one after the year
// mark, then the one after every comma that the class code follows. A lone
// comma at the end has no code.
QList<QByteArrayView> pupilCodes(QByteArrayView body, QByteArrayView classCode)
{
    QList<QByteArrayView> codes;
    if (body.size() < kYearLength + 1)
        return codes;
    const auto takeCodeAfter = [&](qsizetype mark) {
        const QByteArrayView rest = body.sliced(mark + 1);
        if (rest.startsWith(classCode))
            codes.append(rest.first(std::min(kPupilCodeLength, rest.size())));
    };
    if (body[kYearLength] == ';')
        takeCodeAfter(kYearLength);
    for (qsizetype comma = body.indexOf(',', kYearLength + 1); comma >= 0; comma = body.indexOf(',', comma + 1))
        takeCodeAfter(comma);
    return codes;
}

// ---- Grade sheets -----------------------------------------------------------

// Where a sheet's entries stand after its key, as the reports find them.
struct SheetBody
{
    qsizetype pupilCount = 0; // entries of the sheet, at least 1
    QByteArrayView body;      // from the first entry to the CR after the last entry's marks
};

// The sheet whose record starts at `keyPos` of `book` with the key. A record
// cut before the line end of its last entry has no body.
std::optional<SheetBody> bodyAt(QByteArrayView book, qsizetype keyPos, const SheetKey &key, QByteArrayView encoded)
{
    const qsizetype header = key.headerLength();
    const qsizetype quarterPos = keyPos + header;
    const qsizetype entryPos = findBytes(book, encoded.sliced(header), quarterPos);
    if (entryPos < 0)
        return std::nullopt;

    // One backslash per entry up to the bar after the end word.
    qsizetype bar = book.indexOf('|', quarterPos);
    if (bar < 0)
        bar = book.size();
    const QByteArrayView record = book.sliced(quarterPos, bar - quarterPos);
    const qsizetype pupilCount = std::count(record.begin(), record.end(), '\\');
    if (pupilCount == 0)
        return std::nullopt;

    qsizetype lastEntry = entryPos - 1;
    for (qsizetype i = 0; i < pupilCount; ++i) {
        lastEntry = book.indexOf('\\', lastEntry + 1);
        if (lastEntry < 0)
            return std::nullopt;
    }
    // The CR that ends the last entry's marks, looked for from one past where
    // they may begin; an entry without marks takes the record's line end.
    const qsizetype from = lastEntry + kEntryHeadLength;
    const qsizetype lineEnd = from < book.size() ? book.indexOf('\r', from) : -1;
    if (lineEnd < 0)
        return std::nullopt;
    return SheetBody{pupilCount, book.sliced(entryPos, lineEnd + 1 - entryPos)};
}

// The marks of the first `pupilCount` entries of a sheet body, in sheet
// order; an entry without marks gives an empty line. Only the characters
// after an entry's pupil code (or, for an entry without one, after its
// backslash) are marks.
QList<QByteArray> marksLines(QByteArrayView body, QByteArrayView entryKey, qsizetype pupilCount)
{
    QList<QByteArray> lines;
    const char quarterByte = entryKey.at(0);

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
        if (body.sliced(head).startsWith(entryKey)) {
            j = head + kEntryHeadLength;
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

QByteArray sheetTail()
{
    return '\r' + *cp1251::encode(kEndWord) + '|';
}

// The sheet of the key standing at `keyPos` of `book`.
Sheet sheetAtPosition(QByteArrayView book, qsizetype keyPos, const SheetKey &key, QByteArrayView encoded)
{
    Sheet sheet;
    sheet.key = key;
    const qsizetype header = key.headerLength();
    // Entries are read by a one-character quarter and a two-character class
    // code; a key of another shape reads no marks, even one of that length.
    if (encoded.size() == header + 4 && key.quarter.size() == 1) {
        if (const auto body = bodyAt(book, keyPos, key, encoded))
            sheet.marks = marksLines(body->body, encoded.sliced(header), body->pupilCount);
    }
    const qsizetype bar = book.indexOf('|', keyPos + header);
    const qsizetype end = bar < 0 ? book.size() : bar + 1;
    const QByteArrayView record = book.sliced(keyPos, end - keyPos);
    const QByteArray tail = sheetTail();
    sheet.whole = bar >= 0 && record.endsWith(tail) && !record.contains('\n')
        && record.size() >= header + kEntryHeadLength + tail.size();
    sheet.handle = HandleAccess::make(keyPos, record.toByteArray());
    return sheet;
}

} // namespace

// ---- Class lists ----------------------------------------------------------

ClassListBook::ClassListBook(QByteArray text)
    : m_text(std::move(text))
{}

std::optional<ClassList> ClassListBook::find(QStringView year, SchoolClass schoolClass) const
{
    if (!schoolClass.isValid())
        return std::nullopt;
    const QByteArrayView text(m_text);
    const qsizetype bar = findClassKey(text, year, schoolClass.code());
    if (bar < 0)
        return std::nullopt;
    const qsizetype closing = text.indexOf('|', bar + 1);
    const qsizetype end = closing < 0 ? text.size() : closing + 1;
    const QByteArrayView record = text.sliced(bar, end - bar);

    ClassList list;
    list.year = year.toString();
    list.schoolClass = schoolClass;
    // The names run to the closing bar; one without a bar ends at its line
    // end, since no name holds a line break.
    const QByteArrayView body = record.sliced(1);
    const auto isEnd = [](char ch) { return ch == '|' || ch == '\r' || ch == '\n'; };
    const auto stop = std::find_if(body.begin(), body.end(), isEnd);
    list.names = classListNames(body.first(stop - body.begin()));
    list.whole = closing >= 0 && !record.contains('\r') && !record.contains('\n');
    list.handle = HandleAccess::make(bar, record.toByteArray());
    return list;
}

QStringList ClassListBook::years() const
{
    return recordYears(m_text);
}

bool ClassListBook::contains(QStringView year, SchoolClass schoolClass) const
{
    return schoolClass.isValid() && findClassKey(m_text, year, schoolClass.code()) >= 0;
}

QList<ClassList> ClassListBook::ofYear(QStringView year) const
{
    QList<ClassList> lists;
    for (int c = SchoolClass::kFirst; c <= SchoolClass::kLast; ++c) {
        if (auto list = find(year, *SchoolClass::ofNumber(c)))
            lists.append(std::move(*list));
    }
    return lists;
}

// ---- Grade sheets -----------------------------------------------------------

GradeBook::GradeBook(QByteArray text)
    : m_text(std::move(text))
{}

std::optional<Sheet> GradeBook::sheet(const SheetKey &key) const
{
    const auto encoded = cp1251::encode(key.text());
    if (!encoded || !key.schoolClass.isValid())
        return std::nullopt;
    const qsizetype keyPos = findBytes(m_text, *encoded);
    if (keyPos < 0)
        return std::nullopt;
    return sheetAtPosition(m_text, keyPos, key, *encoded);
}

QStringList GradeBook::years() const
{
    return recordYears(m_text);
}

bool GradeBook::contains(const SheetKey &key) const
{
    return key.schoolClass.isValid() && findKey(m_text, key.text()) >= 0;
}

void GradeBook::forEachRecord(const std::function<void(const SheetRecordView &)> &visit, KeyMarking marking) const
{
    forEachSheetRecord(m_text, visit, marking);
}

std::optional<Sheet> GradeBook::sheetAt(const SheetRecordView &record) const
{
    // A record of no class of the school is no sheet.
    const auto schoolClass = SchoolClass::fromCode(cp1251::decode(record.classCode));
    if (record.key.isEmpty() || !schoolClass)
        return std::nullopt;
    const SheetKey key{cp1251::decode(record.year), cp1251::decode(record.teacher), cp1251::decode(record.subject),
                       cp1251::decode(record.quarter), *schoolClass};
    // With its line end, which ends an empty last entry as in the book.
    const QByteArrayView text(m_text);
    const qsizetype end = std::min(record.position + record.record.size() + 2, text.size());
    Sheet sheet = sheetAtPosition(text.sliced(record.position, end - record.position), 0, key, record.key);
    sheet.handle = HandleAccess::make(record.position, HandleAccess::bytes(sheet.handle));
    return sheet;
}

std::optional<QStringList> typedMarks(const Sheet &sheet, const ClassList &list)
{
    const QByteArray &record = HandleAccess::bytes(sheet.handle);
    const qsizetype header = sheet.key.headerLength();
    const qsizetype tail = kSheetTailLength + 1;
    const auto head = cp1251::encode(sheet.key.quarter + u'\\');
    const auto classCode = cp1251::encode(sheet.key.schoolClass.code());
    if (!head || !classCode || record.size() < header + tail)
        return std::nullopt;
    const QList<QByteArray> entries = record.sliced(header, record.size() - header - tail).split('\r');
    const QList<QByteArrayView> codes = pupilCodes(listBody(list), *classCode);
    QStringList marks;
    for (qsizetype k = 0; k < entries.size(); ++k) {
        const QByteArray &entry = entries[k];
        if (!entry.startsWith(*head))
            return std::nullopt;
        QByteArrayView rest = QByteArrayView(entry).sliced(head->size());
        if (k < codes.size() && rest.startsWith(codes[k]))
            rest = rest.sliced(codes[k].size());
        else if (k + 1 < entries.size())
            return std::nullopt;
        marks.append(cp1251::decode(rest));
    }
    return marks;
}

// ---- New records ----------------------------------------------------------

QString sheetDamage()
{
    return u"после неё нет слова «%1» с чертой «|»"_s.arg(kEndWord);
}

QString listDamage()
{
    return u"он не закрыт чертой «|» или в нём перевод строки"_s;
}

QStringView sheetFieldSeparator(QStringView field)
{
    const auto at = std::find_if(field.begin(), field.end(), [](QChar ch) { return ch == u'|' || ch == u'\\'; });
    return at == field.end() ? QStringView() : QStringView(at, 1);
}

bool holdsRecord(const Sheet &sheet, const NewRecord &record)
{
    const auto bytes = cp1251::encode(record.text);
    return bytes && *bytes == HandleAccess::bytes(sheet.handle);
}

NewRecord classListRecord(QStringView year, SchoolClass schoolClass, const QStringList &names)
{
    const QString code = schoolClass.code();
    // The key ends with the class code of the first pupil's code.
    QString text = classKey(year, code) + u"01"_s;
    for (qsizetype k = 0; k < names.size(); ++k) {
        // A last entry without a name has no code: only its comma stands.
        if (k > 0 && (k + 1 < names.size() || !names[k].isEmpty()))
            text += code + QString::number(k + 1).rightJustified(2, u'0');
        text += names[k] + u',';
    }
    text += u'|';
    return {Records::ClassLists, classKey(year, code), text};
}

qsizetype sheetEntryCount(const ClassList &list)
{
    return listBody(list).count(',');
}

NewRecord sheetRecord(const SheetKey &key, const ClassList &list, const QStringList &marks)
{
    const QByteArrayView body = listBody(list);
    const QList<QByteArrayView> codes = pupilCodes(body, *cp1251::encode(key.schoolClass.code()));
    const qsizetype pupilCount = body.count(',');
    QString entries;
    for (qsizetype k = 0; k < pupilCount; ++k) {
        if (k > 0)
            entries += u'\r';
        entries += key.quarter + u'\\';
        if (k < codes.size())
            entries += cp1251::decode(codes[k]);
        if (k < marks.size())
            entries += marks[k];
    }
    const QString text =
        key.year + u'|' + key.teacher + u'|' + key.subject + u'|' + entries + u'\r' + kEndWord.toString() + u'|';
    return {Records::GradeBook, key.text(), text};
}

} // namespace store
