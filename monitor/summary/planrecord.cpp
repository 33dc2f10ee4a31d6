/*
 * Backs the editing of a year's study plan: it offers the subjects to plan, copies lines over from
 * another year and writes the result to the store. Saving checks the subject names first, then
 * opens a write session, compares the new lines with the plan read through that session, and
 * writes only a real difference. Each refusal carries a message for the user, while an empty
 * result means that the plan is stored or was already the same.
 */
#include "monitor/summary/planrecord.h"

#include "store/codepage1251.h"
#include "store/records.h"
#include "store/recordstore.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace monitor::summary {

QStringList planSubjects(const store::Plan &plan, const store::GradeBook &gradeBook, const QString &year)
{
    QStringList subjects;
    for (const store::PlanLine &line : plan.ofYear(year)) {
        if (!subjects.contains(line.subject))
            subjects.append(line.subject);
    }
    // A year that cannot be encoded matches no sheet, so only the plan's own subjects are listed
    // then.
    const auto wanted = cp1251::encode(year);
    if (wanted) {
        // Names are compared as encoded bytes during the walk, and each distinct one is decoded
        // once afterwards.
        QList<QByteArray> seen;
        gradeBook.forEachRecord(
            [&](const store::SheetRecordView &sheet) {
                if (sheet.hasHeader && sheet.year == *wanted && !sheet.subject.isEmpty()
                    && !seen.contains(sheet.subject))
                    seen.append(sheet.subject.toByteArray());
            },
            store::KeyMarking::None);
        for (const QByteArray &subject : seen) {
            const QString text = cp1251::decode(subject);
            if (!subjects.contains(text))
                subjects.append(text);
        }
    }
    // Sorting ignores case but the duplicate checks above do not, so two spellings that differ
    // only in case both stay in the list.
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(subjects.begin(), subjects.end(), [&](const QString &a, const QString &b) { return collator(a, b); });
    return subjects;
}

std::optional<QString> previousYear(const QString &year)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{4})$"));
    const auto match = form.match(year);
    if (!match.hasMatch())
        return std::nullopt;
    // Only the first number counts: "2011-2012" gives 2011 and so "2010-2011". The second is not
    // checked against it.
    const int first = match.captured(1).toInt();
    return QStringLiteral("%1-%2").arg(first - 1).arg(first);
}

QList<store::PlanLine> carriedLines(const store::Plan &plan, const QString &from, const QString &to)
{
    QList<store::PlanLine> lines = plan.ofYear(from);
    for (store::PlanLine &line : lines)
        line.year = to;
    // Only the year changes on these copies; nothing is stored until they are passed to savePlan.
    return lines;
}

std::optional<PlanRefusal> savePlan(const store::RecordStore &store, const QString &year,
                                    const QList<store::PlanLine> &lines, int lockTimeoutMs)
{
    const QString kept = QStringLiteral("\n\nУчебный план не сохранён, часы остались в таблице.");
    for (const store::PlanLine &line : lines) {
        // For "Алгебра|7" the bar is found at index 7, and that one character is described in the
        // message.
        if (const qsizetype bar = line.subject.indexOf(QLatin1Char('|')); bar >= 0)
            return PlanRefusal{
                QStringLiteral("В названии предмета «%1» стоит символ %2: он разделяет части строки плана.")
                        .arg(line.subject, store::describeCharacter(QStringView(line.subject).sliced(bar, 1)))
                    + kept,
                {}};
        if (const QStringView bad = cp1251::firstUnrepresentableCharacter(line.subject); !bad.isEmpty())
            return PlanRefusal{
                QStringLiteral("В названии предмета «%1» стоит символ %2, которого нет в кодировке файлов.")
                        .arg(line.subject, store::describeCharacter(bad))
                    + kept,
                {}};
    }
    // Taken after the name checks, so a bad name is refused without waiting for the lock.
    store::WriteStart start = store.beginWrite(lockTimeoutMs);
    if (!start.session)
        return PlanRefusal{start.error->message() + kept, start.error->details()};
    store::WriteSession &session = *start.session;
    const store::BookRead<store::Plan> plan = store::readPlan(session);
    if (plan.error)
        return PlanRefusal{plan.error->message() + kept, plan.error->details()};
    std::optional<store::Correction> correction = store::planCorrection(plan.book, year, lines);
    if (!correction)
        return PlanRefusal{u"Год «%1» нельзя записать в файл."_s.arg(year) + kept, {}};
    // Nothing is written for an unchanged plan, and the caller gets the same empty result as after
    // a successful save.
    if (store::changesNothing(*correction))
        return std::nullopt;
    correction->program = u"monitor"_s;
    correction->action = u"Изменён учебный план %1 учебного года."_s.arg(year);
    const store::WriteResult written = session.change(*correction);
    // Tested before the general error, which is also set here, so that the message names the
    // corrections journal as what failed.
    if (written.journalFailed)
        return PlanRefusal{u"Журнал исправлений дополнить не удалось:\n%1"_s.arg(written.error->message()) + kept,
                           written.error->details()};
    if (written.error)
        return PlanRefusal{written.error->message() + kept, written.error->details()};
    return std::nullopt;
}

} // namespace monitor::summary
