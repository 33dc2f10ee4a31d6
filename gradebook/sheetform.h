#pragma once

#include "gradebook/sheetrecord.h"
#include "store/recordstore.h"

#include <QString>
#include <QStringView>

#include <optional>

// The two button handlers of the grade-sheet window on Qt Core: they take
// what the controls hold, read and write the records through the RecordStore
// and return what the window has to change.
namespace gradebook {

inline constexpr auto kNoListMessage = QStringView(u"Нет списка. Сначала заполните список, открыв приложение roster");
inline constexpr auto kNoDataCaption = QStringView(u" Нет данных.  Повторите ввод.");
inline constexpr auto kOnRecordText = QStringView(u"Оценки данного класса за указанный период имеются в базе.");
inline constexpr auto kReloadQuestion =
    QStringView(u"В поле оценок есть незаписанные оценки. Загрузить класс заново и очистить их?");
// A refusal of Запись that took the typed marks out of the box.
inline constexpr auto kMarksUndoNote = QStringView(u"Оценки не записаны: Ctrl+Z в поле оценок вернёт их.");
// After the confirmation of a recorded sheet that holds the mark 1.
inline constexpr auto kOnesKeptNote = QStringView(u"Оценка 1 сохранена, но в отчётах не учитывается.");

// The marks box holds a mark or a zero, not only line breaks.
bool holdsMarks(QStringView marks);

// The controls' texts at the moment a button is pressed.
struct SheetForm
{
    QString year;        // Combo1
    QString teacher;     // Text1
    QString subject;     // Text2
    QString classText;   // Combo2
    QString quarterText; // Combo3
    QString pupilList;   // caption of Label1
    QString marks;       // Text3, lines separated by CR LF
};

// What a handler does to the window, applied in this order: the class and
// quarter boxes, the marks box, the pupil list, the subject caption, the
// record button with its instruction, the confirmation of a recorded sheet,
// the sheet open for correction and the note under the sheet, and last the
// warning box.
struct FormChange
{
    std::optional<QString> classText;
    std::optional<QString> quarterText;
    std::optional<QString> marks; // CR LF lines
    std::optional<QString> pupilList;
    bool clearSubjectCaption = false;
    std::optional<bool> recordShown; // Command2 and Label8
    QString recorded;                // confirms a sheet on disk until the next action; empty for none
    QString undoNote;                // in place of the confirmation: how to bring the replaced marks back
    QString message;                 // warning box text; empty for none
    QString details;                 // the server's own words under the box

    // Исправить: the sheet whose marks the box now holds for correction.
    std::optional<store::Sheet> opened;
    // The box no longer holds a sheet opened for correction.
    bool correctionEnded = false;
    // Under the sheet: how to correct a sheet on record; empty for none.
    QString hint;
};

// A change of a recorded sheet that waits for the teacher's Yes.
struct SheetRewrite
{
    store::Sheet sheet;                        // as read before the question
    std::optional<store::NewRecord> newRecord; // nothing: the sheet is removed
    QString question;                          // the confirmation box
    QString journalAction;                     // what the journal says was done
    bool holdsOnes = false;                    // the new record holds the mark 1
};

// A press of Запись during a correction, or of Удалить: either a refusal to
// apply at once or a rewrite to ask about.
struct RewritePlan
{
    FormChange refusal;
    std::optional<SheetRewrite> rewrite;
};

// ВВОД: loads the pupils of the chosen class into the pupil list.
FormChange loadPupilList(const store::RecordStore &store, const SheetForm &form);

// Запись: tests the sheet and appends it to the grade book, in one write
// session and in the order the duplicate test relies on: read the class
// lists, begin the append, build, append unless the key is on record.
// A refusal that the teacher can mend (a failed read or write, a busy lock,
// a character the record cannot carry, more lines than pupils, too many
// pupils) keeps the marks and the record button.
FormChange recordSheet(const store::RecordStore &store, const SheetForm &form, int lockTimeoutMs = 3000);

inline constexpr auto kReplaceTypedQuestion =
    QStringView(u"В поле оценок набраны оценки. Заменить их оценками записанной ведомости?");

// Исправить: after ВВОД (`listLoaded`: Запись is shown), the recorded sheet
// of the selection opened in the marks box, one line per entry as the
// teacher typed it.
FormChange openRecordedSheet(const store::RecordStore &store, const SheetForm &form, bool listLoaded);

// Запись while the `opened` sheet is open for correction: the sheet built
// from the marks box, to replace the opened one once the teacher says Yes.
RewritePlan planCorrection(const store::RecordStore &store, const SheetForm &form, const store::Sheet &opened);

// Удалить: after ВВОД, the recorded sheet of the selection, to be removed
// once the teacher says Yes.
RewritePlan planRemoval(const store::RecordStore &store, const SheetForm &form, bool listLoaded);

// The rewrite the teacher said Yes to, in a write session: the sheet must
// still stand where and as it was read (another program may have corrected
// or removed it meanwhile: then nothing is written and the teacher is told).
// The store's one correction: the journal gets the old and the new record
// first, then the sheet is replaced or removed. Every failure keeps the
// marks box.
FormChange applyRewrite(const store::RecordStore &store, const SheetRewrite &rewrite, int lockTimeoutMs = 3000);

// The note under the sheet while it is open for correction.
QString correctionNote(const store::SheetKey &key);

} // namespace gradebook
