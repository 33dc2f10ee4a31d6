#include "monitor/class_report/sheet.h"

#include "store/codepage1251.h"

#include <algorithm>

namespace monitor::classreport {

std::optional<SheetBody> findSheet(QByteArrayView gradeBook, const store::SheetKey &key)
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
    const qsizetype keyPos = store::findBytes(gradeBook, *encoded);
    if (keyPos < 0)
        return std::nullopt;
    const qsizetype quarterPos = keyPos + header;
    const qsizetype entryPos = store::findBytes(gradeBook, QByteArrayView(*encoded).sliced(header), quarterPos);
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

QList<QByteArray> splitMarksLines(QByteArrayView body, QStringView quarter, QStringView classCode, qsizetype pupilCount)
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

} // namespace monitor::classreport
