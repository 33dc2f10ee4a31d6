#pragma once

#include "store/datastore.h"

#include <QString>
#include <QStringView>

#include <optional>

// The two button handlers of the grade-sheet window on Qt Core: they take
// what the controls hold, do the file work through the DataStore and return
// what the window has to change.
namespace gradebook {

inline constexpr auto kNoListMessage = QStringView(u"Нет списка. Сначала заполните список, открыв приложение roster");
inline constexpr auto kNoDataCaption = QStringView(u" Нет данных.  Повторите ввод.");
inline constexpr auto kOnRecordText = QStringView(u"Оценки данного класса за указанный период имеются в базе.");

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
// and last the warning box.
struct FormChange
{
    std::optional<QString> classText;
    std::optional<QString> quarterText;
    std::optional<QString> marks; // CR LF lines
    std::optional<QString> pupilList;
    bool clearSubjectCaption = false;
    std::optional<bool> recordShown; // Command2 and Label8
    QString recorded;                // confirms a sheet on disk until the next action; empty for none
    QString message;                 // warning box text; empty for none
    friend bool operator==(const FormChange &, const FormChange &) = default;
};

// ВВОД: loads the pupils of the chosen class into the pupil list.
FormChange loadPupilList(const store::DataStore &store, const SheetForm &form);

// Запись: tests the sheet and appends it to uhet.txt, in the order the
// duplicate test relies on: read spisok.txt, an empty line to uhet1.txt,
// build, read uhet1.txt (and uhet.txt), append to uhet.txt, copy it to
// uhet1.txt. The file work runs under the data directory's write lock.
// A refusal that the teacher can mend (a failed read or write, a busy lock,
// a character the record cannot carry, more lines than pupils, too many
// pupils) keeps the marks and the record button.
FormChange recordSheet(const store::DataStore &store, const SheetForm &form, int lockTimeoutMs = 3000);

} // namespace gradebook
