#pragma once

#include "store/schoolclass.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <iterator>
#include <optional>

// Layout of the two shared record formats: class lists in spisok.txt and grade
// sheets in uhet.txt. Texts are the files' windows-1251 bytes; byte positions
// are character positions.
namespace store {

// Searches compare exactly, case included; the first match counts. A key that
// windows-1251 cannot hold matches nothing. Returns a 0-based index or -1.
qsizetype findKey(QByteArrayView text, QStringView key, qsizetype from = 0);
qsizetype findBytes(QByteArrayView text, QByteArrayView key, qsizetype from = 0);

// The text with `oldBytes` at the 0-based `position` replaced by `newBytes`,
// or nothing when the text does not hold `oldBytes` there.
std::optional<QByteArray> replacedAt(QByteArrayView text, qsizetype position, QByteArrayView oldBytes,
                                     QByteArrayView newBytes);

// ---- Class lists --------------------------------------------------------

// Classes 10 and 11 have two half-years where the others have four quarters.
inline constexpr bool isHalfYearClass(double classNumber)
{
    return classNumber > 9;
}
// "четверть", or "полугодие" for classes 10 and 11.
inline constexpr QStringView periodName(double classNumber)
{
    return isHalfYearClass(classNumber) ? QStringView(u"полугодие") : QStringView(u"четверть");
}
// The period of a sheet in words: "2 четверть", "1 полугодие".
QString periodText(QStringView quarter, double classNumber);

// "|" year ";" class code, then one entry per pupil: pupil code, name, ",".
inline constexpr qsizetype kYearLength = 9;
inline constexpr qsizetype kClassCodeLength = 2;
// Class code and the pupil's place in the list in two digits: "0701".
inline constexpr qsizetype kPupilCodeLength = kClassCodeLength + 2;
// "|" year ";" class code: the 13 characters a class list is found by.
inline constexpr qsizetype kClassKeyLength = 1 + kYearLength + 1 + kClassCodeLength;
// Index of the first name (14) in a class-list body, the record after its
// opening bar: the year, ";" and the first pupil code come before it.
inline constexpr qsizetype kFirstNameIndex = kYearLength + 1 + kPupilCodeLength;

// "7" gives "07"; a text of any other length stays as it is.
QString classCode(QStringView classText);

// "|" year ";" class code: 13 characters for a nine-character year.
QString classKey(QStringView year, QStringView classCode);

// Index of the opening bar of the first class list of the year and class, or -1.
// A key of another length than 13 characters never matches.
qsizetype findClassKey(QByteArrayView text, QStringView year, QStringView classCode);

// The class-list body of the first record of the year and class: everything
// after its opening bar up to the next bar (or the end of the text).
std::optional<QByteArrayView> findClassListBody(QByteArrayView text, QStringView year, QStringView classCode);

// The names of a class-list body, in order: one per comma. The four
// characters after a comma are the next pupil's code, not part of a name;
// a blank line typed between names gives an empty name in its place.
// With maxNames >= 0, at most that many names are read.
QStringList classListNames(QByteArrayView body, qsizetype maxNames = -1);

// ---- Grade sheets ---------------------------------------------------------

inline constexpr auto kEndWord = QStringView(u"окончание");
// A one-character quarter, "\" and the pupil code (6): what the marks of a
// pupil entry follow.
inline constexpr qsizetype kEntryHeadLength = 2 + kPupilCodeLength;
// CR and the end word (10): between a sheet's last entry and its closing bar.
inline constexpr qsizetype kSheetTailLength = 1 + kEndWord.size();

// Identifies one grade sheet: the first characters of its record.
struct SheetKey
{
    QString year;
    QString teacher;
    QString subject;
    QString quarter;
    SchoolClass schoolClass;

    // year|teacher|subject|quarter\class code
    QString text() const;
    // Length of the key up to and including its third bar.
    qsizetype headerLength() const { return year.size() + teacher.size() + subject.size() + 3; }
    friend bool operator==(const SheetKey &, const SheetKey &) = default;
};

// ---- Walking the grade book -----------------------------------------------

// One pupil entry of a grade sheet: quarter, "\", pupil code, marks.
struct SheetEntry
{
    // The characters after the "\" when they open with the record's class
    // code: four, fewer in an entry cut short. Empty for an entry without a
    // pupil code, whose marks follow the "\".
    QByteArrayView pupilCode;
    // One character per mark. An entry that does not open with the record's
    // quarter and "\" is all marks, as the class report reads it.
    QByteArrayView marks;
};

// The pupil entries of a record in order: its entries text split at each CR.
// An empty text holds no entry.
class SheetEntries
{
public:
    class Iterator
    {
    public:
        using value_type = SheetEntry;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        SheetEntry operator*() const;
        Iterator &operator++();
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return m_done; }

    private:
        friend class SheetEntries;
        Iterator(QByteArrayView text, QByteArrayView quarter, QByteArrayView classCode);

        QByteArrayView m_rest; // from the current entry to the end of the text
        QByteArrayView m_quarter;
        QByteArrayView m_classCode;
        qsizetype m_length = 0; // of the current entry
        bool m_done = true;
    };

    SheetEntries(QByteArrayView text, QByteArrayView quarter, QByteArrayView classCode)
        : m_text(text)
        , m_quarter(quarter)
        , m_classCode(classCode)
    {}
    Iterator begin() const { return Iterator(m_text, m_quarter, m_classCode); }
    std::default_sentinel_t end() const { return {}; }

private:
    QByteArrayView m_text;
    QByteArrayView m_quarter;
    QByteArrayView m_classCode;
};

// One line of the grade book, its bytes compared and sliced, nothing decoded.
// The parts are views into the book.
struct SheetRecordView
{
    qsizetype position = 0; // offset of the record's first byte in the book
    QByteArrayView record;  // the record's bytes without its line end

    // Three bars stand in the record: year, teacher and subject are the
    // fields before them. Without them every part below is empty.
    bool hasHeader = false;
    QByteArrayView year;
    QByteArrayView teacher;
    QByteArrayView subject;
    // The pupil entries: from the third bar up to the CR before the end word,
    // or without the end word up to the next bar or the record's end.
    QByteArrayView entriesText;
    // The first entry's text before its "\" and the two characters after it;
    // empty when that entry holds no "\" with two characters after it.
    QByteArrayView quarter;
    QByteArrayView classCode;
    // year|teacher|subject|quarter\class code, as SheetKey::text() spells it:
    // the record's first characters. Empty when it has no quarter and class.
    QByteArrayView key;

    // The first record of its key in the book: the one the reports read,
    // unless damaged text before it holds the key's characters. A record
    // without a key is never the first.
    bool firstOfKey = false;
    // The record is whole: it has a key, holds no LF, and the first bar
    // after the third is its last character and follows CR and the end word.
    bool complete = false;

    SheetEntries entries() const { return SheetEntries(entriesText, quarter, classCode); }
};

// Whether a walk marks the first record of each key. Marking keeps a set of
// every key met; a reader that takes every record leaves it out.
enum class KeyMarking { FirstOfKey, None };

// Calls `visit` once per record of the grade book, in file order. Records
// end at CR LF, the last one at the end of the book, where a lone CR after it
// is a cut line end; a blank line is no record. One linear pass; the views
// point into `book`.
void forEachSheetRecord(QByteArrayView book, const std::function<void(const SheetRecordView &)> &visit,
                        KeyMarking marking = KeyMarking::FirstOfKey);

// A character a field may not hold, as every warning names it: "«|»"; by its
// code ("с кодом U+000D") when it is not visible; both for a character beyond
// the first 65 536, which few fonts draw ("«😀» (U+1F600)"). `ch` is one
// character: one code unit or a surrogate pair.
QString describeCharacter(QStringView ch);

} // namespace store
