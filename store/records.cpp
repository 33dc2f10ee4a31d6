/*
 * Finds and takes apart class lists and grade sheets in the raw windows-1251 text of their files.
 * Keys are spelled as QString, encoded and searched as bytes. Class lists are cut at bars and
 * commas; for sheets, forEachSheetRecord cuts the book into records, readRecord fills a view of
 * each, and the SheetEntries iterator parts a record's entries. The sheet views point into the
 * caller's text and copy nothing, so that text must outlive them.
 */
#include "store/records.h"

#include "store/codepage1251.h"

#include <QSet>

#include <algorithm>
#include <cstring>

namespace store {

qsizetype findBytes(QByteArrayView text, QByteArrayView key, qsizetype from)
{
    // Compared by subtraction after `from` is known to lie in the text, so a key longer than the
    // rest is turned away without an overflowing sum.
    if (from < 0 || from > text.size() || key.size() > text.size() - from)
        return -1;
    return text.indexOf(key, from);
}

std::optional<QByteArray> replacedAt(QByteArrayView text, qsizetype position, QByteArrayView oldBytes,
                                     QByteArrayView newBytes)
{
    // The old bytes must still stand at the position, otherwise nothing is replaced. With "abcd",
    // position 1, old "bc" and new "X" the result is "aXd"; empty old bytes make it an insertion.
    if (position < 0 || position > text.size() || oldBytes.size() > text.size() - position
        || text.sliced(position, oldBytes.size()) != oldBytes)
        return std::nullopt;
    QByteArray replaced;
    replaced.reserve(text.size() - oldBytes.size() + newBytes.size());
    replaced.append(text.first(position));
    replaced.append(newBytes);
    replaced.append(text.sliced(position + oldBytes.size()));
    return replaced;
}

qsizetype findKey(QByteArrayView text, QStringView key, qsizetype from)
{
    // A key the code page cannot spell cannot occur in the text, so it counts as not found.
    const auto encoded = cp1251::encode(key);
    if (!encoded)
        return -1;
    return findBytes(text, *encoded, from);
}

QString periodText(QStringView quarter, double classNumber)
{
    return quarter.toString() + QLatin1Char(' ') + periodName(classNumber).toString();
}

QString classCode(QStringView classText)
{
    // "7" becomes "07"; "10" and an empty text stay as they are.
    if (classText.size() == 1)
        return QLatin1Char('0') + classText.toString();
    return classText.toString();
}

QString classKey(QStringView year, QStringView classCode)
{
    return QLatin1Char('|') + year.toString() + QLatin1Char(';') + classCode.toString();
}

qsizetype findClassKey(QByteArrayView text, QStringView year, QStringView code)
{
    const QString key = classKey(year, code);
    // A short key would match too much: with an empty code, "|2011-2012;" would find the first
    // class of that year, whichever it is.
    if (key.size() != kClassKeyLength)
        return -1;
    return findKey(text, key);
}

std::optional<QByteArrayView> findClassListBody(QByteArrayView text, QStringView year, QStringView code)
{
    const qsizetype bar = findClassKey(text, year, code);
    if (bar < 0)
        return std::nullopt;
    // The body begins after the opening bar, with the year, and runs to the next bar or to the end
    // of the text.
    const qsizetype start = bar + 1;
    qsizetype end = text.indexOf('|', start);
    if (end < 0)
        end = text.size();
    return text.sliced(start, end - start);
}

QStringList classListNames(QByteArrayView body, qsizetype maxNames)
{
    QStringList names;
    qsizetype pos = kFirstNameIndex;
    // A negative maxNames sets no limit. A name counts once a comma closes it, so text after the
    // last comma is left out.
    while (pos < body.size() && (maxNames < 0 || names.size() < maxNames)) {
        const qsizetype comma = body.indexOf(',', pos);
        if (comma < 0)
            break;
        names.append(cp1251::decode(body.sliced(pos, comma - pos)));
        // Skip the next pupil's code; an entry without one (a lone comma) is
        // still an entry, with an empty name.
        const qsizetype codeEnd = std::min(comma + 1 + kPupilCodeLength, body.size());
        // A comma inside the span of the code means the entry has no full code. `pos` is then set
        // on that comma, and the next round reads an empty name there.
        const qsizetype next = body.sliced(comma + 1, codeEnd - comma - 1).indexOf(',');
        pos = next < 0 ? codeEnd : comma + 1 + next;
    }
    return names;
}

QString SheetKey::text() const
{
    // Spelled as the sheet's record begins in the file, up to the class code, so findKey can
    // search for it and it matches SheetRecordView::key.
    return year + QLatin1Char('|') + teacher + QLatin1Char('|') + subject + QLatin1Char('|') + quarter
        + QLatin1Char('\\') + schoolClass.code();
}

namespace {

// CR and the end word: what a whole record's entries are followed by, before
// its closing bar.
QByteArray sheetTail()
{
    return '\r' + *cp1251::encode(kEndWord);
}

// Up to the first CR, or all of the text.
qsizetype lineLength(QByteArrayView text)
{
    // An empty view may hold a null pointer, which memchr must not be given.
    const void *cr = text.isEmpty() ? nullptr : std::memchr(text.data(), '\r', text.size());
    return cr ? static_cast<const char *>(cr) - text.data() : text.size();
}

SheetRecordView readRecord(QByteArrayView record, qsizetype position, QByteArrayView tail)
{
    SheetRecordView view;
    view.position = position;
    view.record = record;
    // Each bar is searched for only when the one before it was found. With fewer than three the
    // view goes back with just its position and record set.
    const qsizetype bar1 = record.indexOf('|');
    const qsizetype bar2 = bar1 < 0 ? -1 : record.indexOf('|', bar1 + 1);
    const qsizetype bar3 = bar2 < 0 ? -1 : record.indexOf('|', bar2 + 1);
    if (bar3 < 0)
        return view;
    view.hasHeader = true;
    view.year = record.first(bar1);
    view.teacher = record.sliced(bar1 + 1, bar2 - bar1 - 1);
    view.subject = record.sliced(bar2 + 1, bar3 - bar2 - 1);

    const qsizetype closing = record.indexOf('|', bar3 + 1);
    // Without a closing bar the entries run to the end of the record.
    const qsizetype bodyEnd = closing < 0 ? record.size() : closing;
    QByteArrayView entries = record.sliced(bar3 + 1, bodyEnd - bar3 - 1);
    // The tail is cut off before the entries are parted, or the end word would be read as an
    // entry.
    const bool ended = entries.endsWith(tail);
    if (ended)
        entries.chop(tail.size());
    view.entriesText = entries;

    // Quarter and class come from the first entry alone. Its backslash must be followed by a full
    // class code before the CR, otherwise the view has no key.
    const qsizetype firstEnd = lineLength(entries);
    const qsizetype backslash = entries.first(firstEnd).indexOf('\\');
    if (backslash < 0 || firstEnd - backslash - 1 < kClassCodeLength)
        return view;
    view.quarter = entries.first(backslash);
    view.classCode = entries.sliced(backslash + 1, kClassCodeLength);
    // In a record that begins "2011-2012|T|S|1\07" the third bar is at 13 and the backslash at 1
    // within the entries, so the key is the first 13+1+1+1+2 = 18 bytes.
    view.key = record.first(bar3 + 1 + backslash + 1 + kClassCodeLength);
    // Complete means that the end word was there and that the closing bar is the record's last
    // byte.
    view.complete = ended && closing == record.size() - 1;
    return view;
}

} // namespace

SheetEntries::Iterator::Iterator(QByteArrayView text, QByteArrayView quarter, QByteArrayView classCode)
    : m_rest(text)
    , m_quarter(quarter)
    , m_classCode(classCode)
    , m_done(text.isEmpty())
{
    m_length = lineLength(m_rest);
}

SheetEntry SheetEntries::Iterator::operator*() const
{
    // Compared by hand: library calls cost more than these few bytes.
    const QByteArrayView entry = m_rest.first(m_length);
    // With quarter "1" and class "07" an entry should begin "1\07". If the quarter or backslash
    // differs, the whole entry is returned without a code; if just the class differs, what follows
    // the backslash is.
    const qsizetype headLength = m_quarter.size() + 1;
    if (m_classCode.isEmpty() || entry.size() < headLength || entry[m_quarter.size()] != '\\'
        || !std::equal(m_quarter.begin(), m_quarter.end(), entry.begin()))
        return {{}, entry};
    const QByteArrayView rest = entry.sliced(headLength);
    if (rest.size() < kClassCodeLength || rest[0] != m_classCode[0] || rest[1] != m_classCode[1])
        return {{}, rest};
    // A short entry gives what it has of the code and an empty text.
    const qsizetype codeLength = std::min(kPupilCodeLength, rest.size());
    return {rest.first(codeLength), rest.sliced(codeLength)};
}

SheetEntries::Iterator &SheetEntries::Iterator::operator++()
{
    // An entry that reaches the end of the text is the last. After a closing CR the rest is empty
    // but not yet done, so one empty entry follows.
    if (m_length == m_rest.size()) {
        m_done = true;
        return *this;
    }
    m_rest = m_rest.sliced(m_length + 1);
    m_length = lineLength(m_rest);
    return *this;
}

void forEachSheetRecord(QByteArrayView book, const std::function<void(const SheetRecordView &)> &visit,
                        KeyMarking marking)
{
    const QByteArray tail = sheetTail();
    // The set holds views into `book`, not copies of the keys.
    QSet<QByteArrayView> keys;
    // Room for records of a class of 25 or so: growing the set by rehashing
    // would double the cost of a large book.
    if (marking == KeyMarking::FirstOfKey)
        keys.reserve(book.size() / 512);
    qsizetype start = 0;
    while (start < book.size()) {
        // The record runs to the next CR LF; a lone LF is part of it.
        qsizetype lineFeed = book.indexOf('\n', start);
        bool loneLineFeed = false;
        // An LF at `start` has no CR of its own record before it, so it counts as lone. In
        // "ab\r\ncd\n" the first record is "ab"; the second is "cd\n", which runs to the end of
        // the book.
        while (lineFeed >= 0 && (lineFeed == start || book[lineFeed - 1] != '\r')) {
            loneLineFeed = true;
            lineFeed = book.indexOf('\n', lineFeed + 1);
        }
        qsizetype end = lineFeed - 1;
        qsizetype next = lineFeed + 1;
        if (lineFeed < 0) {
            end = next = book.size();
            if (end > start && book[end - 1] == '\r')
                --end; // the book ends after the CR of a line end
        }
        if (end > start) {
            SheetRecordView view = readRecord(book.sliced(start, end - start), start, tail);
            // A lone LF inside makes a record incomplete even if its end word and closing bar are
            // in place.
            view.complete = view.complete && !loneLineFeed;
            if (marking == KeyMarking::FirstOfKey && !view.key.isEmpty()) {
                // The set grows only for a key not met before, so comparing sizes tells the first
                // record of a key with a single lookup.
                const qsizetype known = keys.size();
                keys.insert(view.key);
                view.firstOfKey = keys.size() > known;
            }
            visit(view);
        }
        start = next;
    }
}

QString describeCharacter(QStringView ch)
{
    // `ch` must be one character: a single code unit or a surrogate pair, never empty.
    const bool pair = ch.size() == 2;
    const char32_t code = pair ? QChar::surrogateToUcs4(ch[0], ch[1]) : ch.front().unicode();
    // Padded to four digits, so a no-break space gives 00A0; longer codes such as 1F600 stay
    // whole. Blanks and unprintable characters are named by code alone, since between quotes they
    // could not be seen.
    const QString hex = QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    if (!QChar::isPrint(code) || QChar::isSpace(code))
        return QStringLiteral("с кодом U+%1").arg(hex);
    if (pair)
        return QStringLiteral("«%1» (U+%2)").arg(ch, hex);
    return QStringLiteral("«%1»").arg(ch);
}

} // namespace store
