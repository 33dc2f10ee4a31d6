/*
 * Turns the presses on the grade-sheet form into reads and writes of the store. A press takes a
 * SheetForm, the contents of the controls, and its outcome comes back as a FormChange, whose unset
 * optional fields leave the controls as they are. A new sheet goes through loadPupilList and then
 * recordSheet, which tests and appends it under one write lock. A correction or removal takes two
 * steps: planCorrection or planRemoval prepares a SheetRewrite or a refusal without the lock, and
 * applyRewrite reads the sheet again under the lock before it changes anything. The sheet's handle
 * ties the two steps together.
 */
#include "gradebook/sheetform.h"

#include "gradebook/sheetrecord.h"
#include "store/datacopy.h"
#include "store/records.h"
#include "store/recordstore.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace gradebook {

namespace {

// The sheet is written: a failed day's copy of the data is told after it.
void addCopyWarning(const store::WriteStart &write, FormChange &change)
{
    // Call this last: the warning is appended to the message, which the callers assign outright,
    // so a later assignment would drop it. The blank line is added only when there is a text
    // before it.
    if (!write.warning)
        return;
    if (!change.message.isEmpty())
        change.message += QStringLiteral("\n\n");
    change.message += store::dailyCopyWarning(*write.warning);
}

QString notRecorded(const QString &reason)
{
    // For failures after which the marks are still in the box. An outcome that is not known must
    // not be reported through this, since it states that nothing was recorded.
    return reason + QStringLiteral("\n\nВедомость не записана, оценки остались в поле. Нажмите «Запись» ещё раз.");
}

// A count with its noun in the form Russian gives it: 1 строка, 4 строки, 5 строк.
QString counted(qsizetype n, QStringView one, QStringView few, QStringView many)
{
    // The last two digits decide the exceptions 11 to 14, the last digit the rest: 21 takes `one`,
    // 22 takes `few`, while 11, 12 and 112 keep `many`.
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
    const QString classNumber = QString::number(classCode.toInt());
    if (year.size() != store::kYearLength) {
        return QStringLiteral("Список %1 класса не найден: учебный год «%2» вводится полностью, в виде 2011-2012.")
            .arg(classNumber, year);
    }
    // Both values go into one arg call, which fills the markers in a single pass, so a "%1" typed
    // in the year box stays plain text.
    return QStringLiteral("Список %1 класса за %2 учебный год не найден. Сначала запишите его в программе roster.")
        .arg(classNumber, year);
}

// "Записано: 7 класс, История, 2 четверть", or a half-year for classes 10 and
// 11. The reports count the marks 2 to 5 and the missed lessons: a sheet
// with a 1 says that the 1 is kept but not counted.
QString recordedText(const store::SheetKey &key, QStringView done = u"Записано", bool holdsOnes = false)
{
    const int classNumber = key.schoolClass.number();
    QStringList parts{key.schoolClass.text() + QStringLiteral(" класс")};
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
    return QStringLiteral("В ведомости может быть не больше %1 учащихся и %1 строк оценок, "
                          "а в списке класса их %2.\nВедомость не записана.")
        .arg(kMaxPupils)
        .arg(build.pupilCount);
}

SelectionInput selectionOf(const SheetForm &form)
{
    return SelectionInput{form.classText, form.quarterText, form.teacher, form.subject};
}

// The effect of checkSelection on the boxes: a passed class test shows the
// class code in the class box ("7" becomes "07"), a failed test clears what
// it names.
void applySelection(const SelectionCheck &check, const SheetForm &form, FormChange &change)
{
    // An unset field leaves its box alone, while an empty QString clears it, so the code is set
    // only where it differs from the box. The clearing below must come later, because it overrides
    // the code.
    if (!check.classCode.isEmpty() && check.classCode != form.classText)
        change.classText = check.classCode;
    if (check.clearsClass())
        change.classText = QString();
    if (check.clearsQuarter())
        change.quarterText = QString();
    // Callers test change.marks to learn whether the check emptied the box: loadPupilList ends the
    // correction by it, and recordSheet offers the undo note.
    if (check.clearsMarksAndPupils()) {
        change.marks = QString();
        change.pupilList = QString();
    }
    change.message = check.message();
}

} // namespace

bool holdsMarks(QStringView marks)
{
    // Only line breaks count as nothing: "\r\n\r\n" and an empty text give false, a single space
    // or digit gives true.
    return std::any_of(marks.begin(), marks.end(),
                       [](QChar ch) { return ch != QLatin1Char('\r') && ch != QLatin1Char('\n'); });
}

FormChange loadPupilList(const store::RecordStore &store, const SheetForm &form)
{
    FormChange change;
    const store::BookRead<store::ClassListBook> classLists = store.classLists();
    if (classLists.error) {
        change.message = classLists.error->message();
        change.details = classLists.error->details();
        return change;
    }
    if (classLists.book.holdsNoList()) {
        change.message = kNoListMessage.toString();
        return change;
    }
    change.clearSubjectCaption = true;
    const SelectionCheck check = checkSelection(selectionOf(form), true);
    applySelection(check, form, change);
    // A failed check ends the correction only if it emptied the marks box, as the opened sheet's
    // marks are then gone. After a passed check the marks are always cleared, so the correction
    // ends as well.
    change.correctionEnded = change.marks.has_value();
    if (!check.passed())
        return change;
    change.marks = QString();
    change.correctionEnded = true;
    const auto list = classLists.book.find(form.year, check.schoolClass);
    if (!list) {
        change.pupilList = QString();
        change.message = noClassListMessage(form.year, check.classCode);
        return change;
    }
    change.pupilList = pupilListText(*list);
    change.recordShown = true;
    return change;
}

// The order of the tests decides what a press changes. Up to beginAppend a failure returns a
// message and touches no box; the selection check may then clear boxes; past it, the marks change
// only when append has recorded the sheet or found it on record.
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
    if (write.error) {
        change.message = notRecorded(write.error->message());
        change.details = write.error->details();
        return change;
    }
    // The class list and the append go through the session, not through `store`, so that both
    // happen under the lock just taken.
    store::WriteSession &session = *write.session;
    const store::BookRead<store::ClassListBook> classLists = session.classLists();
    if (classLists.error) {
        change.message = notRecorded(classLists.error->message());
        change.details = classLists.error->details();
        return change;
    }
    if (auto error = session.beginAppend(store::Records::GradeBook)) {
        change.message = notRecorded(error->message());
        change.details = error->details();
        return change;
    }

    // From here on every outcome hides the record button, except the
    // failures that the teacher mends and records again.
    change.clearSubjectCaption = true;
    const SelectionCheck check = checkSelection(selectionOf(form), false);
    applySelection(check, form, change);
    // Set once for all the returns below. The branches after which the teacher is to press again
    // reset the field, which leaves the button as it is.
    change.recordShown = false;
    if (change.marks && holdsMarks(form.marks))
        change.undoNote = kMarksUndoNote.toString();
    if (!check.passed())
        return change;
    const auto list = classLists.book.find(form.year, check.schoolClass);
    if (!list) {
        change.pupilList = QString();
        return change;
    }
    if (form.pupilList.isEmpty() || form.marks.isEmpty()) {
        change.pupilList = kNoDataCaption.toString();
        return change;
    }
    // Line breaks are counted too: "5" stops here, "5\r\n" goes on.
    if (form.marks.size() < 3)
        return change;

    // Quarter and class come from the check, which has parsed them; year, teacher and subject are
    // taken as typed. The list was read under the lock, so the lines are matched with the pupils
    // as they stand at the append.
    const store::SheetKey key{form.year, form.teacher, form.subject, check.quarter, check.schoolClass};
    const SheetBuild build = buildSheetRecord(key, *list, form.marks);
    if (build.outcome == SheetBuild::Outcome::MoreLinesThanPupils) {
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
    const store::WriteResult appended = session.append(build.record);
    // Tested before the general error branch, because here the sheet is already on record. The
    // notice replaces the typed marks in the box, so the undo note goes with it, and the record
    // button stays hidden.
    if (appended.error && appended.error->kind == store::StoreError::Kind::Duplicate) {
        change.marks = kOnRecordText.toString();
        change.undoNote = kMarksUndoNote.toString();
        change.hint = QStringLiteral("Эта ведомость уже записана. Чтобы исправить её, нажмите ВВОД, затем «Исправить» "
                                     "(F2).");
        return change;
    }
    // The answer was lost, so the record may or may not be written, and notRecorded would claim
    // too much. A second press settles it: if the record did arrive, that append ends in the
    // Duplicate branch above.
    if (appended.lost == store::WriteResult::Lost::Unknown) {
        change.recordShown.reset();
        change.message = appended.error->message()
            + u"\n\nОценки остались в поле. Когда сервер ответит, нажмите «Запись» ещё раз: записанную ведомость "
              u"программа второй раз не запишет и скажет, что она уже есть."_s;
        change.details = appended.error->details();
        return change;
    }
    if (appended.error) {
        change.recordShown.reset();
        change.message = notRecorded(appended.error->message());
        change.details = appended.error->details();
        return change;
    }
    change.marks = QString();
    // The ones are looked for in `form`, since change.marks has just been emptied.
    change.recorded = recordedText(key, u"Записано", form.marks.contains(QLatin1Char('1')));
    change.message = appended.lostNote();
    // The record is written and only its copy is not, so `recorded` stays set and the text is a
    // warning. It replaces the one from lostNote.
    if (appended.warning) {
        change.message = u"Ведомость записана %1, но его копию обновить не удалось:\n%2"_s.arg(
            store.place(store::Records::GradeBook).into, appended.warning->message());
        change.details = appended.warning->details();
    }
    addCopyWarning(write, change);
    return change;
}

namespace {

// The selection of a correction or a removal: the boxes as ВВОД tested them.
// A refusal is told in a warning box and changes no box.
std::optional<store::SheetKey> selectedKey(const SheetForm &form, bool listLoaded, FormChange &change)
{
    if (!listLoaded) {
        change.message = QStringLiteral("Сначала выберите класс, четверть, учителя и предмет записанной ведомости и "
                                        "нажмите ВВОД, затем «Исправить» (F2) или «Удалить» (F8).");
        return std::nullopt;
    }
    // The same test as in loadPupilList, but applySelection is not called, so a failure changes no
    // box. An empty teacher or subject keeps its own text; the other failures share one that sends
    // the teacher back to ВВОД.
    const SelectionCheck check = checkSelection(selectionOf(form), true);
    if (check.failure == SelectionCheck::Failure::TeacherOrSubjectEmpty) {
        change.message = check.message();
        return std::nullopt;
    }
    if (!check.passed()) {
        change.message = QStringLiteral("Класс или четверть выбраны неверно: проверьте их и нажмите ВВОД.");
        return std::nullopt;
    }
    return store::SheetKey{form.year, form.teacher, form.subject, check.quarter, check.schoolClass};
}

// The recorded sheet of the key in the grade book, or the warning why there is none.
std::optional<store::Sheet> readRecordedSheet(const store::RecordStore &store, const store::SheetKey &key,
                                              FormChange &change)
{
    // Read without the write lock, so the sheet may change before it is rewritten; applyRewrite
    // compares the handles again for that reason.
    const store::BookRead<store::GradeBook> book = store.gradeBook();
    if (book.error) {
        change.message = book.error->message();
        change.details = book.error->details();
        return std::nullopt;
    }
    auto sheet = book.book.sheet(key);
    if (!sheet) {
        change.message =
            QStringLiteral("Ведомость не записана: %1.\nВведите оценки и нажмите «Запись».").arg(selectionText(key));
        return std::nullopt;
    }
    if (!sheet->whole) {
        change.message = u"Ведомость %1 %2 повреждена: %3. Исправить её здесь нельзя."_s.arg(
            selectionText(key), store.place(store::Records::GradeBook).in, store::sheetDamage());
        return std::nullopt;
    }
    return sheet;
}

std::optional<QStringList> marksOf(const store::Sheet &sheet, const store::ClassList &list, FormChange &change)
{
    // typedMarks gives nothing when the sheet's pupil codes differ from those of the class list.
    // The lines could not be matched with pupils then, and marks would stand beside the wrong
    // names.
    auto marks = store::typedMarks(sheet, list);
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

FormChange openRecordedSheet(const store::RecordStore &store, const SheetForm &form, bool listLoaded)
{
    FormChange change;
    // Each helper that returns nothing has written its reason into `change`, so an early return
    // hands back a finished refusal. `marks` and `opened` are set together at the end, so the box
    // and the opened sheet cannot come from different sheets.
    const auto key = selectedKey(form, listLoaded, change);
    if (!key)
        return change;
    const store::BookRead<store::ClassListBook> classLists = store.classLists();
    if (classLists.error) {
        change.message = classLists.error->message();
        change.details = classLists.error->details();
        return change;
    }
    const auto list = classLists.book.find(key->year, key->schoolClass);
    if (!list) {
        // A class typed as "007" passes the range test but is no class.
        change.message = noClassListMessage(key->year, checkSelection(selectionOf(form), true).classCode);
        return change;
    }
    auto sheet = readRecordedSheet(store, *key, change);
    if (!sheet)
        return change;
    const auto marks = marksOf(*sheet, *list, change);
    if (!marks)
        return change;
    // Empty lines must be kept, as a line's position tells the pupil: marks 5, none and 4 become
    // "5\r\n\r\n4", and the 4 stays on line three.
    change.marks = marks->join(u"\r\n"_s);
    change.opened = std::move(sheet);
    return change;
}

RewritePlan planCorrection(const store::RecordStore &store, const SheetForm &form, const store::Sheet &opened)
{
    RewritePlan plan;
    // The key is the opened sheet's, not one read from the boxes: whatever the selection shows
    // now, a correction can replace only the sheet that was opened. From the form only the marks
    // are used.
    const store::SheetKey &key = opened.key;
    const store::BookRead<store::ClassListBook> classLists = store.classLists();
    if (classLists.error) {
        plan.refusal = keepCorrecting(notRecorded(classLists.error->message()));
        plan.refusal.details = classLists.error->details();
        return plan;
    }
    if (auto problem = checkRecordFields(key.teacher, key.subject, form.marks)) {
        plan.refusal = keepCorrecting(*problem);
        return plan;
    }
    const auto list = classLists.book.find(key.year, key.schoolClass);
    if (!list) {
        plan.refusal = keepCorrecting(notRecorded(noClassListMessage(key.year, key.schoolClass.code())));
        return plan;
    }
    // An emptied box is not taken for a removal; "\r\n\r\n" counts as empty too.
    if (QString(form.marks).remove(u'\r').remove(u'\n').isEmpty()) {
        plan.refusal = keepCorrecting(QStringLiteral("Поле оценок пусто. Чтобы убрать записанную ведомость, нажмите "
                                                     "«Удалить» (F8)."));
        return plan;
    }
    const SheetBuild build = buildSheetRecord(key, *list, form.marks);
    if (build.outcome != SheetBuild::Outcome::Built) {
        plan.refusal =
            keepCorrecting(build.outcome == SheetBuild::Outcome::MoreLinesThanPupils ? moreLinesMessage(build)
                                                                                     : tooLargeMessage(build));
        return plan;
    }
    // Compares the built record with the one the sheet was read as, so retyping the same marks
    // leads to no new record and no journal entry.
    if (store::holdsRecord(opened, build.record)) {
        plan.refusal = keepCorrecting(QStringLiteral("Оценки не изменились: записывать нечего."));
        return plan;
    }
    // The new sheet's lines as Исправить would open them: the typed ones,
    // then one without marks for each pupil after them.
    QStringList corrected = build.lines;
    // 20 typed lines in a class of 25 get 5 empty ones, so the new list has a line for every pupil
    // before it is compared with the old one.
    while (corrected.size() < build.pupilCount)
        corrected.append(QString());
    // If the opened sheet no longer fits the class list, the comparison is made with an empty list
    // and the correction goes on. The count serves only the question and the journal: 3 changed
    // lines of 25 read "изменённых строк: 3 из 25".
    const qsizetype changed = changedLines(store::typedMarks(opened, *list).value_or(QStringList()), corrected);
    const QString counts = QStringLiteral("изменённых строк: %1 из %2").arg(changed).arg(build.pupilCount);
    SheetRewrite rewrite;
    rewrite.sheet = opened;
    rewrite.newRecord = build.record;
    rewrite.question = u"Заменить записанную ведомость?\n\n%1; %2.\n\nПрежняя ведомость останется %3."_s.arg(
        selectionText(key), counts, store.journalPlace());
    rewrite.journalAction = QStringLiteral("Исправлена ведомость: %1; %2.").arg(selectionText(key), counts);
    rewrite.holdsOnes = form.marks.contains(u'1');
    plan.rewrite = rewrite;
    return plan;
}

RewritePlan planRemoval(const store::RecordStore &store, const SheetForm &form, bool listLoaded)
{
    RewritePlan plan;
    const auto key = selectedKey(form, listLoaded, plan.refusal);
    if (!key)
        return plan;
    const auto sheet = readRecordedSheet(store, *key, plan.refusal);
    if (!sheet)
        return plan;
    // newRecord is left unset, and by that alone applyRewrite knows a removal.
    SheetRewrite rewrite;
    rewrite.sheet = *sheet;
    // The noun follows "оценки" in the genitive, so two of the three forms are alike: 1 and 21
    // ученика, but 2 and 5 учеников.
    rewrite.question = u"Удалить записанную ведомость?\n\n%1, оценки %2.\n\nОна останется %3, а вместо неё можно "
                       u"будет записать правильную."_s.arg(
                           selectionText(*key), counted(sheet->pupilCount(), u"ученика", u"учеников", u"учеников"),
                           store.journalPlace());
    rewrite.journalAction = QStringLiteral("Удалена ведомость: %1.").arg(selectionText(*key));
    plan.rewrite = rewrite;
    return plan;
}

FormChange applyRewrite(const store::RecordStore &store, const SheetRewrite &rewrite, int lockTimeoutMs)
{
    const store::SheetKey &key = rewrite.sheet.key;
    const bool removal = !rewrite.newRecord;
    const QString undone = removal ? QStringLiteral("Ведомость не удалена.")
                                   : QStringLiteral("Ведомость не исправлена, оценки остались в поле.");
    FormChange change;
    const store::WriteStart write = store.beginWrite(lockTimeoutMs);
    if (write.error) {
        change.message = write.error->message() + u"\n\n"_s + undone;
        change.details = write.error->details();
        return change;
    }
    store::WriteSession &session = *write.session;
    // Read through the session and so under the lock: no other writer can change the sheet between
    // the comparison below and session.change.
    const store::BookRead<store::GradeBook> book = session.gradeBook();
    if (book.error) {
        change.message = book.error->message() + u"\n\n"_s + undone;
        change.details = book.error->details();
        return change;
    }
    // Another program may have corrected or removed the sheet since it was
    // read: the store would refuse the change, this tells which it was.
    const auto now = book.book.sheet(key);
    // A sheet that is present but damaged counts as gone. `gone` stands first in the next test, so
    // now->handle is read only when a sheet was found.
    const bool gone = !now || !now->whole;
    if (gone || now->handle != rewrite.sheet.handle) {
        if (removal) {
            change.message = QStringLiteral("Ведомость %1 изменила или удалила другая программа: ничего не удалено.")
                                 .arg(selectionText(key));
        } else if (gone) {
            change.message = QStringLiteral("Ведомость %1 удалила другая программа, пока вы её исправляли: ничего "
                                            "не записано, ваши оценки остались в поле.\n«Запись» запишет их как "
                                            "новую ведомость.")
                                 .arg(selectionText(key));
            // With the correction ended, the marks left in the box belong to no recorded sheet,
            // and the next Запись can append them as a new one.
            change.correctionEnded = true;
        } else {
            change.message = QStringLiteral("Ведомость %1 изменила другая программа, пока вы её исправляли: ничего "
                                            "не записано, ваши оценки остались в поле.\nЧтобы записать их вместо "
                                            "изменённой ведомости, нажмите «Запись» ещё раз; чтобы увидеть её, "
                                            "нажмите «Исправить».")
                                 .arg(selectionText(key));
            // Makes the changed sheet the opened one, so a second press carries its current handle
            // and passes the comparison. change.marks stays unset, which keeps the teacher's text
            // in the box.
            change.opened = now;
        }
        return change;
    }

    // The handle names the record to replace, or to take out when newRecord is unset. The journal
    // text travels in the same call, so the store gets the change and its journal entry together.
    const store::WriteResult written = session.change(store::Correction{
        store::Records::GradeBook, rewrite.sheet.handle, rewrite.newRecord, u"gradebook"_s, rewrite.journalAction});
    // Tested before the general error, because `error` is set in this case too and that branch
    // would not name the journal.
    if (written.journalFailed) {
        change.message =
            QStringLiteral("Журнал исправлений дополнить не удалось:\n%1\n\n%2").arg(written.error->message(), undone);
        change.details = written.error->details();
        return change;
    }
    if (const auto &error = written.error) {
        // Not known to be undone when the server's answer was lost.
        change.message = error->message();
        change.details = error->details();
        if (written.lost != store::WriteResult::Lost::Unknown)
            change.message += u"\n\n"_s + undone;
        return change;
    }
    // Reached only once the change is made. A correction then empties the marks box and hides the
    // record button; a removal leaves both as they are.
    change.correctionEnded = true;
    if (removal) {
        change.recorded = recordedText(key, u"Удалено");
    } else {
        change.marks = QString();
        change.recordShown = false;
        change.recorded = recordedText(key, u"Исправлено", rewrite.holdsOnes);
    }
    // Both assignments to the message must come before addCopyWarning, which adds to whichever of
    // them stands.
    change.message = written.lostNote();
    if (const auto &warning = written.warning) {
        change.message = u"Ведомость %1 %2, но его копию обновить не удалось:\n%3"_s.arg(
            removal ? u"удалена"_s : u"исправлена"_s, store.place(store::Records::GradeBook).in, warning->message());
        change.details = warning->details();
    }
    addCopyWarning(write, change);
    return change;
}

} // namespace gradebook
