/*
 * Builds the record of a class list from typed fields, appends it, and corrects a list already on
 * record. buildRosterRecord checks the fields and either fills the record or gives a warning;
 * appendClassList writes it. A correction runs in order: openClassList fetches the recorded list,
 * checkListCorrection compares it with the newly built one and words the question, and
 * replaceClassList writes under the lock if the record is still the one opened. Throughout, a
 * pupil's line in the list is treated as fixed, since marks are kept by that place.
 */
#include "roster/rosterrecord.h"

#include "store/codepage1251.h"
#include "store/datacopy.h"
#include "store/linebreaks.h"
#include "store/records.h"
#include "store/recordstore.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace roster {

namespace {

// The warning after a write whose day's copy of the data failed.
std::optional<QString> copyWarning(const store::WriteStart &write)
{
    if (!write.warning)
        return std::nullopt;
    return store::dailyCopyWarning(*write.warning);
}

// What is told after a write that was done: its answer lost, or the day's
// copy failed.
std::optional<QString> afterWrite(const store::WriteResult &written, const store::WriteStart &write)
{
    // Both notes may apply to one write and are then parted by a blank line. No value at all,
    // rather than an empty string, means there is nothing to tell.
    QStringList told;
    if (const QString note = written.lostNote(); !note.isEmpty())
        told.append(note);
    if (const auto warning = copyWarning(write))
        told.append(*warning);
    if (told.isEmpty())
        return std::nullopt;
    return told.join(u"\n\n"_s);
}

// Whether a list of `names` under `year` reads back from its record as
// built: a character that divides the records does not.
bool readsBack(const QString &year, const QStringList &names)
{
    // Only the year and the names are under test, so one fixed class serves for every trial.
    const store::SchoolClass schoolClass = *store::SchoolClass::ofNumber(store::SchoolClass::kFirst);
    const auto bytes = cp1251::encode(store::classListRecord(year, schoolClass, names).text);
    if (!bytes)
        return false;
    // The trial record is parsed as a whole book of its own, by the same reader that serves the
    // file. Finding the list is not enough: it must be whole and its names equal, or a dividing
    // mark could pass by merely cutting a name short.
    const auto list = store::ClassListBook(*bytes).find(year, schoolClass);
    return list && list->whole && list->names == names;
}

// Whether a name may hold the character: one of that character alone is read
// back as written.
bool standsInName(QChar ch, QHash<char16_t, bool> &known)
{
    // Each distinct character costs one round trip through the record format; the map keeps the
    // answer, so a letter repeated down the list is not tried again.
    auto found = known.find(ch.unicode());
    if (found == known.end())
        found = known.insert(ch.unicode(), readsBack(u"2011-2012"_s, {QString(ch)}));
    return *found;
}

// Whether a year may hold the character, standing last in it.
bool standsInYear(QChar ch)
{
    // The trial year has the full nine characters: the digit 2 gives "2011-2012", which reads
    // back, while a mark that divides records does not.
    return readsBack(u"2011-201"_s + ch, {u"Аа"_s});
}

// The warning for the first line the record format cannot carry, or nothing.
QString lineWarning(const QStringList &lines)
{
    QHash<char16_t, bool> known;
    // Lines are checked from the top and the first one at fault is told, numbered from 1 as the
    // user counts them.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QString number = QString::number(i + 1);
        const QStringView bad = cp1251::firstUnrepresentableCharacter(line);
        // This has to come before the trial of marks: a character that cannot be encoded fails
        // readsBack too, and would be reported as one that divides records.
        if (!bad.isEmpty()) {
            return QStringLiteral("Символ %1 в строке %2 списка нельзя сохранить в файле.\n"
                                  "Замените его и повторите запись.")
                .arg(store::describeCharacter(bad), number);
        }
        // Of several such marks in a line, the lowest is told.
        std::optional<QChar> mark;
        for (const QChar ch : line) {
            if (!standsInName(ch, known) && (!mark || ch < *mark))
                mark = ch;
        }
        if (mark) {
            return QStringLiteral("В строке %1 списка стоит знак «%2»: он разделяет записи в файле списков.\n"
                                  "Уберите его и повторите запись.")
                .arg(number, QString(*mark));
        }
    }
    // Exactly kMaxPupils lines pass. The length is looked at last, so a bad character is told
    // before a list that is too long.
    if (lines.size() > kMaxPupils) {
        return QStringLiteral("В списке не может быть больше %1 учащихся: строка %2 и следующие не получат номера.")
            .arg(kMaxPupils)
            .arg(kMaxPupils + 1);
    }
    return {};
}

} // namespace

RosterRecord buildRosterRecord(QStringView year, QStringView classText, QStringView typedNames)
{
    RosterRecord result;
    // Every line break becomes CR LF here; both the trimming below and the later split into lines
    // rely on that.
    QString names = store::normalizeLineBreaks(typedNames);
    // Blank lines after the last name are no pupils: every reader would count them.
    while (names.endsWith(QLatin1String("\r\n")))
        names.chop(2);

    // Names made only of line breaks are empty by now and are refused as an empty field.
    if (classText.isEmpty() || year.isEmpty() || names.isEmpty()) {
        result.warning = kEmptyFieldWarning.toString();
        return result;
    }
    // A class with its letter ("5А") is kept for the teacher to mend: only
    // the number is stored.
    if (std::any_of(classText.begin(), classText.end(), [](QChar c) { return c.isLetter(); })) {
        result.warning = QStringLiteral("Класс указывается числом от 5 до 11: «%1» не подходит, буквы классов (А, Б "
                                        "и другие) в файлах списков не хранятся.\n"
                                        "Исправьте поле «Класс» и повторите запись.")
                             .arg(classText);
        return result;
    }
    const auto schoolClass = store::SchoolClass::fromText(classText);
    if (!schoolClass) {
        // Text that is no class at all asks for the field to be cleared, unlike a class with a
        // letter above, which leaves the flag unset.
        result.clearClass = true;
        result.warning = kFieldWarning.toString();
        return result;
    }
    result.schoolClass = *schoolClass;
    result.year = year.toString();
    // Spaces are dropped anywhere in the year, so "2011 - 2012" becomes "2011-2012". yearCleaned
    // is set from here on, so even the refusals below hand back the cleaned year.
    result.year.remove(QLatin1Char(' '));
    result.yearCleaned = true;
    // This counts characters, not lines: a single letter is refused, while two characters are
    // enough.
    if (names.size() < 2) {
        result.clearNames = true;
        result.warning = kFieldWarning.toString();
        return result;
    }

    // Checked before the loop below, where a character that cannot be encoded would fail the trial
    // and be named as a dividing mark.
    const QStringView badInYear = cp1251::firstUnrepresentableCharacter(result.year);
    if (!badInYear.isEmpty()) {
        result.warning = QStringLiteral("Символ %1 в поле «Учебный год» нельзя сохранить в файле.\n"
                                        "Замените его и повторите запись.")
                             .arg(store::describeCharacter(badInYear));
        return result;
    }
    // A mark that divides the records would end the record's key early and a
    // line break the record: no reader would find the list again.
    for (const QChar ch : std::as_const(result.year)) {
        // Line breaks and other control characters are refused by their category, without a trial
        // record.
        if (ch.category() == QChar::Other_Control || !standsInYear(ch)) {
            result.warning = QStringLiteral("В поле «Учебный год» стоит знак %1: он разделяет записи в файле списков.\n"
                                            "Уберите его и повторите запись.")
                                 .arg(store::describeCharacter(QStringView(&ch, 1)));
            return result;
        }
    }
    // Every reader finds a list by a year of nine characters: under any other
    // it would be written and never read, nor replaced.
    if (result.year.size() != store::kYearLength) {
        result.warning = QStringLiteral("Учебный год «%1» нужно ввести полностью, в виде 2011-2012: список с другим "
                                        "годом не найдёт ни одна программа.\n"
                                        "Исправьте поле «Учебный год» и повторите запись.")
                             .arg(result.year);
        return result;
    }
    // Only blank lines at the end were cut. One between names stays as an empty entry, so the
    // pupils after it keep their places.
    const QStringList lines = names.split(u"\r\n"_s);
    result.warning = lineWarning(lines);
    if (!result.built())
        return result;
    // The names and the record text are filled only past the last check; a refused result carries
    // its warning and no names.
    result.names = lines;
    // The cast assigns the base part alone, so the year, class and names set above stay as they
    // are.
    static_cast<store::NewRecord &>(result) = store::classListRecord(result.year, result.schoolClass, lines);
    return result;
}

ListAppend appendClassList(const store::RecordStore &store, const RosterRecord &record, int lockTimeoutMs)
{
    // Told before the lock, which would only say that it cannot be created.
    if (auto error = store.unreachable())
        return {error->message(), error->details(), {}};
    const store::WriteStart write = store.beginWrite(lockTimeoutMs);
    if (write.error)
        return {write.error->message(), write.error->details(), {}};
    const store::WriteResult appended = appendClassList(*write.session, record);
    // A list already on record is an ordinary case, so it gets advice on how to correct it instead
    // of the store's error and details.
    if (appended.error && appended.error->kind == store::StoreError::Kind::Duplicate) {
        return {QStringLiteral("Список %1 класса за %2 учебный год уже записан.\nЧтобы исправить его, нажмите "
                               "«Исправить» (F2): записанные имена появятся в поле списка.")
                    .arg(record.schoolClass.text(), record.year),
                {},
                {}};
    }
    if (appended.error)
        return {appended.error->message(), appended.error->details(), {}};
    // An empty message means the list was written; the third part may still tell of a lost answer
    // or a failed daily copy.
    return {{}, {}, afterWrite(appended, write)};
}

// Works in a session the caller has begun, so saveNewYear can append several lists under one lock.
// A list already there comes back as a Duplicate error, which both callers handle themselves.
store::WriteResult appendClassList(store::WriteSession &session, const RosterRecord &record)
{
    // Readers only ever use the first list of a year and class.
    return session.append(static_cast<const store::NewRecord &>(record));
}

QString recordedNote(const RosterRecord &record, QStringView done)
{
    return QStringLiteral("%1: %2 класс, %3 учебный год, учащихся: %4")
        .arg(done, record.schoolClass.text(), record.year)
        .arg(record.names.size());
}

namespace {

// "7 класса за 2011-2012 учебный год"
QString listName(QStringView year, store::SchoolClass schoolClass)
{
    return QStringLiteral("%1 класса за %2 учебный год").arg(schoolClass.text(), year);
}

QString listName(const RecordedList &list)
{
    return listName(list.year, list.schoolClass);
}

// The names of a list, without the empty entries a blank line at the end of
// an older list left: no reader counts them as pupils.
QStringList shownNames(QStringList names)
{
    // Only entries at the end are dropped. An empty one between names holds a place in the list
    // and has to stay.
    while (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

} // namespace

OpenedList openClassList(const store::RecordStore &store, QStringView year, QStringView classText)
{
    OpenedList opened;
    opened.year = year.toString();
    // The year is cleaned just as buildRosterRecord does it, so that the search uses the same key
    // the record was written under.
    opened.year.remove(QLatin1Char(' '));
    opened.yearCleaned = true;
    const auto schoolClass = store::SchoolClass::fromText(classText);
    // An incomplete year or a wrong class is answered without reading the file.
    if (!schoolClass || opened.year.size() != store::kYearLength) {
        opened.warning = QStringLiteral("Чтобы исправить записанный список, введите учебный год (в виде 2011-2012) и "
                                        "класс от 5 до 11 и нажмите «Исправить» (F2).");
        return opened;
    }
    const store::BookRead<store::ClassListBook> lists = store.classLists();
    if (lists.error) {
        opened.warning = lists.error->message();
        opened.details = lists.error->details();
        return opened;
    }
    auto list = lists.book.find(opened.year, *schoolClass);
    if (!list) {
        opened.warning = QStringLiteral("Список %1 не записан: исправлять нечего. Введите имена и нажмите «ЗАПИСЬ».")
                             .arg(listName(opened.year, *schoolClass));
        return opened;
    }
    // A damaged list is shown with a warning and never handed out, so a correction cannot start
    // from names read only in part.
    if (!list->whole) {
        opened.warning = u"Список %1 %2 повреждён: %3. Исправить его здесь нельзя."_s.arg(
            listName(*list), store.place(store::Records::ClassLists).in, store::listDamage());
        return opened;
    }
    opened.names = shownNames(list->names).join(u"\r\n"_s);
    // The field gets the trimmed names, but the list itself is kept exactly as read, with any
    // empty entries at its end: replaceClassList compares it with the record. It is moved last,
    // after its names were used.
    opened.list = std::move(list);
    return opened;
}

QString correctionNote(const RecordedList &list)
{
    return QStringLiteral("Исправление списка %1: исправьте имена или допишите новых учащихся в конец и нажмите "
                          "«ЗАПИСЬ».")
        .arg(listName(list));
}

ListCorrection checkListCorrection(const store::RecordStore &store, const RecordedList &opened,
                                   const RosterRecord &built)
{
    ListCorrection correction;
    // Both sides are trimmed, so an older list of 25 names and one empty entry compares as 25 and
    // is not taken for a shortened one.
    const QStringList before = shownNames(opened.names);
    const QStringList after = shownNames(built.names);
    const QString why = QStringLiteral(
        "\nЗаписанные ведомости хранят оценки по месту ученика в списке: без одного имени оценки всех следующих "
        "учеников перешли бы к другим именам. Выбывший ученик остаётся в списке; новых учащихся допишите в конец.");
    const auto refuse = [&](const QString &what) {
        correction.warning =
            QStringLiteral("Список не исправлен: учащихся нельзя убирать из списка или переставлять (%1).").arg(what)
            + why;
        return correction;
    };
    qsizetype renamed = 0;
    // Only the recorded places are walked. Lines beyond them are additions and are not compared.
    for (qsizetype k = 0; k < before.size(); ++k) {
        const QString line = QString::number(k + 1);
        // Reached when names are missing from the end: three recorded and two left gives "2 вместо
        // 3" at k = 2.
        if (k >= after.size())
            return refuse(QStringLiteral("имён в списке: %1 вместо %2").arg(after.size()).arg(before.size()));
        if (after[k] == before[k])
            continue;
        // A name erased, or one that stood elsewhere before: pupils moved.
        const qsizetype elsewhere = before.indexOf(after[k]);
        const qsizetype movedTo = after.indexOf(before[k]);
        if ((after[k].isEmpty() && !before[k].isEmpty()) || (!after[k].isEmpty() && elsewhere >= 0)
            || (!before[k].isEmpty() && movedTo >= 0)) {
            return refuse(QStringLiteral("строка %1: было «%2», стало «%3»").arg(line, before[k], after[k]));
        }
        ++renamed;
    }
    // Cannot be negative: a shorter list was refused inside the loop.
    const qsizetype added = after.size() - before.size();
    if (renamed == 0 && added == 0) {
        correction.warning = QStringLiteral("Список не изменился: записывать нечего.");
        return correction;
    }
    const QString counts = QStringLiteral("исправлено имён: %1, добавлено учащихся: %2").arg(renamed).arg(added);
    correction.question = QStringLiteral("Заменить записанный список %1?\n\n%2.\n\nПрежний список останется %3.")
                              .arg(listName(opened), counts, store.journalPlace());
    // Nothing is written here. The text is for the journal and reaches replaceClassList as its
    // journalAction argument.
    correction.journalAction = QStringLiteral("Исправлен список %1: %2.").arg(listName(opened), counts);
    return correction;
}

ListReplace replaceClassList(const store::RecordStore &store, const RecordedList &opened, const RosterRecord &built,
                             const QString &journalAction, int lockTimeoutMs)
{
    const QString kept = QStringLiteral("\n\nСписок не исправлен, имена остались в поле.");
    ListReplace result;
    const store::WriteStart write = store.beginWrite(lockTimeoutMs);
    if (write.error) {
        result.warning = write.error->message() + kept;
        result.details = write.error->details();
        return result;
    }
    store::WriteSession &session = *write.session;
    // Read again inside the session, after the lock, so the comparison below is made with what the
    // write will replace, not with an older reading.
    const store::BookRead<store::ClassListBook> lists = session.classLists();
    if (lists.error) {
        result.warning = lists.error->message() + kept;
        result.details = lists.error->details();
        return result;
    }
    // Another program may have corrected the list since it was opened.
    if (lists.book.find(opened.year, opened.schoolClass) != opened) {
        result.warning = QStringLiteral("Список %1 изменила другая программа, пока вы его исправляли: ничего не "
                                        "записано, имена остались в поле.\nНажмите «Исправить», чтобы увидеть "
                                        "записанный список.")
                             .arg(listName(opened));
        // Marks this refusal apart from the others: here the opened list is out of date, and
        // repeating the save with it would be refused again.
        result.stale = true;
        return result;
    }
    // The record to replace is named by the handle from the opened list, which the comparison
    // above has just confirmed. Only the base part of built is passed on.
    const store::WriteResult changed = session.change(store::Correction{
        store::Records::ClassLists, opened.handle, store::NewRecord(built), u"roster"_s, journalAction});
    // Tested before the general error because it has a heading of its own; the error is set in
    // this case as well.
    if (changed.journalFailed) {
        result.warning =
            QStringLiteral("Журнал исправлений дополнить не удалось:\n%1").arg(changed.error->message()) + kept;
        result.details = changed.error->details();
        return result;
    }
    if (changed.error) {
        result.warning = changed.error->message() + kept;
        result.details = changed.error->details();
        return result;
    }
    // The list is replaced by now, so a lost answer or failed daily copy goes here, and
    // result.warning stays empty.
    result.copyWarning = afterWrite(changed, write);
    return result;
}

} // namespace roster
