/*
 * Carries the class lists of one school year into the next in two steps, planning and then
 * writing. yearPages turns the lists on record into pages of pupils with default fates, and
 * planNewYear takes those pages, once the caller has altered them, and builds one record per new
 * class without touching the store. saveNewYear then appends the plan's records in one write
 * session and words the outcome. The plan has to be made from lists read shortly before the save,
 * since alreadyListed is settled while planning.
 */
#include "roster/newyear.h"

#include "store/codepage1251.h"
#include "store/datacopy.h"
#include "store/records.h"
#include "store/recordstore.h"
#include "store/schoolyears.h"

#include <algorithm>

namespace roster {

QString nextSchoolYear(QStringView year)
{
    // The form is checked first because the slice below counts on it: from "2011-2012" it takes
    // "2012", which gives "2012-2013".
    if (!store::isSchoolYear(year))
        return QString();
    const int second = year.sliced(5).toInt();
    // After 9999 the second half would need five digits, and the result would no longer have the
    // form of a school year.
    if (second >= 9999)
        return QString();
    return QStringLiteral("%1-%2").arg(second).arg(second + 1);
}

QStringList classListYears(const store::ClassListBook &classLists)
{
    QStringList years = classLists.years();
    std::sort(years.begin(), years.end());
    return years;
}

QList<ClassPage> yearPages(const store::ClassListBook &classLists, QStringView year)
{
    QList<ClassPage> pages;
    for (const store::ClassList &list : classLists.ofYear(year)) {
        const int c = list.schoolClass.number();
        ClassPage page{c, {}};
        for (const QString &name : list.names) {
            if (!name.trimmed().isEmpty())
                page.pupils.append({name, defaultFate(c)});
        }
        // A class whose names are all blank gets no page, so a page's index says nothing about its
        // class; go by classNumber.
        if (!page.pupils.isEmpty())
            pages.append(page);
    }
    return pages;
}

namespace {

// Lower case with ё as е: words compare letter by letter in the alphabet's
// order, which is the code order of а to я.
QString sortKey(QStringView name)
{
    QString key = name.toString().toLower();
    // In Unicode ё stands after я, apart from the other letters, so without this a name with ё
    // would sort behind the whole alphabet.
    key.replace(u'ё', u'е');
    return key;
}

// "1 учащегося", "5 учащихся"
QString pupilsGenitive(qsizetype n)
{
    // The form follows the last digit except for numbers ending in 11: 1 and 21 take "учащегося",
    // 11 and 111 take "учащихся".
    const bool one = n % 10 == 1 && n % 100 != 11;
    return QString::number(n) + (one ? QStringLiteral(" учащегося") : QStringLiteral(" учащихся"));
}

QString classNumbers(const QList<int> &classes)
{
    QStringList numbers;
    for (const int c : classes)
        numbers.append(QString::number(c));
    return numbers.join(QStringLiteral(", "));
}

} // namespace

bool russianLess(QStringView a, QStringView b)
{
    const int byKey = sortKey(a).compare(sortKey(b));
    // Ё after Е where the names are otherwise alike, so the order is total.
    return byKey != 0 ? byKey < 0 : a.compare(b) < 0;
}

NewYearPlan planNewYear(const NewYearChoices &choices, const store::ClassListBook &classLists)
{
    NewYearPlan plan;
    plan.year = nextSchoolYear(choices.fromYear);
    // Counts every pupil on the pages, those leaving included: it is the total that the moved
    // pupils are set against in the final message.
    for (const ClassPage &page : choices.pages)
        plan.pupils += page.pupils.size();
    // Here c is a class of the new year. Class 5 gets nobody from the pages below, as canMoveUp(4)
    // is false and canStay(5) pupils are the only ones it can keep; its other names are newcomers.
    for (int c = kFirstClass; c <= kLastClass; ++c) {
        NewClassList list;
        list.classNumber = c;
        for (const ClassPage &page : choices.pages) {
            // Those moving up come from the class one below: for c = 8 the page of class 7 is
            // used. Class 10 draws on the page of class 9, where Moves is set only by a tick.
            if (page.classNumber != c - 1 || !canMoveUp(page.classNumber))
                continue;
            for (const PupilChoice &pupil : page.pupils) {
                if (pupil.fate == Fate::Moves) {
                    list.names.append(pupil.name);
                    ++list.movedUp;
                }
            }
        }
        for (const ClassPage &page : choices.pages) {
            // Those staying come from the page of the same number, after those moving up. canStay
            // is tested again, so a Stays fate on a page of class 9 or 11 adds nobody.
            if (page.classNumber != c || !canStay(c))
                continue;
            for (const PupilChoice &pupil : page.pupils) {
                if (pupil.fate == Fate::Stays) {
                    list.names.append(pupil.name);
                    ++list.stayed;
                }
            }
        }
        // A class with no entry in the map yields an empty string, which splits into one empty
        // line and is skipped like any blank line typed.
        for (const QString &line : choices.newcomers.value(c).split(QLatin1Char('\n'))) {
            const QString name = line.trimmed();
            if (!name.isEmpty()) {
                list.names.append(name);
                ++list.newcomers;
            }
        }
        // A class without pupils is left out of the plan altogether; buildRosterRecord would
        // refuse its empty names and so block the whole save.
        if (list.names.isEmpty())
            continue;
        if (choices.sortLists)
            std::stable_sort(list.names.begin(), list.names.end(), russianLess);
        list.alreadyListed = classLists.contains(plan.year, *store::SchoolClass::ofNumber(c));
        list.record = buildRosterRecord(plan.year, QString::number(c), list.names.join(QLatin1String("\r\n")));
        // Only the first refusal is kept. A class already on record is not written again, so a
        // refusal of its new list does not stop the others.
        if (!list.alreadyListed && !list.record.built() && plan.warning.isEmpty())
            plan.warning = QStringLiteral("Список %1 класса %2 учебного года не составлен:\n%3")
                               .arg(QString::number(c), plan.year, list.record.warning);
        plan.lists.append(list);
    }
    return plan;
}

NewYearSaved saveNewYear(const store::RecordStore &store, const NewYearPlan &plan, int lockTimeoutMs)
{
    NewYearSaved saved;
    // One refused list stops the save before the lock is taken, so no other class of the year is
    // written without it.
    if (!plan.warning.isEmpty()) {
        saved.message = plan.warning + QStringLiteral("\n\nНичего не записано.");
        return saved;
    }
    if (auto error = store.unreachable()) {
        saved.message = error->message();
        saved.details = error->details();
        return saved;
    }
    const store::WriteStart write = store.beginWrite(lockTimeoutMs);
    if (write.error) {
        saved.message = write.error->message() + QStringLiteral("\n\nНичего не записано.");
        saved.details = write.error->details();
        return saved;
    }
    QList<int> written;
    QList<int> skipped;
    qsizetype movedUp = 0;
    qsizetype stayed = 0;
    qsizetype newcomers = 0;
    QString failure;
    for (const NewClassList &list : plan.lists) {
        // The lists on record are left as they are: their sheets count by them.
        if (list.alreadyListed) {
            skipped.append(list.classNumber);
            continue;
        }
        const store::WriteResult appended = appendClassList(*write.session, list.record);
        // The plan was made before the lock, so another program may have recorded this class in
        // between. That counts as already listed, not as a failure.
        if (appended.error && appended.error->kind == store::StoreError::Kind::Duplicate) {
            skipped.append(list.classNumber);
            continue;
        }
        // The loop stops here, but lists appended earlier stay on record: with a failure at class
        // 8, written may hold 6 and 7 and saved.written is true.
        if (appended.error) {
            failure = QStringLiteral("Список %1 класса не записан:\n%2")
                          .arg(QString::number(list.classNumber), appended.error->message());
            saved.details = appended.error->details();
            break;
        }
        written.append(list.classNumber);
        // The counts are added only after a successful append, so skipped and failed classes do
        // not enter the message.
        movedUp += list.movedUp;
        stayed += list.stayed;
        newcomers += list.newcomers;
    }
    saved.written = !written.isEmpty();
    saved.complete = saved.written && skipped.isEmpty() && failure.isEmpty() && !write.warning;

    QStringList parts;
    if (written.isEmpty()) {
        parts.append(QStringLiteral("Ни одного списка %1 учебного года не записано.").arg(plan.year));
    } else {
        const QString lists = written.size() == 1 ? QStringLiteral("Записан список %1 класса").arg(written.first())
                                                  : QStringLiteral("Записаны списки %1 классов").arg(written.size());
        // The two-argument call fills %1 and %2 together; the later ones take %3 and %4, as arg
        // replaces the lowest number left.
        QString counts = QStringLiteral("%1 %2 учебного года: переходят %3 из %4")
                             .arg(lists, plan.year)
                             .arg(movedUp)
                             .arg(pupilsGenitive(plan.pupils));
        counts += QStringLiteral("; остаются в классе: %1; новых учащихся: %2.").arg(stayed).arg(newcomers);
        parts.append(counts);
        parts.append(QStringLiteral("Классы: %1.").arg(classNumbers(written)));
    }
    if (!skipped.isEmpty()) {
        parts.append(skipped.size() == 1
                         ? QStringLiteral("Список %1 класса за %2 учебный год уже был записан и не изменён.")
                               .arg(classNumbers(skipped), plan.year)
                         : QStringLiteral("Списки %1 классов за %2 учебный год уже были записаны и не изменены.")
                               .arg(classNumbers(skipped), plan.year));
    }
    if (!failure.isEmpty())
        parts.append(failure);
    // With nothing written the failed copy is not mentioned, since there is no new data it would
    // have missed.
    if (saved.written && write.warning)
        parts.append(QStringLiteral("\n") + store::dailyCopyWarning(*write.warning));
    saved.message = parts.join(QLatin1Char('\n'));
    return saved;
}

} // namespace roster
