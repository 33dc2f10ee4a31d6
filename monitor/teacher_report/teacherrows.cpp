#include "teacherrows.h"

#include "numbertext.h"

#include <QHash>

#include <cmath>
#include <utility>

namespace monitor::teacher {

namespace {

// The products and sums are kept in separate statements so that no compiler
// fuses them into one rounding: the cut values depend on each step's rounding.
double learningDegree(const YearTally &tally, const LevelWeights &weights, double n)
{
    const double p5 = double(tally.f5) * weights.w5;
    const double p4 = double(tally.f4) * weights.w4;
    const double p3 = double(tally.f3) * weights.w3;
    const double p2 = double(tally.f2) * weights.w2;
    double sum = p5 + p4;
    sum = sum + p3;
    sum = sum + p2;
    return cut2(sum / n);
}

} // namespace

YearTally tallyMarks(QByteArrayView marks)
{
    YearTally tally;
    for (const char ch : marks) {
        switch (ch) {
        case '5': ++tally.f5; break;
        case '4': ++tally.f4; break;
        case '3': ++tally.f3; break;
        case '2': ++tally.f2; break;
        default: break;
        }
    }
    return tally;
}

std::optional<RowIndicators> rowIndicators(QByteArrayView marks, const YearTally &tally, const LevelWeights &weights)
{
    if (tally.n() < 2)
        return std::nullopt;
    const double n = double(tally.n());
    RowIndicators row;
    row.learning = learningDegree(tally, weights, n);
    row.average = cutInt((100 * double(tally.t())) / n) / 100;
    row.success = cutInt((1000 * double(tally.g())) / n) / 10;
    row.quality = cutInt((1000 * double(tally.h())) / n) / 10;

    double v = 0;
    for (const char ch : marks) {
        if (ch >= '2' && ch <= '5') {
            const double diff = row.average - double(ch - '0');
            const double square = diff * diff;
            v = v + square;
        }
    }
    row.dispersion = cut2(v / (n - 1));
    // A is at least 2: every mark is.
    row.variation = cut2(std::sqrt(row.dispersion) / row.average);
    return row;
}

QList<TeacherRow> teacherRows(const QList<YearMarks> &rows, const LevelWeights &weights)
{
    // A year that comes back shares its marks buffer with its first row.
    QHash<std::pair<const char *, qsizetype>, TeacherRow> counted;
    QList<TeacherRow> result;
    result.reserve(rows.size());
    for (const YearMarks &marks : rows) {
        const std::pair key(marks.marks.constData(), marks.marks.size());
        auto it = counted.constFind(key);
        if (it == counted.constEnd()) {
            TeacherRow row;
            const YearTally tally = tallyMarks(marks.marks);
            row.markCount = tally.n();
            row.values = rowIndicators(marks.marks, tally, weights);
            if (row.values) {
                row.texts = {numberText(row.values->average),  numberText(row.values->success),
                             numberText(row.values->quality),  numberText(row.values->learning),
                             numberText(row.values->dispersion), numberText(row.values->variation)};
            } else {
                row.texts = QStringList(6, QString());
            }
            it = counted.insert(key, row);
        }
        TeacherRow row = *it;
        row.year = marks.year;
        result.append(std::move(row));
    }
    return result;
}

QStringList columnTexts(const QList<TeacherRow> &rows)
{
    QStringList columns(7, QString());
    for (const TeacherRow &row : rows) {
        columns[0].append(row.year).append(u'\r');
        for (qsizetype i = 0; i < 6; ++i)
            columns[i + 1].append(row.texts.value(i)).append(u'\r');
    }
    return columns;
}

QStringView unevennessVerdict(double c, double a)
{
    if (c >= 0.4 && a > 3.7)
        return u" Крайняя неравномерность оценок свидетельствует о просчётах учителя,вероятно процесс обучения пущен на "
               u"самотёк. Учащимся   не уделялось должного внимания, и как следствие они не получили необходимых "
               u"знаний.В классе существует резкое разделение учащихся на {ЭЛИТУ} и элементарно {ЗАПУЩЕННЫХ} детей. ";
    if (c >= 0.4)
        return u" Крайняя неравномерность оценок свидетельствует о просчётах учителя,вероятно процесс обучения пущен на "
               u"самотёк. Учащимся  в  не уделялось должного внимания, и как следствие они не получили необходимых "
               u"знаний. ";
    if (c <= 0.1)
        return u" Анализ свидетельствует о необъективности текущих оценок, выставленных   учащимся за данный период. ";
    if (c <= 0.2)
        return u" Анализ свидетельствует о реальной успеваемости  учащихся  за данный период. ";
    if (c <= 0.3)
        return u" Анализ свидетельствует о подходе к критической успеваемости учащихся  за данный период. ";
    return u" Анализ свидетельствует о критической успеваемости  учащихся  за данный период. ";
}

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

QString verdictsText(const QList<TeacherRow> &rows, QStringView level)
{
    QString text;
    for (const TeacherRow &row : rows) {
        if (!text.isEmpty())
            text.append(u"\n\n");
        text.append(row.year);
        if (!row.values)
            continue;
        text.append(u'\n').append(unevennessVerdict(row.values->variation, row.values->average));
        const QStringView mastery = masteryVerdict(row.values->learning, level);
        if (!mastery.isEmpty())
            text.append(u'\n').append(mastery);
    }
    return text;
}

} // namespace monitor::teacher
