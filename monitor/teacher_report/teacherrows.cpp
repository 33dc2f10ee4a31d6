#include "monitor/teacher_report/teacherrows.h"

#include "monitor/numbertext.h"

#include <QHash>

#include <utility>

namespace monitor::teacher {

YearTally tallyMarks(QByteArrayView marks)
{
    return countMarks(marks);
}

std::optional<RowIndicators> rowIndicators(QByteArrayView marks, const YearTally &tally, const LevelWeights &weights)
{
    if (tally.marks() < 2)
        return std::nullopt;
    RowIndicators row;
    row.learning = learningDegree(tally, weights);
    row.average = averageMark(tally);
    row.success = successPercent(tally);
    row.quality = qualityPercent(tally);
    row.dispersion = dispersion(marks, row.average, tally.marks());
    row.variation = variation(row.dispersion, row.average);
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
            row.markCount = tally.marks();
            row.values = rowIndicators(marks.marks, tally, weights);
            if (row.values) {
                row.texts = {numberText(row.values->average),    numberText(row.values->success),
                             numberText(row.values->quality),    numberText(row.values->learning),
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
