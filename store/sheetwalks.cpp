#include "store/sheetwalks.h"

#include "store/codepage1251.h"
#include "store/records.h"
#include "store/schoolyears.h"

#include <QSet>

namespace store {

// ---- A teacher's sheets ---------------------------------------------------

void appendSheetMarks(QByteArray &marks, QByteArrayView body)
{
    // The marks are never longer than the body: room for all of it first,
    // then cut to what was written.
    const qsizetype start = marks.size();
    marks.resize(start + body.size());
    char *const first = marks.data() + start;
    char *out = first;

    // A byte stays unless it is a CR or lies in the stretch of a "\": the
    // character before it up to the four after it. Stretches may overlap.
    qsizetype skipUntil = 0; // end of the last stretch
    qsizetype lastKept = -1; // body position of the last byte written
    for (qsizetype at = 0; at < body.size(); ++at) {
        const char ch = body[at];
        if (ch == '\\') {
            if (lastKept >= 0 && lastKept == at - 1) {
                --out;
                lastKept = -1;
            }
            skipUntil = at + 1 + kPupilCodeLength;
        } else if (at >= skipUntil && ch != '\r') {
            *out++ = ch;
            lastKept = at;
        }
    }
    marks.truncate(start + (out - first));
}

namespace {

// Calls `found` with every position of `tail` ("|teacher|subject|") in the
// record, in ascending order, overlapping matches included.
template <typename Found>
void forEachTailMatch(const SheetRecordView &sheet, QByteArrayView tail, Found found)
{
    const QByteArrayView record = sheet.record;
    // A name with a bar is searched for through the whole record.
    if (tail.count('|') != 3) {
        for (qsizetype at = findBytes(record, tail); at >= 0; at = findBytes(record, tail, at + 1))
            found(at);
        return;
    }
    // Otherwise a match spans three neighbouring bars, with the teacher and
    // the subject between them.
    if (!sheet.hasHeader)
        return;
    qsizetype first = sheet.year.size();
    qsizetype second = first + 1 + sheet.teacher.size();
    qsizetype third = second + 1 + sheet.subject.size();
    for (;;) {
        if (third - first + 1 == tail.size() && record.sliced(first, tail.size()) == tail)
            found(first);
        // A whole record has one bar after its header: its last byte.
        qsizetype next = -1;
        if (!sheet.complete)
            next = record.indexOf('|', third + 1);
        else if (third < record.size() - 1)
            next = record.size() - 1;
        if (next < 0)
            return;
        first = second;
        second = third;
        third = next;
    }
}

} // namespace

TeacherSheets teacherSheets(const GradeBook &book, QStringView teacher, QStringView subject,
                            const std::optional<QStringList> &years)
{
    TeacherSheets sheets;
    QString tailText;
    tailText.append(u'|').append(teacher).append(u'|').append(subject).append(u'|');
    const auto tail = cp1251::encode(tailText);
    QSet<QByteArray> wanted;
    if (years) {
        for (const QString &year : *years) {
            if (year.size() != kYearLength)
                continue;
            if (auto bytes = cp1251::encode(year))
                wanted.insert(*bytes);
        }
    }
    if (!tail || (years && wanted.isEmpty()))
        return sheets;

    // Buckets by index, so that the last one used stays at hand while others
    // are added; each year is decoded once, when its bucket is made.
    QHash<QByteArray, qsizetype> bucketOf;
    QList<QByteArray> buckets;
    QStringList bucketYears;
    QByteArray lastYear;
    qsizetype lastBucket = -1;
    const QByteArray sheetTail = '\r' + *cp1251::encode(kEndWord);

    book.forEachRecord(
        [&](const SheetRecordView &sheet) {
            const QByteArrayView record = sheet.record;
            forEachTailMatch(sheet, *tail, [&](qsizetype at) {
                if (at < kYearLength)
                    return; // no year before it: not a sheet
                const QByteArrayView year = record.sliced(at - kYearLength, kYearLength);
                if (lastBucket < 0 || year != lastYear) {
                    const QByteArray probe = QByteArray::fromRawData(year.data(), year.size());
                    if (years && !wanted.contains(probe))
                        return;
                    auto found = bucketOf.constFind(probe);
                    if (found == bucketOf.constEnd()) {
                        found = bucketOf.insert(QByteArray(year.data(), year.size()), buckets.size());
                        buckets.append(QByteArray());
                        bucketYears.append(cp1251::decode(year));
                    }
                    lastBucket = *found;
                    lastYear = found.key();
                    sheets.yearRuns.append(bucketYears[lastBucket]);
                }

                // The sheet's body ends with its tail before the first bar
                // after the key; in a record cut before that bar, at the
                // record's end, without a tail it ends with.
                const qsizetype bodyStart = at + tail->size();
                const qsizetype bar = record.indexOf('|', bodyStart);
                qsizetype bodyEnd = bar - kSheetTailLength;
                if (bar < 0)
                    bodyEnd = record.size() - (record.endsWith(sheetTail) ? sheetTail.size() : 0);
                if (bodyEnd > bodyStart)
                    appendSheetMarks(buckets[lastBucket], record.sliced(bodyStart, bodyEnd - bodyStart));
            });
        },
        KeyMarking::None);

    sheets.marks.reserve(buckets.size());
    for (qsizetype i = 0; i < buckets.size(); ++i)
        sheets.marks.insert(bucketYears[i], std::move(buckets[i]));
    return sheets;
}

// ---- The names of the sheets ----------------------------------------------

namespace {

// The field from `from` up to the next bar, or to the end of the text.
QByteArrayView fieldAt(QByteArrayView text, qsizetype from, qsizetype *bar)
{
    qsizetype end = text.indexOf('|', from);
    *bar = end;
    if (end < 0)
        end = text.size();
    return text.sliced(from, end - from);
}

// The end of the field of the book from `from`: the next bar, or the end of
// the record before it, as the walk ends records (at CR LF; the last one at
// the book's end, before a lone CR there). atBar: the field ends at a bar.
// Only the bytes up to the bar are looked at.
qsizetype bookFieldEnd(QByteArrayView book, qsizetype from, bool *atBar)
{
    const qsizetype bar = book.indexOf('|', from);
    const QByteArrayView field = book.sliced(from, (bar < 0 ? book.size() : bar) - from);
    // A field starts after a bar: the byte before an LF in it is in the book.
    for (qsizetype lf = field.indexOf('\n'); lf >= 0; lf = field.indexOf('\n', lf + 1)) {
        if (book[from + lf - 1] == '\r') {
            *atBar = false;
            return from + lf - 1;
        }
    }
    *atBar = bar >= 0;
    if (bar >= 0)
        return bar;
    return book.endsWith('\r') ? book.size() - 1 : book.size();
}

void addName(QByteArrayView name, QSet<QByteArray> &seen, QStringList &names)
{
    const QByteArray bytes = name.toByteArray();
    if (seen.contains(bytes))
        return;
    seen.insert(bytes);
    names.append(cp1251::decode(name));
}

// The teacher and the subject of sheets, each name once, as they are met.
class NameGatherer
{
public:
    // A sheet of `record` whose teacher field starts at `teacher`.
    void add(QByteArrayView record, qsizetype teacher)
    {
        qsizetype teacherEnd = -1;
        addName(fieldAt(record, teacher, &teacherEnd), m_teachers, names.teachers);
        if (teacherEnd < 0)
            return; // no bar after the teacher: no subject field
        qsizetype subjectEnd = -1;
        addName(fieldAt(record, teacherEnd + 1, &subjectEnd), m_subjects, names.subjects);
    }

    // The same for a sheet whose teacher field starts at `teacher` of the
    // whole book: the fields end with the record.
    void addInBook(QByteArrayView book, qsizetype teacher)
    {
        bool atBar = false;
        const qsizetype teacherEnd = bookFieldEnd(book, teacher, &atBar);
        addName(book.sliced(teacher, teacherEnd - teacher), m_teachers, names.teachers);
        if (!atBar)
            return;
        const qsizetype subjectEnd = bookFieldEnd(book, teacherEnd + 1, &atBar);
        addName(book.sliced(teacherEnd + 1, subjectEnd - teacherEnd - 1), m_subjects, names.subjects);
    }

    SheetNames names;

private:
    QSet<QByteArray> m_teachers;
    QSet<QByteArray> m_subjects;
};

} // namespace

SheetNames sheetNames(const GradeBook &book, QStringView year)
{
    const auto key = cp1251::encode(year.toString() + u'|');
    if (!key)
        return {};
    NameGatherer gatherer;
    book.forEachRecord(
        [&](const SheetRecordView &sheet) {
            const QByteArrayView record = sheet.record;
            for (qsizetype p = findBytes(record, *key); p >= 0; p = findBytes(record, *key, p + 1))
                gatherer.add(record, p + key->size());
        },
        KeyMarking::None);
    return gatherer.names;
}

SheetNamesAndYears sheetNamesAndYears(const GradeBook &book, QStringView year)
{
    const auto key = cp1251::encode(year.toString() + u'|');
    const qsizetype keyDash = key ? key->indexOf('-') : -1;
    // Every match of a key with a dash has a dash of the book at the key's
    // first dash; a key without line breaks never runs past a record's end.
    if (keyDash < 0 || key->contains('\r') || key->contains('\n'))
        return {sheetNames(book, year), book.years()};
    const QByteArrayView text(book.m_text);
    NameGatherer gatherer;
    RecordYears years(text);
    for (qsizetype at = text.indexOf('-'); at >= 0; at = text.indexOf('-', at + 1)) {
        years.takeDash(at);
        const qsizetype match = at - keyDash;
        if (match >= 0 && text.sliced(match).startsWith(*key))
            gatherer.addInBook(text, match + key->size());
    }
    return {std::move(gatherer.names), std::move(years.years)};
}

SheetNames sheetNamesOfAllYears(const GradeBook &book)
{
    NameGatherer gatherer;
    book.forEachRecord(
        [&](const SheetRecordView &sheet) {
            const QByteArrayView record = sheet.record;
            for (qsizetype line = 0; line >= 0 && line + kYearLength < record.size();) {
                if (record[line + kYearLength] == '|')
                    gatherer.add(record, line + kYearLength + 1);
                line = record.indexOf('\n', line);
                if (line >= 0)
                    ++line;
            }
        },
        KeyMarking::None);
    return gatherer.names;
}

} // namespace store
