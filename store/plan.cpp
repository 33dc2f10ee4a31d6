/*
 * Turns the bytes of the plan file into a Plan and turns a year's new lines back into a correction
 * of the whole file. Reading splits the text with forEachLine, checks each line in parseLine and
 * sorts it into lines or problems. Writing does not start from those parsed lines: it works on the
 * raw text kept in the plan's handle, so what the parser refused in other years survives.
 * planCorrection joins the two sides, and a write session can then carry its result out.
 */
#include "store/plan.h"

#include "store/codepage1251.h"
#include "store/handleaccess_p.h"
#include "store/journal.h"
#include "store/records.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace store {

namespace {

constexpr QByteArrayView kLineEnd("\r\n");

// Calls `line` with each line of the text without its line end and its
// 1-based number. A blank line is skipped but counted.
template <typename Line>
void forEachLine(QByteArrayView text, Line line)
{
    // Lines are parted at CR LF alone; a lone CR or LF stays inside its line. For "a\r\n\r\nb" the
    // callback gets "a" as 1 and "b" as 3, the blank line having used up number 2. `next` is
    // worked out before `end` is moved to the end of the text, as it needs to know whether a line
    // end was found.
    int number = 0;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(kLineEnd, start);
        const qsizetype next = end < 0 ? text.size() : end + kLineEnd.size();
        if (end < 0)
            end = text.size();
        ++number;
        if (end > start)
            line(text.sliced(start, end - start), number);
        start = next;
    }
}

bool isDigits(QByteArrayView text)
{
    // The test for empty text is needed because all_of holds for an empty range.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isYear(QByteArrayView year)
{
    // The length is compared first, which keeps the index and both slices in range. The form alone
    // is checked, not that the second year follows the first.
    return year.size() == kYearLength && year[4] == '-' && isDigits(year.first(4)) && isDigits(year.sliced(5));
}

// The line's fields, or the reason it is not a plan line.
struct Parsed
{
    // Empty when the line was refused, and then `reason` says why.
    std::optional<PlanLine> line;
    QString reason;
};

Parsed parseLine(QByteArrayView bytes)
{
    // Each bar closes a field and the rest is one more, so "2011-2012|07|Математика|3|" gives five
    // fields, the last of them empty.
    const QList<QByteArrayView> fields = [&] {
        QList<QByteArrayView> out;
        qsizetype start = 0;
        for (qsizetype bar = bytes.indexOf('|'); bar >= 0; bar = bytes.indexOf('|', start)) {
            out.append(bytes.sliced(start, bar - start));
            start = bar + 1;
        }
        out.append(bytes.sliced(start));
        return out;
    }();
    if (fields.size() != 5 || !fields.last().isEmpty())
        return {{}, QStringLiteral("не четыре поля через «|» с «|» в конце")};
    if (!isYear(fields[0]))
        return {{}, QStringLiteral("год не вида 2011-2012")};
    // Zero stands for a code that is not two digits and falls to the range test below: "07" gives
    // 7, while "7" is refused.
    const int classNumber = isDigits(fields[1]) && fields[1].size() == kClassCodeLength ? fields[1].toInt() : 0;
    if (classNumber < kPlanFirstClass || classNumber > kPlanLastClass)
        return {{}, QStringLiteral("класс не от 05 до 11")};
    // Trimmed for this test alone; the subject is kept with its blanks, since hours() compares it
    // exactly.
    if (fields[2].trimmed().isEmpty())
        return {{}, QStringLiteral("нет предмета")};
    const int hours = isDigits(fields[3]) && fields[3].size() == 1 ? fields[3].toInt() : 0;
    if (hours < 1 || hours > kPlanMaxHours)
        return {{}, QStringLiteral("часы не от 1 до 7")};
    return {PlanLine{cp1251::decode(fields[0]), classNumber, cp1251::decode(fields[2]), hours}, {}};
}

bool isOfYear(QByteArrayView line, QByteArrayView year)
{
    // The line must be longer than the year for the byte after it to exist. Nothing past that bar
    // is looked at, so a malformed line still belongs to its year.
    return line.size() > year.size() && line.startsWith(year) && line[year.size()] == '|';
}

} // namespace

std::optional<int> Plan::hours(QStringView year, int classNumber, QStringView subject) const
{
    // In a plan made by readPlan a key occurs once, so the first match is the sole one.
    for (const PlanLine &line : lines) {
        if (line.classNumber == classNumber && line.year == year && line.subject == subject)
            return line.hours;
    }
    return std::nullopt;
}

QList<PlanLine> Plan::ofYear(QStringView year) const
{
    QList<PlanLine> out;
    std::copy_if(lines.cbegin(), lines.cend(), std::back_inserter(out),
                 [&](const PlanLine &line) { return line.year == year; });
    return out;
}

QStringList Plan::years() const
{
    QStringList out;
    for (const PlanLine &line : lines) {
        if (!out.contains(line.year))
            out.append(line.year);
    }
    // Years of the form readPlan accepts have equal length, so the order of the strings is the
    // order of time.
    std::sort(out.begin(), out.end());
    return out;
}

Plan readPlan(QByteArrayView text)
{
    Plan plan;
    // The handle gets its own copy of the bytes and position 0: for the store the whole file is
    // one record.
    plan.handle = detail::HandleAccess::make(0, text.toByteArray());
    QSet<QString> keys;
    forEachLine(text, [&](QByteArrayView bytes, int number) {
        Parsed parsed = parseLine(bytes);
        if (!parsed.line) {
            plan.problems.append({PlanProblem::Kind::Malformed, number, cp1251::decode(bytes), parsed.reason});
            return;
        }
        // The hours are not part of the key, so a second line for the same subject with other
        // hours is a repeat. A bar cannot occur inside a parsed field, which keeps the joined key
        // unambiguous.
        const QString key = parsed.line->year + QLatin1Char('|') + QString::number(parsed.line->classNumber)
            + QLatin1Char('|') + parsed.line->subject;
        if (keys.contains(key)) {
            plan.problems.append({PlanProblem::Kind::Repeated, number, cp1251::decode(bytes), {}});
            return;
        }
        keys.insert(key);
        plan.lines.append(std::move(*parsed.line));
    });
    return plan;
}

std::optional<QByteArray> planLineBytes(const PlanLine &line)
{
    // classCode puts the zero back: class 7 is written "07", the form parseLine asks for.
    return cp1251::encode(line.year + QLatin1Char('|') + classCode(QString::number(line.classNumber)) + QLatin1Char('|')
                          + line.subject + QLatin1Char('|') + QString::number(line.hours) + QLatin1Char('|'));
}

QByteArray planYearText(QByteArrayView text, QStringView year)
{
    QByteArray out;
    // A year the code page cannot spell cannot stand in the file either, so no lines are found.
    const auto wanted = cp1251::encode(year);
    if (!wanted)
        return out;
    forEachLine(text, [&](QByteArrayView bytes, int) {
        if (isOfYear(bytes, *wanted))
            out.append(bytes).append(kLineEnd);
    });
    return out;
}

std::optional<QByteArray> planWithYear(QByteArrayView text, QStringView year, const QList<PlanLine> &lines)
{
    // Here the failure must differ from an empty text, because the result is meant to replace the
    // whole file.
    const auto wanted = cp1251::encode(year);
    if (!wanted)
        return std::nullopt;
    QByteArray out;
    out.reserve(text.size());
    forEachLine(text, [&](QByteArrayView bytes, int) {
        // A kept line is given a line end even if it was the last and had none, so the first
        // appended line cannot run into it.
        if (!isOfYear(bytes, *wanted))
            out.append(bytes).append(kLineEnd);
    });
    // The year's lines move to the end of the file wherever they stood before. An empty list
    // removes the year.
    for (const PlanLine &line : lines) {
        const auto bytes = planLineBytes(line);
        if (!bytes)
            return std::nullopt;
        out.append(*bytes).append(kLineEnd);
    }
    return out;
}

namespace {

BookRead<Plan> planOf(const ReadResult &read)
{
    // A failed read gives an empty plan beside the error, so the error must be looked at before
    // the plan is taken for an empty one.
    if (read.error)
        return {Plan(), read.error};
    return {readPlan(read.bytes), std::nullopt};
}

// The lines' text without the last line end, for the journal.
QByteArray journalLines(QByteArray text)
{
    if (text.endsWith(kLineEnd))
        text.chop(kLineEnd.size());
    return text;
}

} // namespace

BookRead<Plan> readPlan(const RecordStore &store)
{
    return planOf(store.read(Records::Plan));
}

BookRead<Plan> readPlan(WriteSession &session)
{
    return planOf(session.read(Records::Plan));
}

std::optional<Correction> planCorrection(const Plan &plan, QStringView year, const QList<PlanLine> &lines)
{
    // Starts from the text as read, not from plan.lines, which lacks the malformed and repeated
    // lines.
    const auto text = planWithYear(detail::HandleAccess::bytes(plan.handle), year, lines);
    if (!text)
        return std::nullopt;
    Correction correction;
    correction.records = Records::Plan;
    correction.old = plan.handle;
    // Decoded because a replacement's text is a QString; the session's change() encodes it again.
    correction.replacement = NewRecord{Records::Plan, {}, cp1251::decode(*text)};
    correction.shownBefore = journalLines(planYearText(detail::HandleAccess::bytes(plan.handle), year));
    correction.shownAfter = journalLines(planYearText(*text, year));
    return correction;
}

bool changesNothing(const Correction &correction)
{
    // A removal is always a change. The comparison is of the whole file, so giving a year the
    // lines it already has still counts as a change when that moves them or drops blank lines.
    return correction.replacement
        && cp1251::encode(correction.replacement->text) == detail::HandleAccess::bytes(correction.old);
}

} // namespace store
