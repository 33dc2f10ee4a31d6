#pragma once

#include "store/books.h"
#include "store/records.h"
#include "store/schoolclass.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The rules of the grade-sheet window on Qt Core: the selection tests, the
// pupil list, the marks box and the lines of a grade sheet.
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
    // Set once the class test passed: the class, and its code as the class
    // box shows it from then on ("7" becomes "07"). A number of the range
    // written otherwise ("007") is no class: its code stays as typed, and no
    // class list is found for it.
    store::SchoolClass schoolClass;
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

// The pupil list's caption: the list's names, each followed by CR. A last
// empty name after others (a blank line typed at the end of the list) is no
// pupil shown and gives no line of its own.
QString pupilListText(const store::ClassList &list);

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
    store::NewRecord record; // when built
    QString closedMarks;     // the marks box closed by a line end: a CR added when it had none
    QStringList lines;       // the marks of pupil k in line k, when built
    qsizetype pupilCount = 0;
    qsizetype lineCount = 0;
    friend bool operator==(const SheetBuild &, const SheetBuild &) = default;
};

// Line k of the marks box becomes the marks of pupil k; pupils after the
// last line get entries without marks. Blank lines at the end of the box
// are dropped before the lines are counted; blank lines between lines are
// pupils without marks.
SheetBuild buildSheetRecord(const store::SheetKey &key, const store::ClassList &list, QStringView marks);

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
