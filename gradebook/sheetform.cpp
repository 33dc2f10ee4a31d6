#include "gradebook/sheetform.h"

#include "gradebook/sheetrecord.h"
#include "store/records.h"

#include <QStringList>

namespace gradebook {

namespace {

QString notRecorded(const QString &reason)
{
    return reason + QStringLiteral("\n\nВедомость не записана, оценки остались в поле. Нажмите «Запись» ещё раз.");
}

// A count with its noun in the form Russian gives it: 1 строка, 4 строки, 5 строк.
QString counted(qsizetype n, QStringView one, QStringView few, QStringView many)
{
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
    return QStringLiteral("Список %1 класса за %2 учебный год не найден. Сначала запишите его в программе roster.")
        .arg(classNumber, year);
}

// "Записано: 7 класс, История, 2 четверть", or a half-year for classes 10 and 11.
QString recordedText(const store::SheetKey &key)
{
    const int classNumber = key.classCode.toInt();
    QStringList parts{QString::number(classNumber) + QStringLiteral(" класс")};
    if (!key.subject.isEmpty())
        parts.append(key.subject);
    parts.append(key.quarter
                 + (store::isHalfYearClass(classNumber) ? QStringLiteral(" полугодие") : QStringLiteral(" четверть")));
    return QStringLiteral("Записано: ") + parts.join(QStringLiteral(", "));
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
    change.message = check.message();
}

} // namespace

FormChange loadPupilList(const store::DataStore &store, const SheetForm &form)
{
    FormChange change;
    const store::ReadResult classLists = store.readWholeFile(store::kClassListFile);
    if (classLists.error) {
        change.message = classLists.error->message();
        return change;
    }
    if (classLists.bytes.size() < 3) {
        change.message = kNoListMessage.toString();
        return change;
    }
    change.clearSubjectCaption = true;
    const SelectionCheck check = checkSelection(selectionOf(form), true);
    applySelection(check, form, change);
    if (!check.passed())
        return change;
    change.marks = QString();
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

FormChange recordSheet(const store::DataStore &store, const SheetForm &form, int lockTimeoutMs)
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
    store::WriteLock lock(store);
    if (auto error = lock.acquire(lockTimeoutMs)) {
        change.message = notRecorded(error->message());
        return change;
    }
    const store::ReadResult classLists = store.readWholeFile(store::kClassListFile);
    if (classLists.error) {
        change.message = notRecorded(classLists.error->message());
        return change;
    }
    if (auto error = store.appendLine(store::kGradeBookCopyFile, QString())) {
        change.message = notRecorded(error->message());
        return change;
    }

    // From here on every outcome hides the record button, except the
    // failures that the teacher mends and records again.
    change.clearSubjectCaption = true;
    const SelectionCheck check = checkSelection(selectionOf(form), false);
    applySelection(check, form, change);
    change.recordShown = false;
    if (!check.passed())
        return change;
    const auto body = findClassList(classLists.bytes, form.year, check.classCode);
    if (!body) {
        change.pupilList = QString();
        return change;
    }
    if (form.pupilList.isEmpty() || form.marks.isEmpty()) {
        change.pupilList = kNoDataCaption.toString();
        return change;
    }
    if (form.marks.size() < 3)
        return change;

    const store::SheetKey key{form.year, form.teacher, form.subject, check.quarter, check.classCode};
    const SheetBuild build = buildSheetRecord(key, *body, form.marks);
    if (build.outcome == SheetBuild::Outcome::MoreLinesThanPupils) {
        change.recordShown.reset();
        change.message = notRecorded(QStringLiteral("В поле оценок %1, а в списке класса %2.\n"
                                                    "Каждая строка — оценки одного ученика по списку: уберите лишние "
                                                    "строки.")
                                         .arg(counted(build.lineCount, u"строка", u"строки", u"строк"),
                                              counted(build.pupilCount, u"ученик", u"ученика", u"учеников")));
        return change;
    }
    if (build.outcome == SheetBuild::Outcome::TooLarge) {
        change.recordShown.reset();
        change.message = QStringLiteral("В ведомости может быть не больше %1 учащихся и %1 строк оценок, "
                                        "а в списке класса их %2.\nВедомость не записана.")
                             .arg(kMaxPupils)
                             .arg(build.pupilCount);
        return change;
    }

    // Until the record is on disk the marks stay in the box: every failure
    // below leaves the teacher's typing where it was.
    const store::ReadResult copy = store.readWholeFile(store::kGradeBookCopyFile);
    const store::ReadResult book = copy.error ? store::ReadResult{} : store.readWholeFile(store::kGradeBookFile);
    if (const auto &error = copy.error ? copy.error : book.error) {
        change.recordShown.reset();
        change.message = notRecorded(error->message());
        return change;
    }
    // uhet.txt is searched too: a sheet brought in while uhet1.txt lacked it
    // would otherwise be recorded a second time and never read.
    if (isSheetOnRecord(copy.bytes, key) || isSheetOnRecord(book.bytes, key)) {
        change.marks = kOnRecordText.toString();
        return change;
    }
    if (auto error = store.appendLine(store::kGradeBookFile, build.record)) {
        change.recordShown.reset();
        change.message = notRecorded(error->message());
        return change;
    }
    change.marks = QString();
    change.recorded = recordedText(key);
    if (auto error = store.copyFile(store::kGradeBookFile, store::kGradeBookCopyFile)) {
        change.message = QStringLiteral("Ведомость записана в файл uhet.txt, но его копию обновить не удалось:\n%1")
                             .arg(error->message());
    }
    return change;
}

} // namespace gradebook
