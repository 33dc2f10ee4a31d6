/*
 * Prepares what the curriculum table offers for a year and writes the edited year back to the plan
 * file. The functions keep no state between calls; the caller passes in the plan, the grade book's
 * bytes or the store. savePlan checks the subject names before it asks for a write session, then
 * reads the file, builds its new text, writes the journal and replaces the file, in that order.
 * Each refusal is returned as a message that ends with the note that the hours are still in the
 * table.
 */
#include "monitor/summary/planrecord.h"

#include "store/codepage1251.h"
#include "store/journal.h"
#include "store/records.h"
#include "store/recordstore.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace monitor::summary {

namespace {

// The lines' text without the last line end, for the journal.
QByteArray journalLines(QByteArray text)
{
    // Only the final line end goes: the ones between lines stay, and a year without lines stays an
    // empty text.
    if (text.endsWith("\r\n"))
        text.chop(2);
    return text;
}

} // namespace

QStringList planSubjects(const store::Plan &plan, QByteArrayView gradeBook, const QString &year)
{
    QStringList subjects;
    for (const store::PlanLine &line : plan.ofYear(year)) {
        if (!subjects.contains(line.subject))
            subjects.append(line.subject);
    }
    // Sheets are compared as bytes, so the year is encoded once here. A year the code page cannot
    // hold matches no sheet, and the plan's subjects alone remain.
    const auto wanted = cp1251::encode(year);
    if (wanted) {
        QList<QByteArray> seen;
        store::forEachSheetRecord(
            gradeBook,
            [&](const store::SheetRecordView &sheet) {
                if (sheet.hasHeader && sheet.year == *wanted && !sheet.subject.isEmpty()
                    && !seen.contains(sheet.subject))
                    seen.append(sheet.subject.toByteArray());
            },
            store::KeyMarking::None);
        // This second check drops subjects the plan already gave. It is an exact comparison, while
        // the sorting below ignores case, so two spellings that differ in case both stay.
        for (const QByteArray &subject : seen) {
            const QString text = cp1251::decode(subject);
            if (!subjects.contains(text))
                subjects.append(text);
        }
    }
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
    // The result is built from the first year alone: "2020-2021" gives first = 2020 and so
    // "2019-2020".
    const int first = match.captured(1).toInt();
    return QStringLiteral("%1-%2").arg(first - 1).arg(first);
}

QList<store::PlanLine> carriedLines(const store::Plan &plan, const QString &from, const QString &to)
{
    QList<store::PlanLine> lines = plan.ofYear(from);
    for (store::PlanLine &line : lines)
        line.year = to;
    return lines;
}

std::optional<QString> savePlan(const store::RecordStore &store, const QString &year,
                                const QList<store::PlanLine> &lines, int lockTimeoutMs)
{
    const QString kept = QStringLiteral("\n\nУчебный план не сохранён, часы остались в таблице.");
    // The names are checked before the session starts, so a refused name never takes the lock.
    for (const store::PlanLine &line : lines) {
        if (const qsizetype bar = line.subject.indexOf(QLatin1Char('|')); bar >= 0)
            return QStringLiteral("В названии предмета «%1» стоит символ %2: он разделяет части строки плана.")
                       .arg(line.subject, store::describeCharacter(QStringView(line.subject).sliced(bar, 1)))
                + kept;
        if (const QStringView bad = cp1251::firstUnrepresentableCharacter(line.subject); !bad.isEmpty())
            return QStringLiteral("В названии предмета «%1» стоит символ %2, которого нет в кодировке файлов.")
                       .arg(line.subject, store::describeCharacter(bad))
                + kept;
    }
    store::WriteStart start = store.beginWrite(lockTimeoutMs);
    if (!start.session)
        return start.error->message() + kept;
    store::WriteSession &session = *start.session;
    // Read inside the session, so the text compared, journalled and replaced below is the one
    // found under it.
    const store::ReadResult file = session.read(store::Records::Plan);
    if (file.error)
        return file.error->message() + kept;
    const auto text = store::planWithYear(file.bytes, year, lines);
    if (!text)
        return QStringLiteral("Год «%1» нельзя записать в файл.").arg(year) + kept;
    // An unchanged plan leaves neither a journal entry nor a write behind.
    if (*text == file.bytes)
        return std::nullopt;

    QByteArray after;
    // planLineBytes gives an optional that is dereferenced unchecked, so this loop belongs after
    // the name checks and planWithYear.
    for (const store::PlanLine &line : lines)
        after += *store::planLineBytes(line) + "\r\n";
    store::JournalEntry entry;
    entry.when = QDateTime::currentDateTime();
    entry.program = QStringLiteral("monitor");
    entry.user = store::loginName();
    entry.action = QStringLiteral("Изменён учебный план %1 учебного года.").arg(year);
    entry.before = journalLines(store::planYearText(file.bytes, year));
    entry.after = journalLines(after);
    // The journal comes first: if it cannot be extended, the plan file is left as it was.
    if (auto error = session.journal(store::Records::Plan, entry))
        return QStringLiteral("Журнал исправлений дополнить не удалось:\n%1").arg(error->message()) + kept;
    const store::WriteResult written = session.replace(store::Records::Plan, store::RecordAt{{}, 0, file.bytes}, *text);
    if (written.error) {
        // The entry is already in the journal by now, so the failed write is recorded after it.
        session.journalNotDone(store::Records::Plan, entry, written.error->message().simplified());
        return written.error->message() + kept;
    }
    return std::nullopt;
}

} // namespace monitor::summary
