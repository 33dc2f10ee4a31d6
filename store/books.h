#pragma once

#include "store/records.h"
#include "store/schoolclass.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

// The records as the programs read them: the class lists and the grade book
// as values over what the store read, found by year and class or by key.
// Every record found carries a handle that only the store understands; a
// correction hands it back. The first record of a key is the one every
// reader takes; a search scans the bytes and decodes only what it returns.
namespace store {

enum class Records {
    ClassLists, // one record per class and year: "|2011-2012;0701Орлова Анна,…|"
    GradeBook,  // one record per grade sheet: "2011-2012|teacher|subject|2\0701545…окончание|"
    Plan,       // the curriculum, replaced whole: one line per year, class and subject
};

namespace detail {
struct HandleAccess;
}

// Where a record stands in the records read, and what it held: what a
// correction names as the record to replace. Only the store reads it.
class RecordHandle final
{
public:
    RecordHandle() = default;
    bool isNull() const { return m_position < 0; }
    friend bool operator==(const RecordHandle &, const RecordHandle &) = default;

private:
    friend struct detail::HandleAccess;
    qsizetype m_position = -1;
    QByteArray m_bytes;
};

// ---- Class lists ----------------------------------------------------------

struct ClassList
{
    QString year;
    SchoolClass schoolClass;
    // One per comma of the record, in list order; a blank line typed between
    // names is an empty name in its place.
    QStringList names;
    // The record runs from its opening bar to a closing one with no line
    // break inside: one that a correction may replace.
    bool whole = false;
    RecordHandle handle; // from the opening bar to the closing one
    friend bool operator==(const ClassList &, const ClassList &) = default;
};

class ClassListBook final
{
public:
    ClassListBook() = default;
    explicit ClassListBook(QByteArray text);

    // Not a single list can stand in it (fewer than three characters).
    bool holdsNoList() const { return m_text.size() < 3; }
    // The first list of the year and class; a year of another length than
    // nine characters finds none.
    std::optional<ClassList> find(QStringView year, SchoolClass schoolClass) const;
    bool contains(QStringView year, SchoolClass schoolClass) const;
    // The years the records begin with, each once, in the order first met.
    QStringList years() const;
    // The lists of a year, one per class (the first), in class order.
    QList<ClassList> ofYear(QStringView year) const;

private:
    QByteArray m_text;
};

// ---- Grade sheets -----------------------------------------------------------

struct Sheet
{
    SheetKey key;
    // The marks of each pupil entry as the reports read them, one line per
    // entry; an entry without marks gives an empty line. Empty when no entry
    // can be read after the key.
    QList<QByteArray> marks;
    // From the key to the bar that follows CR and the end word, with no line
    // feed inside: a record gradebook may correct or remove.
    bool whole = false;
    RecordHandle handle; // from the key to the bar after the end word
    qsizetype pupilCount() const { return marks.size(); }
};

struct SheetNamesAndYears;

class GradeBook final
{
public:
    GradeBook() = default;
    explicit GradeBook(QByteArray text);

    // The sheet of the key, where the key first stands; nothing when it
    // stands nowhere. A key of another shape than a one-character quarter
    // and a valid class reads no marks.
    std::optional<Sheet> sheet(const SheetKey &key) const;
    // The years the records begin with, each once, in the order first met.
    QStringList years() const;
    // Whether the key stands anywhere in the book: the duplicate test.
    bool contains(const SheetKey &key) const;

    // The one walk over the records, in file order (forEachSheetRecord).
    void forEachRecord(const std::function<void(const SheetRecordView &)> &visit,
                       KeyMarking marking = KeyMarking::FirstOfKey) const;
    // A record the walk met, read as `sheet` reads the first of its key.
    std::optional<Sheet> sheetAt(const SheetRecordView &record) const;

    bool isEmpty() const { return m_text.isEmpty(); }

private:
    // The start-up's pass over the bytes (sheetwalks.h).
    friend SheetNamesAndYears sheetNamesAndYears(const GradeBook &book, QStringView year);

    QByteArray m_text;
};

// The lines a teacher typed for a whole sheet, one per entry, when each entry
// carries the list's pupil code in its place (the last may carry none);
// nothing when an entry does not start so.
std::optional<QStringList> typedMarks(const Sheet &sheet, const ClassList &list);

// ---- New records ----------------------------------------------------------

// A record built for a write, with the key the duplicate test finds it by.
struct NewRecord
{
    Records records = Records::GradeBook;
    QString key;
    QString text; // without its line end
    friend bool operator==(const NewRecord &, const NewRecord &) = default;
};

// What a record that is not whole lacks, in words for a message.
QString sheetDamage(); // "после неё нет слова «окончание» с чертой «|»"
QString listDamage();  // "он не закрыт чертой «|» или в нём перевод строки"
// The first character of a sheet's teacher or subject that divides a
// sheet's parts ("|", "\"), or an empty view.
QStringView sheetFieldSeparator(QStringView field);

// Whether `record` is, byte for byte, the record the sheet was read as.
bool holdsRecord(const Sheet &sheet, const NewRecord &record);

// "|" year ";" then each name after its pupil code and followed by ",", then
// "|": one pupil code per name, "0701" onwards.
NewRecord classListRecord(QStringView year, SchoolClass schoolClass, const QStringList &names);

// A grade sheet of the list's pupils: entry k is the quarter, "\", pupil code
// k of the list and line k of `marks`; the pupils after the last line get
// entries without marks. As many entries as the list has commas.
NewRecord sheetRecord(const SheetKey &key, const ClassList &list, const QStringList &marks);
// The number of entries sheetRecord gives the list's sheets.
qsizetype sheetEntryCount(const ClassList &list);

} // namespace store
