#pragma once

#include "store/records.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The rules of the grade-sheet window on Qt Core: the selection tests, the
// class list and its names, the marks box and the grade-sheet record.
namespace gradebook {

// ---- Selection ------------------------------------------------------------

struct SelectionInput
{
    QString classText;   // Combo2
    QString quarterText; // Combo3
    QString teacher;     // Text1
    QString subject;     // Text2
};

// The outcome of checkSelection: the first test that failed, or the class
// code and quarter of a selection that passed.
struct SelectionCheck
{
    enum class Failure {
        None,
        ClassEmpty,
        QuarterEmpty,
        TeacherOrSubjectEmpty,
        QuarterOutOfRange,
        ClassOutOfRange,
        HalfYearQuarter, // class 10 or 11 with quarter 3 or 4
    };

    Failure failure = Failure::None;
    // The class with "0" in front of one digit; set once the class test passed.
    QString classCode;
    QString quarter;

    bool passed() const { return failure == Failure::None; }
    bool clearsClass() const { return failure == Failure::ClassEmpty || failure == Failure::ClassOutOfRange; }
    bool clearsQuarter() const
    {
        return failure == Failure::QuarterEmpty || failure == Failure::QuarterOutOfRange
            || failure == Failure::HalfYearQuarter;
    }
    bool clearsMarksAndPupils() const
    {
        return failure != Failure::None && failure != Failure::TeacherOrSubjectEmpty
            && failure != Failure::HalfYearQuarter;
    }
    // The warning box text, empty when the failure shows none.
    QString message() const;
    friend bool operator==(const SelectionCheck &, const SelectionCheck &) = default;
};

inline constexpr auto kFillFieldsMessage = QStringView(u"Заполните поля:Учитель, Предмет");

// The tests of the class and quarter boxes, in their fixed order; the
// teacher and subject test runs for ВВОД only. Class and quarter are whole
// numbers written in digits alone; the quarter is one digit, as every reader
// of the grade book expects.
SelectionCheck checkSelection(const SelectionInput &input, bool testTeacherAndSubject);

// ---- Class list -----------------------------------------------------------

// The class-list body of the first list of the year and class in the text
// of spisok.txt.
std::optional<QByteArrayView> findClassList(QByteArrayView classLists, QStringView year, QStringView classCode);

// The pupil list's caption: the names of the body from its 15th character,
// each followed by CR. A comma ends a name and the four characters after it
// (the next pupil's code) are skipped, so a lone comma at the end gives no
// line of its own.
QString pupilNamesText(QByteArrayView classListBody);

// ---- Marks box ------------------------------------------------------------

inline bool isMarkCharacter(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('5');
}

// What a paste or drop leaves in the marks box: its marks and its line breaks
// (as LF); dropped tells whether anything else was taken out.
struct MarksFilter
{
    QString kept;
    bool dropped = false;
    friend bool operator==(const MarksFilter &, const MarksFilter &) = default;
};
MarksFilter filterMarks(QStringView text);

// ---- Grade-sheet record ---------------------------------------------------

inline constexpr int kMaxPupils = 100;

struct SheetBuild
{
    enum class Outcome {
        Built,
        MoreLinesThanPupils,
        TooLarge, // more than kMaxPupils pupils or lines
    };

    Outcome outcome = Outcome::Built;
    QString record;      // year|teacher|subject|entries CR окончание|, without the line end
    QString closedMarks; // the marks box closed by a line end: a CR added when it had none
    qsizetype pupilCount = 0;
    qsizetype lineCount = 0;
    friend bool operator==(const SheetBuild &, const SheetBuild &) = default;
};

// Line k of the marks box becomes the marks of pupil k; pupils after the
// last line get entries without marks. Blank lines at the end of the box
// are dropped before the lines are counted; blank lines between lines are
// pupils without marks.
SheetBuild buildSheetRecord(const store::SheetKey &key, QByteArrayView classListBody, QStringView marks);

// Pupil codes of a class-list body in list order: the one after the year
// mark, then the one after every comma that the class code follows. A lone
// comma at the end has no code.
QStringList pupilCodes(QByteArrayView classListBody, QStringView classCode);

// Whether the sheet's key occurs anywhere in a grade-book text.
bool isSheetOnRecord(QByteArrayView gradeBookText, const store::SheetKey &key);

// ---- A recorded sheet -----------------------------------------------------

// A sheet as it stands in uhet.txt: the first record of its key, which every
// reader takes.
struct RecordedSheet
{
    store::SheetKey key;
    qsizetype position = -1; // 0-based index of the record's first character
    QByteArray record;       // from the year to the bar after the end word, without the line end
    friend bool operator==(const RecordedSheet &, const RecordedSheet &) = default;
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

// The first record of the key in a grade-book text. A record is whole when
// the first bar after its header closes ", CR, окончание" and no line feed
// stands before it.
SheetLookup findRecordedSheet(QByteArrayView gradeBook, const store::SheetKey &key);

// The marks of each entry of a recorded sheet, in order: the pupils' lines
// as typed, an entry without marks an empty line. Entry k carries pupil code
// k of the class list (the last entry may carry none). Nothing when an entry
// does not start so.
std::optional<QStringList> recordedMarks(const RecordedSheet &sheet, QByteArrayView classListBody);

// Pupils whose line differs between two sheets of a class, a pupil on one
// sheet only included.
qsizetype changedLines(const QStringList &before, const QStringList &after);

// "2011-2012, Учитель А, История, 7 класс, 2 четверть", or a half-year for
// classes 10 and 11; an empty teacher or subject is left out.
QString selectionText(const store::SheetKey &key);

// A warning naming the field and the character when the teacher, the
// subject or the marks hold what a record cannot carry: a bar or backslash
// in teacher or subject, or a character that windows-1251 cannot store.
std::optional<QString> checkRecordFields(QStringView teacher, QStringView subject, QStringView marks);

} // namespace gradebook
