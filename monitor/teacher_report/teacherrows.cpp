#include "teacherrows.h"

#include "numbertext.h"

#include <QHash>

#include <array>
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
    // Branch-free so that the compiler can count many bytes at a time.
    YearTally tally;
    for (const char ch : marks) {
        tally.f5 += ch == '5';
        tally.f4 += ch == '4';
        tally.f3 += ch == '3';
        tally.f2 += ch == '2';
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

    // (A - m)^2 of each character; 0 for those that are no mark, which leaves
    // the sum as it is.
    std::array<double, 256> squares{};
    for (int mark = 2; mark <= 5; ++mark) {
        const double diff = row.average - double(mark);
        squares['0' + mark] = diff * diff;
    }
    double v = 0;
    for (const char ch : marks)
        v = v + squares[static_cast<unsigned char>(ch)];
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
    for (qsizetype column = 0; column < columns.size(); ++column) {
        qsizetype size = 0;
        for (const TeacherRow &row : rows)
            size += (column == 0 ? row.year : row.texts.value(column - 1)).size() + 1;
        columns[column].reserve(size);
    }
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
    struct Piece
    {
        QStringView unevenness;
        QStringView mastery;
    };
    QList<Piece> pieces;
    pieces.reserve(rows.size());
    qsizetype size = 0;
    for (const TeacherRow &row : rows) {
        Piece piece;
        if (row.values) {
            piece.unevenness = unevennessVerdict(row.values->variation, row.values->average);
            piece.mastery = masteryVerdict(row.values->learning, level);
        }
        pieces.append(piece);
        size += row.year.size() + piece.unevenness.size() + piece.mastery.size() + 4;
    }

    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            text.append(u"\n\n");
        text.append(rows[i].year);
        if (!pieces[i].unevenness.isEmpty())
            text.append(u'\n').append(pieces[i].unevenness);
        if (!pieces[i].mastery.isEmpty())
            text.append(u'\n').append(pieces[i].mastery);
    }
    return text;
}

} // namespace monitor::teacher
