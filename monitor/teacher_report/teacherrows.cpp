/*
 * Turns each year's marks into the figures and verdicts of a teacher's report. teacherRows counts
 * the marks and has rowIndicators compute six values from them; the two verdict functions then
 * pick a sentence, one from variation and average, the other from learning degree and level.
 * valueTexts makes the cell texts of a finished row. The verdicts are views of string literals, so
 * they stay valid for the life of the program.
 */
#include "monitor/teacher_report/teacherrows.h"

#include "monitor/numbertext.h"

#include <QHash>

#include <utility>

namespace monitor::teacherreport {

std::optional<TeacherValues> rowIndicators(QByteArrayView marks, const MarkCounts &tally, const LevelWeights &weights)
{
    // One mark or none gives no values at all, and the caller then leaves the verdicts empty too.
    if (tally.marks() < 2)
        return std::nullopt;
    TeacherValues row;
    row.learning = learningDegree(tally, weights);
    row.average = averageMark(tally);
    row.success = successPercent(tally);
    row.quality = qualityPercent(tally);
    // The order is fixed: dispersion needs the average, and variation needs both.
    row.dispersion = dispersion(marks, row.average, tally.marks());
    row.variation = variation(row.dispersion, row.average);
    return row;
}

QList<TeacherYearRow> teacherRows(const QList<YearMarks> &rows, const LevelWeights &weights, QStringView level)
{
    // A year that comes back shares its marks buffer with its first row.
    QHash<std::pair<const char *, qsizetype>, TeacherYearRow> counted;
    QList<TeacherYearRow> result;
    result.reserve(rows.size());
    for (const YearMarks &marks : rows) {
        // The key is the buffer's address and length, not its content. That works because rows
        // keeps the buffers alive during the loop, so an address can't be reused for other marks.
        const std::pair key(marks.marks.constData(), marks.marks.size());
        auto it = counted.constFind(key);
        if (it == counted.constEnd()) {
            TeacherYearRow row;
            const MarkCounts tally = countMarks(marks.marks);
            row.markCount = tally.marks();
            row.values = rowIndicators(marks.marks, tally, weights);
            if (row.values) {
                row.unevenness = unevennessVerdict(row.values->variation, row.values->average);
                row.mastery = masteryVerdict(row.values->learning, level);
            }
            it = counted.insert(key, row);
        }
        // A copy, because the cached row may serve several years and carries no year itself.
        TeacherYearRow row = *it;
        row.year = marks.year;
        result.append(std::move(row));
    }
    return result;
}

QStringList valueTexts(const TeacherYearRow &row)
{
    // Six blanks keep the columns in place; the number must match the list below.
    if (!row.values)
        return QStringList(6, QString());
    const TeacherValues &v = *row.values;
    return {numberText(v.average),  numberText(v.success),    numberText(v.quality),
            numberText(v.learning), numberText(v.dispersion), numberText(v.variation)};
}

// The first test that holds wins, so the order of the limits matters: 0.15 fails c <= 0.1 and is
// caught by c <= 0.2, and a value between 0.3 and 0.4 reaches the last line. With c = 0.45 an
// average of 3.8 gives the first text and 3.7 the second, as that limit is strict.
QStringView unevennessVerdict(double c, double a)
{
    if (c >= 0.4 && a > 3.7)
        return u" Крайняя неравномерность оценок свидетельствует о просчётах учителя,вероятно процесс обучения пущен "
               u"на самотёк. Учащимся   не уделялось должного внимания, и как следствие они не получили необходимых "
               u"знаний.В классе существует резкое разделение учащихся на {ЭЛИТУ} и элементарно {ЗАПУЩЕННЫХ} детей. ";
    if (c >= 0.4)
        return u" Крайняя неравномерность оценок свидетельствует о просчётах учителя,вероятно процесс обучения пущен "
               u"на самотёк. Учащимся  в  не уделялось должного внимания, и как следствие они не получили необходимых "
               u"знаний. ";
    if (c <= 0.1)
        return u" Анализ свидетельствует о необъективности текущих оценок, выставленных   учащимся за данный период. ";
    if (c <= 0.2)
        return u" Анализ свидетельствует о реальной успеваемости  учащихся  за данный период. ";
    if (c <= 0.3)
        return u" Анализ свидетельствует о подходе к критической успеваемости учащихся  за данный период. ";
    return u" Анализ свидетельствует о критической успеваемости  учащихся  за данный период. ";
}

// The same degree reads differently by level: 0.5 is satisfactory for Профильный, sufficient for
// Базовый and highest for Гуманитарный. The level must match one of these names exactly; another
// text gives an empty verdict.
QStringView masteryVerdict(double d, QStringView level)
{
    if (level == u"Профильный") {
        if (d >= 0.9 && d <= 1)
            return u" уровень усвоения учебного материала за данный период- высший. ";
        if (d >= 0.64 && d < 0.9)
            return u"  уровень усвоения учебного материала за данный период- достаточный. ";
        if (d >= 0.36 && d < 0.64)
            return u"  уровень усвоения учебного материала за данный период- удовлетворительный.";
        if (d < 0.36)
            return u"  уровень усвоения учебного материала за данный период- низкий.";
        // Reached when d is above 1; the other two levels have no upper limit.
        return {};
    }
    if (level == u"Базовый") {
        if (d >= 0.64)
            return u"  уровень усвоения учебного материала за данный период- высший. ";
        if (d >= 0.36)
            return u"  уровень усвоения учебного материала за данный период- достаточный. ";
        if (d >= 0.16)
            return u" уровень усвоения учебного материала за данный период- удовлетворительный. ";
        return u"  уровень усвоения учебного материала за данный период- низкий.";
    }
    if (level == u"Гуманитарный") {
        if (d >= 0.36)
            return u"  уровень усвоения учебного материала за данный период- высший. ";
        if (d >= 0.16)
            return u"  уровень усвоения учебного материала за данный период- достаточный. ";
        if (d >= 0.04)
            return u"  уровень усвоения учебного материала за данный период- удовлетворительный. ";
        return u"  уровень усвоения учебного материала за данный период- низкий. ";
    }
    return {};
}

} // namespace monitor::teacherreport
