/*
 * Turns a snapshot of the form into a FormChange, the box values, messages and flags that the
 * caller applies, so no widget is touched here. Loading a list and opening a sheet just read the
 * store; recording takes the write lock and tests the selection under it. A correction or removal
 * takes two steps: a plan reads the sheet and either refuses or prepares a SheetRewrite with its
 * question, then applyRewrite takes the lock, compares the sheet with the planned one, journals
 * and writes. In a FormChange an unset optional leaves its control alone, while an empty string
 * clears it.
 */
#include "gradebook/sheetform.h"

#include "gradebook/sheetrecord.h"
#include "store/codepage1251.h"
#include "store/datacopy.h"
#include "store/datastore.h"
#include "store/journal.h"
#include "store/records.h"
#include "store/recordstore.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace gradebook {

namespace {

// The sheet is written: a failed day's copy of the data is told after it.
void addCopyWarning(const store::WriteStart &write, FormChange &change)
{
    if (!write.warning)
        return;
    // The message may already tell of a failed copy of the file, so the warning is added after a
    // blank line. Callers set their own text before calling this, because a later assignment would
    // wipe the warning.
    if (!change.message.isEmpty())
        change.message += QStringLiteral("\n\n");
    change.message += store::dailyCopyWarning(*write.warning);
}

// The text promises that the marks are still in the box, so a change carrying it must leave its
// marks unset.
QString notRecorded(const QString &reason)
{
    return reason + QStringLiteral("\n\nВедомость не записана, оценки остались в поле. Нажмите «Запись» ещё раз.");
}

// A count with its noun in the form Russian gives it: 1 строка, 4 строки, 5 строк.
QString counted(qsizetype n, QStringView one, QStringView few, QStringView many)
{
    // The last two digits decide the exceptions: 21 has units 1 and tens 21 and takes the first
    // form, 11 takes the third, 22 takes the second, and 112 leaves tens 12 and takes the third.
    const qsizetype tens = n % 100;
    const qsizetype units = n % 10;
    QStringView noun = many;
    if (units == 1 && tens != 11)
        noun = one;
    else if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        noun = few;
    return QString::number(n) + QLatin1Char(' ') + noun.toString();
}

// ВВОД found no list of the class for the year. A year of another length
// than "2011-2012" is never found, and roster would not record it either.
QString noClassListMessage(QStringView year, QStringView classCode)
{
    // The number drops the leading zero of the code, so "07" is shown as 7.
    const QString classNumber = QString::number(classCode.toInt());
    if (year.size() != store::kYearLength) {
        // Both values go into one arg() call, which fills the places in a single pass: a "%2"
        // typed in the year box is shown as typed and not filled in.
        return QStringLiteral("Список %1 класса не найден: учебный год «%2» вводится полностью, в виде 2011-2012.")
            .arg(classNumber, year);
    }
    return QStringLiteral("Список %1 класса за %2 учебный год не найден. Сначала запишите его в программе roster.")
        .arg(classNumber, year);
}

// "Записано: 7 класс, История, 2 четверть", or a half-year for classes 10 and
// 11. The reports count the marks 2 to 5 and the missed lessons: a sheet
// with a 1 says that the 1 is kept but not counted.
QString recordedText(const store::SheetKey &key, QStringView done = u"Записано", bool holdsOnes = false)
{
    const int classNumber = key.classCode.toInt();
    QStringList parts{QString::number(classNumber) + QStringLiteral(" класс")};
    // An empty subject is skipped, since joining it would leave two commas with nothing between
    // them.
    if (!key.subject.isEmpty())
        parts.append(key.subject);
    parts.append(store::periodText(key.quarter, classNumber));
    QString text = done.toString() + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    if (holdsOnes)
        text += QStringLiteral(". ") + kOnesKeptNote.toString();
    return text;
}

QString moreLinesMessage(const SheetBuild &build)
{
    return notRecorded(QStringLiteral("В поле оценок %1, а в списке класса %2.\n"
                                      "Каждая строка — оценки одного ученика по списку: уберите лишние строки.")
                           .arg(counted(build.lineCount, u"строка", u"строки", u"строк"),
                                counted(build.pupilCount, u"ученик", u"ученика", u"учеников")));
}

QString tooLargeMessage(const SheetBuild &build)
{
    // The first arg() fills both places marked %1 with the same limit, and the second fills %2
    // with the size of the class list. The order of the calls matters.
    return QStringLiteral("В ведомости может быть не больше %1 учащихся и %1 строк оценок, "
                          "а в списке класса их %2.\nВедомость не записана.")
        .arg(kMaxPupils)
        .arg(build.pupilCount);
}

// The year is not part of what is checked. It reaches the store later, as typed, through
// findClassList and the sheet key.
SelectionInput selectionOf(const SheetForm &form)
{
    return SelectionInput{form.classText, form.quarterText, form.teacher, form.subject};
}

// The effect of checkSelection on the boxes: a passed class test shows the
// class code in the class box ("7" becomes "07"), a failed test clears what
// it names.
void applySelection(const SelectionCheck &check, const SheetForm &form, FormChange &change)
{
    // The box is written when the code differs from its text, so "07" is left alone. The clearing
    // below comes second and wins if both apply.
    if (!check.classCode.isEmpty() && check.classCode != form.classText)
        change.classText = check.classCode;
    if (check.clearsClass())
        change.classText = QString();
    if (check.clearsQuarter())
        change.quarterText = QString();
    if (check.clearsMarksAndPupils()) {
        change.marks = QString();
        change.pupilList = QString();
    }
    // This replaces whatever message was there, so callers run this function before they set texts
    // of their own.
    change.message = check.message();
}

} // namespace

// Line breaks alone are not marks: "\r\n\r\n" gives false, as does an empty text, while "\r\n5"
// gives true. A space counts as a mark.
bool holdsMarks(QStringView marks)
{
    return std::any_of(marks.begin(), marks.end(),
                       [](QChar ch) { return ch != QLatin1Char('\r') && ch != QLatin1Char('\n'); });
}

// Reads the class lists, tests the selection and then looks for the list of the year and class.
// The marks box is emptied once the selection passes, even if no list is found, because the old
// marks belong to the list shown before.
FormChange loadPupilList(const store::RecordStore &store, const SheetForm &form)
{
    FormChange change;
    const store::ReadResult classLists = store.read(store::Records::ClassLists);
    if (classLists.error) {
        change.message = classLists.error->message();
        return change;
    }
    // A file of fewer than three bytes is told as having no list at all. Both returns up to here
    // leave the boxes and an open correction as they were.
    if (classLists.bytes.size() < 3) {
        change.message = kNoListMessage.toString();
        return change;
    }
    change.clearSubjectCaption = true;
    const SelectionCheck check = checkSelection(selectionOf(form), true);
    applySelection(check, form, change);
    // A failed test ends the correction just when it also clears the marks, for without them
    // nothing of the opened sheet is left to correct. If the marks stay, the correction stays open
    // too.
    change.correctionEnded = change.marks.has_value();
    if (!check.passed())
        return change;
    change.marks = QString();
    change.correctionEnded = true;
    // The class code comes from the check and not from the box, so a typed "7" is looked up as
    // "07".
    const auto body = findClassList(classLists.bytes, form.year, check.classCode);
    if (!body) {
        change.pupilList = QString();
        change.message = noClassListMessage(form.year, check.classCode);
        return change;
    }
    change.pupilList = pupilNamesText(*body);
    change.recordShown = true;
    return change;
}

// Appends a new sheet: the fields are tested first, then the lock is taken, and the class list,
// the selection and the marks are tested under it before the append. The session belongs to the
// local `write` and so lasts until the return, past the copy warning.
FormChange recordSheet(const store::RecordStore &store, const SheetForm &form, int lockTimeoutMs)
{
    FormChange change;
    // Before anything is read or written: a field the record cannot carry.
    if (auto problem = checkRecordFields(form.teacher, form.subject, form.marks)) {
        change.message = *problem;
        return change;
    }
    // One writer at a time from the reads the press tests to the copy, so
    // that two windows never both find the sheet missing and both append it;
    // everything tested is read after the lock is taken.
    const store::WriteStart write = store.beginWrite(lockTimeoutMs);
    // Without the lock there is no session to use, so this return must come before `write.session`
    // is dereferenced.
    if (write.error) {
        change.message = notRecorded(write.error->message());
        return change;
    }
    store::WriteSession &session = *write.session;
    const store::ReadResult classLists = session.read(store::Records::ClassLists);
    if (classLists.error) {
        change.message = notRecorded(classLists.error->message());
        return change;
    }
    // This comes before the selection is tested, so an error here is told with no box changed and
    // the record button still in place.
    if (auto error = session.beginAppend(store::Records::GradeBook)) {
        change.message = notRecorded(error->message());
        return change;
    }

    // From here on every outcome hides the record button, except the
    // failures that the teacher mends and records again.
    change.clearSubjectCaption = true;
    const SelectionCheck check = checkSelection(selectionOf(form), false);
    applySelection(check, form, change);
    change.recordShown = false;
    // A set `change.marks` means that the failed test clears the box. `form.marks` still holds the
    // old text, so the note on bringing marks back appears when there was something besides line
    // breaks to lose.
    if (change.marks && holdsMarks(form.marks))
        change.undoNote = kMarksUndoNote.toString();
    if (!check.passed())
        return change;
    // ВВОД explains a missing list in a message. Here the pupil list is emptied and no message is
    // added, and the marks stay in the box.
    const auto body = findClassList(classLists.bytes, form.year, check.classCode);
    if (!body) {
        change.pupilList = QString();
        return change;
    }
    // An empty pupil list means that no names stand beside the marks to say whose they are. The
    // reason is shown in place of the list and not in a message.
    if (form.pupilList.isEmpty() || form.marks.isEmpty()) {
        change.pupilList = kNoDataCaption.toString();
        return change;
    }
    // A text of one or two characters, such as "5", is not recorded and stays in the box.
    if (form.marks.size() < 3)
        return change;

    // Quarter and class come from the check, as they do in selectedKey, so the key a sheet is
    // recorded under is the one a later correction or removal looks for.
    const store::SheetKey key{form.year, form.teacher, form.subject, check.quarter, check.classCode};
    const SheetBuild build = buildSheetRecord(key, *body, form.marks);
    if (build.outcome == SheetBuild::Outcome::MoreLinesThanPupils) {
        // Takes back the hiding set above: the button stays, so that the teacher can delete the
        // extra lines and press it again.
        change.recordShown.reset();
        change.message = moreLinesMessage(build);
        return change;
    }
    if (build.outcome == SheetBuild::Outcome::TooLarge) {
        change.recordShown.reset();
        change.message = tooLargeMessage(build);
        return change;
    }

    // Until the record is on disk the marks stay in the box: every failure
    // below leaves the teacher's typing where it was.
    const store::WriteResult appended = session.append(store::Records::GradeBook, key.text(), build.record);
    // A duplicate is also an error, so it is tested ahead of the general case below, which would
    // tell the teacher to press again although the sheet is already on record.
    if (appended.error && appended.error->kind == store::StoreError::Kind::Duplicate) {
        change.marks = kOnRecordText.toString();
        change.undoNote = kMarksUndoNote.toString();
        change.hint = QStringLiteral("Эта ведомость уже записана. Чтобы исправить её, нажмите ВВОД, затем «Исправить» "
                                     "(F2).");
        return change;
    }
    // An unknown outcome needs its own branch before the general one, because notRecorded would
    // claim that nothing was written. Pressing again does no harm: if the first append did arrive,
    // the second one ends as a duplicate.
    if (appended.lost == store::WriteResult::Lost::Unknown) {
        change.recordShown.reset();
        change.message = appended.error->message()
            + QStringLiteral("\n\nЗаписана ли ведомость, неизвестно: ответ сервера не дошёл. Оценки остались "
                             "в поле. Когда сервер ответит, нажмите «Запись» ещё раз: записанную ведомость "
                             "программа второй раз не запишет и скажет, что она уже есть.");
        return change;
    }
    if (appended.error) {
        change.recordShown.reset();
        change.message = notRecorded(appended.error->message());
        return change;
    }
    // The sheet is on disk from here on, so the box can be emptied. What follows adds news about
    // the write and no longer changes its outcome.
    change.marks = QString();
    // One "1" anywhere in the marks is enough for the note that ones are kept but not counted.
    change.recorded = recordedText(key, u"Записано", form.marks.contains(QLatin1Char('1')));
    if (appended.lost == store::WriteResult::Lost::Written) {
        change.message = QStringLiteral("Связь с сервером прервалась, пока ведомость записывалась. Когда связь "
                                        "восстановилась, ведомость нашлась на сервере: она записана.");
    }
    if (appended.warning) {
        change.message = QStringLiteral("Ведомость записана в файл uhet.txt, но его копию обновить не удалось:\n%1")
                             .arg(appended.warning->message());
    }
    // Goes last because it adds to the message, and the two assignments above would overwrite it.
    addCopyWarning(write, change);
    return change;
}

namespace {

const QString kJournalName = store::kJournalFile.toString();

// The selection of a correction or a removal: the boxes as ВВОД tested them.
// A refusal is told in a warning box and changes no box.
std::optional<store::SheetKey> selectedKey(const SheetForm &form, bool listLoaded, FormChange &change)
{
    // The key must come from a selection that ВВОД has loaded; otherwise the command could act on
    // a sheet whose class list is not the one on the screen.
    if (!listLoaded) {
        change.message = QStringLiteral("Сначала выберите класс, четверть, учителя и предмет записанной ведомости и "
                                        "нажмите ВВОД, затем «Исправить» (F2) или «Удалить» (F8).");
        return std::nullopt;
    }
    const SelectionCheck check = checkSelection(selectionOf(form), true);
    // An empty teacher or subject keeps the check's own message, which fits here too. The other
    // failures get a text of their own, since applySelection, which clears boxes, is not called on
    // this path.
    if (check.failure == SelectionCheck::Failure::TeacherOrSubjectEmpty) {
        change.message = check.message();
        return std::nullopt;
    }
    if (!check.passed()) {
        change.message = QStringLiteral("Класс или четверть выбраны неверно: проверьте их и нажмите ВВОД.");
        return std::nullopt;
    }
    return store::SheetKey{form.year, form.teacher, form.subject, check.quarter, check.classCode};
}

// The recorded sheet of the key in the grade book, or the warning why there is none.
std::optional<RecordedSheet> readRecordedSheet(const store::RecordStore &store, const store::SheetKey &key,
                                               FormChange &change)
{
    // Read without the lock, so the sheet can change after this. For that reason applyRewrite
    // looks it up again before it writes.
    const store::ReadResult book = store.read(store::Records::GradeBook);
    if (book.error) {
        change.message = book.error->message();
        return std::nullopt;
    }
    const SheetLookup lookup = findRecordedSheet(book.bytes, key);
    // Found leaves the function at once; the other two outcomes set a message and share the empty
    // result below. Callers can therefore return `change` as it is when they get nothing.
    switch (lookup.outcome) {
    case SheetLookup::Outcome::Found:
        return lookup.sheet;
    case SheetLookup::Outcome::Missing:
        change.message =
            QStringLiteral("Ведомость не записана: %1.\nВведите оценки и нажмите «Запись».").arg(selectionText(key));
        break;
    case SheetLookup::Outcome::Unreadable:
        change.message = QStringLiteral("Ведомость %1 в файле uhet.txt повреждена: после неё нет слова «окончание» "
                                        "с чертой «|». Исправить её здесь нельзя.")
                             .arg(selectionText(key));
        break;
    }
    return std::nullopt;
}

// The marks are matched to the class list through the pupils' codes. If these differ, the result
// is empty and a message is set, because lines put beside the current names could belong to other
// pupils.
std::optional<QStringList> marksOf(const RecordedSheet &sheet, QByteArrayView classListBody, FormChange &change)
{
    auto marks = recordedMarks(sheet, classListBody);
    if (!marks) {
        change.message = QStringLiteral("Ведомость %1 не совпадает со списком класса: коды учащихся в ней другие. "
                                        "Исправить её здесь нельзя.")
                             .arg(selectionText(sheet.key));
    }
    return marks;
}

// A refusal during a correction keeps the marks, Запись and the opened sheet.
FormChange keepCorrecting(const QString &message)
{
    FormChange change;
    change.message = message;
    return change;
}

} // namespace

QString correctionNote(const store::SheetKey &key)
{
    return QStringLiteral("Исправление ведомости: %1. Измените оценки и нажмите «Запись».").arg(selectionText(key));
}

// Goes from the selection to the class list, the recorded sheet and its marks. Each step that
// fails has already put its message into `change`, and the box is filled after the last one, so a
// refusal leaves the typed marks in place.
FormChange openRecordedSheet(const store::RecordStore &store, const SheetForm &form, bool listLoaded)
{
    FormChange change;
    const auto key = selectedKey(form, listLoaded, change);
    if (!key)
        return change;
    const store::ReadResult classLists = store.read(store::Records::ClassLists);
    if (classLists.error) {
        change.message = classLists.error->message();
        return change;
    }
    const auto body = findClassList(classLists.bytes, key->year, key->classCode);
    if (!body) {
        change.message = noClassListMessage(key->year, key->classCode);
        return change;
    }
    const auto sheet = readRecordedSheet(store, *key, change);
    if (!sheet)
        return change;
    const auto marks = marksOf(*sheet, *body, change);
    if (!marks)
        return change;
    // Line n of the box belongs to pupil n, so an empty entry must keep its line: "5", "" and "43"
    // become "5\r\n\r\n43", and the third pupil's marks stay on the third line.
    change.marks = marks->join(QLatin1String("\r\n"));
    // The sheet is passed on as it was read, because planCorrection and applyRewrite compare
    // against it later.
    change.opened = sheet;
    return change;
}

// Takes the key from the opened sheet and just the marks from the form, so the boxes cannot direct
// the correction to another sheet. Nothing is written here: the plan holds either a refusal or a
// rewrite with the question to ask.
RewritePlan planCorrection(const store::RecordStore &store, const SheetForm &form, const RecordedSheet &opened)
{
    RewritePlan plan;
    const store::SheetKey &key = opened.key;
    const store::ReadResult classLists = store.read(store::Records::ClassLists);
    if (classLists.error) {
        plan.refusal = keepCorrecting(notRecorded(classLists.error->message()));
        return plan;
    }
    if (auto problem = checkRecordFields(key.teacher, key.subject, form.marks)) {
        plan.refusal = keepCorrecting(*problem);
        return plan;
    }
    const auto body = findClassList(classLists.bytes, key.year, key.classCode);
    if (!body) {
        plan.refusal = keepCorrecting(notRecorded(noClassListMessage(key.year, key.classCode)));
        return plan;
    }
    // The line breaks are removed from a copy, so the form's text stays whole. A box with nothing
    // else in it is refused, because taking a sheet away has its own command, question and journal
    // text.
    if (QString(form.marks).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).isEmpty()) {
        plan.refusal = keepCorrecting(QStringLiteral("Поле оценок пусто. Чтобы убрать записанную ведомость, нажмите "
                                                     "«Удалить» (F8)."));
        return plan;
    }
    const SheetBuild build = buildSheetRecord(key, *body, form.marks);
    if (build.outcome != SheetBuild::Outcome::Built) {
        // Besides Built, the outcomes handled here are too many lines and too large, so whatever
        // is not the first gets the message of the second.
        plan.refusal =
            keepCorrecting(build.outcome == SheetBuild::Outcome::MoreLinesThanPupils ? moreLinesMessage(build)
                                                                                     : tooLargeMessage(build));
        return plan;
    }
    const QByteArray record = *cp1251::encode(build.record);
    // The comparison is made on the encoded bytes, the form in which the opened record is held.
    // Equal bytes stop here, so a press without changes leaves no entry in the journal.
    if (record == opened.record) {
        plan.refusal = keepCorrecting(QStringLiteral("Оценки не изменились: записывать нечего."));
        return plan;
    }
    // The new record is wrapped as a sheet so that recordedMarks takes both versions apart in the
    // same way and their lines can be compared. With one line altered in a class of 25, the text
    // reads "изменённых строк: 1 из 25".
    const RecordedSheet corrected{key, opened.position, record};
    const qsizetype changed = changedLines(recordedMarks(opened, *body).value_or(QStringList()),
                                           recordedMarks(corrected, *body).value_or(QStringList()));
    const QString counts = QStringLiteral("изменённых строк: %1 из %2").arg(changed).arg(build.pupilCount);
    SheetRewrite rewrite;
    rewrite.sheet = opened;
    rewrite.newRecord = record;
    rewrite.question = QStringLiteral("Заменить записанную ведомость?\n\n%1; %2.\n\nПрежняя ведомость останется в "
                                      "журнале %3.")
                           .arg(selectionText(key), counts, kJournalName);
    // Worded as already done, though it is journaled before the write. If the write fails,
    // applyRewrite adds that it was not done.
    rewrite.journalAction = QStringLiteral("Исправлена ведомость: %1; %2.").arg(selectionText(key), counts);
    // Noted now because applyRewrite gets the rewrite and not the form, so it could not look at
    // the marks itself.
    rewrite.holdsOnes = form.marks.contains(QLatin1Char('1'));
    plan.rewrite = rewrite;
    return plan;
}

// The class list is not read, so a sheet can be removed even when its list is gone or its pupils'
// codes no longer match. The helpers put their message straight into the plan's refusal.
RewritePlan planRemoval(const store::RecordStore &store, const SheetForm &form, bool listLoaded)
{
    RewritePlan plan;
    const auto key = selectedKey(form, listLoaded, plan.refusal);
    if (!key)
        return plan;
    const auto sheet = readRecordedSheet(store, *key, plan.refusal);
    if (!sheet)
        return plan;
    // The pupils are counted by the backslashes in the record, so 24 of them give "24 учеников".
    const qsizetype pupils = sheet->record.count('\\');
    // `newRecord` is left unset on purpose: that is how applyRewrite tells a removal from a
    // correction.
    SheetRewrite rewrite;
    rewrite.sheet = *sheet;
    // The nouns stand after "оценки" and so take the genitive: 21 gives "ученика", while 2 and 5
    // both give "учеников". That is why the second and third forms are the same.
    rewrite.question =
        QStringLiteral("Удалить записанную ведомость?\n\n%1, оценки %2.\n\nОна останется в журнале "
                       "%3, а вместо неё можно будет записать правильную.")
            .arg(selectionText(*key), counted(pupils, u"ученика", u"учеников", u"учеников"), kJournalName);
    rewrite.journalAction = QStringLiteral("Удалена ведомость: %1.").arg(selectionText(*key));
    plan.rewrite = rewrite;
    return plan;
}

// Carries out a plan under the write lock: the sheet is read again and compared, the journal is
// written, and then the record is replaced or removed. The marks are cleared after a successful
// correction and on no other path.
FormChange applyRewrite(const store::RecordStore &store, const SheetRewrite &rewrite, int lockTimeoutMs)
{
    const store::SheetKey &key = rewrite.sheet.key;
    const bool removal = !rewrite.newRecord;
    // Closes the message of each failure of the store, so that the teacher knows the sheet stands
    // as before and, in a correction, that the typing is still there.
    const QString undone = removal ? QStringLiteral("Ведомость не удалена.")
                                   : QStringLiteral("Ведомость не исправлена, оценки остались в поле.");
    constexpr auto sheets = store::Records::GradeBook;
    FormChange change;
    const store::WriteStart write = store.beginWrite(lockTimeoutMs);
    if (write.error) {
        change.message = write.error->message() + QStringLiteral("\n\n") + undone;
        return change;
    }
    store::WriteSession &session = *write.session;
    const store::ReadResult book = session.read(sheets);
    if (book.error) {
        change.message = book.error->message() + QStringLiteral("\n\n") + undone;
        return change;
    }
    // Another program may have corrected or removed the sheet since it was read.
    const SheetLookup now = findRecordedSheet(book.bytes, key);
    if (now.outcome != SheetLookup::Outcome::Found || now.sheet != rewrite.sheet) {
        const bool gone = now.outcome != SheetLookup::Outcome::Found;
        if (removal) {
            change.message = QStringLiteral("Ведомость %1 изменила или удалила другая программа: ничего не удалено.")
                                 .arg(selectionText(key));
        } else if (gone) {
            change.message = QStringLiteral("Ведомость %1 удалила другая программа, пока вы её исправляли: ничего "
                                            "не записано, ваши оценки остались в поле.\n«Запись» запишет их как "
                                            "новую ведомость.")
                                 .arg(selectionText(key));
            // With the correction ended, the next press of Запись goes through recordSheet and
            // appends the marks as a new sheet. Otherwise it would look again for a sheet that no
            // longer exists.
            change.correctionEnded = true;
        } else {
            change.message = QStringLiteral("Ведомость %1 изменила другая программа, пока вы её исправляли: ничего "
                                            "не записано, ваши оценки остались в поле.\nЧтобы записать их вместо "
                                            "изменённой ведомости, нажмите «Запись» ещё раз; чтобы увидеть её, "
                                            "нажмите «Исправить».")
                                 .arg(selectionText(key));
            // The changed sheet becomes the opened one while the marks are left unset. The next
            // press then compares with this newer version and can replace it, which the message
            // has just offered; with the old one kept, each press would end here again.
            change.opened = now.sheet;
        }
        return change;
    }

    store::JournalEntry entry;
    entry.when = QDateTime::currentDateTime();
    entry.program = QStringLiteral("gradebook");
    entry.user = store::loginName();
    entry.action = rewrite.journalAction;
    entry.before = rewrite.sheet.record;
    entry.after = rewrite.newRecord;
    // The journal comes before the change, so a sheet is not altered without its old record having
    // been kept. If the entry cannot be written, the grade book is left as it is.
    if (auto error = session.journal(sheets, entry)) {
        change.message =
            QStringLiteral("Журнал исправлений дополнить не удалось:\n%1\n\n%2").arg(error->message(), undone);
        return change;
    }
    // The old record's position and bytes go along with its key, so the session is told exactly
    // which record is meant.
    const store::RecordAt old{key.text(), rewrite.sheet.position, rewrite.sheet.record};
    // `newRecord` is dereferenced in the replace branch alone, where `removal` being false
    // guarantees that it is set.
    const store::WriteResult written =
        removal ? session.remove(sheets, old) : session.replace(sheets, old, *rewrite.newRecord);
    if (const auto &error = written.error) {
        // The journal's entry said it was done: told otherwise, if the disk lets it.
        session.journalNotDone(sheets, entry, error->message().simplified());
        change.message = error->message() + QStringLiteral("\n\n") + undone;
        return change;
    }
    change.correctionEnded = true;
    if (removal) {
        // A removal sets neither the marks nor the record button, so both stay as they are and the
        // correct sheet can be entered next.
        change.recorded = recordedText(key, u"Удалено");
    } else {
        change.marks = QString();
        change.recordShown = false;
        change.recorded = recordedText(key, u"Исправлено", rewrite.holdsOnes);
    }
    // The main file has been changed by now, so a failed copy is told as a warning beside the
    // confirmation and undoes nothing.
    if (const auto &warning = written.warning) {
        change.message =
            QStringLiteral("Ведомость %1 в файле uhet.txt, но его копию обновить не удалось:\n%2")
                .arg(removal ? QStringLiteral("удалена") : QStringLiteral("исправлена"), warning->message());
    }
    addCopyWarning(write, change);
    return change;
}

} // namespace gradebook
