/*
 * Turns a counted Summary into one ShownReport, the table that the window shows and exports.
 * summaryTable sets the titles, captions and file name, hands the report to the tab's fill
 * function, and numbers the rows last, when their count is known. The fill functions read the
 * summary without counting again. Header lists and row builders are matched by position, so a
 * column added to one must be added to the other at the same place.
 */
#include "monitor/summary/summarytables.h"

#include "monitor/report_out/reporttext.h"

namespace monitor::summary {

namespace {

QStringList texts(std::initializer_list<QStringView> list)
{
    QStringList out;
    for (QStringView text : list)
        out.append(text.toString());
    return out;
}

// The cell holds the value twice, as text to show and as a double, so a reader of the table need
// not parse the text back.
ReportCell count(qsizetype value)
{
    return {QString::number(value), double(value)};
}

// A figure with a decimal comma, "—" where it would divide by zero.
ReportCell figure(std::optional<double> value)
{
    // A missing figure is given no number, so it can't be taken for a zero.
    if (!value)
        return {QStringLiteral("—")};
    return {csvNumber(*value), *value};
}

QString gradeText(const std::optional<Grade> &grade)
{
    // No entry gives an empty text, while 0 is an entry of its own and gives «н/а»; testing the
    // optional first keeps the two apart.
    if (!grade)
        return {};
    return *grade == kNotAssessed ? QStringLiteral("н/а") : QString::number(*grade);
}

// The first `texts` columns hold texts, the others numbers, centred.
QList<ReportColumn> columns(const QStringList &headers, qsizetype texts)
{
    QList<ReportColumn> out;
    // out.size() is read before the append, so it is the index of the column being added: with
    // texts = 1, index 0 is not centred and index 1 onwards is.
    for (const QString &header : headers)
        out.append({header, 0, out.size() >= texts});
    return out;
}

ReportRow classRow(const QString &name, const PupilCounts &c)
{
    return {name,
            count(c.listed),
            count(c.counted),
            count(c.excellent),
            count(c.good),
            count(c.goodOneFour),
            count(c.fair),
            count(c.fairOneThree),
            count(c.failing),
            count(c.failingOneTwo),
            count(c.notAssessed),
            count(c.noRecords),
            figure(c.figures.success),
            figure(c.figures.quality),
            figure(c.figures.learning),
            figure(c.figures.average),
            count(c.missed)};
}

const QStringList kClassHeaders =
    texts({u"Класс", u"По списку", u"Учтено", u"Отличники", u"Хорошисты", u"из них с одной «4»", u"Троечники",
           u"из них с одной «3»", u"Неуспевающие", u"из них с одной «2»", u"Не аттестованы", u"Без записей",
           u"% успеваемости", u"% качества", u"СОУ", u"Средний балл", u"Пропущено уроков"});

// The teacher stands at index 2 here and in gradeRow; fillTeachers counts on that position when it
// moves the column to the front.
const QStringList kSubjectHeaders = texts({u"Класс", u"Предмет", u"Учитель", u"Учтено", u"«5»", u"«4»", u"«3»", u"«2»",
                                           u"н/а", u"% успеваемости", u"% качества", u"СОУ", u"Средний балл"});

ReportRow gradeRow(const QString &classText, const QString &subject, const QString &teacher, const SubjectRow &row)
{
    const GradeCounts &g = row.grades;
    return {classText,
            subject,
            teacher,
            count(row.counted),
            count(g.of[5]),
            count(g.of[4]),
            count(g.of[3]),
            count(g.of[2]),
            count(g.of[kNotAssessed]),
            figure(row.figures.success),
            figure(row.figures.quality),
            figure(row.figures.learning),
            figure(row.figures.average)};
}

void fillClasses(const Summary &s, ShownReport &shown)
{
    shown.columns = columns(kClassHeaders, 1);
    for (const ClassRow &row : s.classes) {
        // A class counted by half-years gets a full-width row of blank cells with a note in the
        // second, since zeros would read as a real count.
        if (row.byHalfYears) {
            ReportRow cells(kClassHeaders.size());
            cells[0] = QString::number(row.classNumber);
            cells[1] = QStringLiteral("по полугодиям");
            shown.rows.append(cells);
        } else {
            shown.rows.append(classRow(QString::number(row.classNumber), row.counts));
        }
    }
    shown.rows.append(classRow(QStringLiteral("5–9 классы"), s.groups[0]));
    shown.rows.append(classRow(QStringLiteral("10–11 классы"), s.groups[1]));
    shown.totalRow = classRow(QStringLiteral("Всего"), s.groups[2]);
}

void fillSubjects(const Summary &s, ShownReport &shown)
{
    shown.columns = columns(kSubjectHeaders, 3);
    for (const SubjectRow &row : s.subjects)
        shown.rows.append(
            gradeRow(QString::number(row.classNumber), row.subject, row.teachers.join(QStringLiteral(", ")), row));
}

void fillTeachers(const Summary &s, ShownReport &shown)
{
    QStringList headers = kSubjectHeaders;
    headers.move(2, 0); // Учитель first
    shown.columns = columns(headers, 3);
    // Builds the cells in the subject table's order, then makes the same move as the headers:
    // class, subject, teacher becomes teacher, class, subject. The two moves have to stay alike,
    // or cells slip under the wrong headers.
    const auto row = [](const QString &classText, const QString &subject, const SubjectRow &r) {
        ReportRow cells = gradeRow(classText, subject, r.teachers.value(0), r);
        cells.move(2, 0);
        return cells;
    };
    // Each teacher's rows, then the teacher's total.
    auto total = s.teacherTotals.cbegin();
    for (qsizetype i = 0; i < s.teachers.size(); ++i) {
        const SubjectRow &r = s.teachers[i];
        shown.rows.append(row(QString::number(r.classNumber), r.subject, r));
        // A teacher's block ends at the last row or where the next row names another teacher. This
        // needs the rows of one teacher to stand together: for A, A, B the blocks end at indices 1
        // and 2.
        const bool last = i + 1 == s.teachers.size() || s.teachers[i + 1].teachers != r.teachers;
        // Totals are taken one per block, in step with the rows, so both lists must follow the
        // same order of teachers; the end check stops the iterator from running past the last
        // total.
        if (last && total != s.teacherTotals.cend())
            shown.rows.append(row(QString(), QStringLiteral("Итого"), *total++));
    }
}

void fillSheet(const Summary &s, int sheetClass, ShownReport &shown)
{
    const auto sheet = std::find_if(s.sheets.cbegin(), s.sheets.cend(),
                                    [&](const ClassSheet &c) { return c.classNumber == sheetClass; });
    QStringList headers{QStringLiteral("№"), QStringLiteral("Учащийся")};
    if (sheet != s.sheets.cend())
        headers += sheet->subjects;
    headers << QStringLiteral("Пропущено уроков") << QStringLiteral("Итог");
    shown.columns = columns(headers, 2);
    if (sheetClass > 0)
        shown.subjectLines.append(QStringLiteral("Класс: ") + QString::number(sheetClass));
    const auto row = std::find_if(s.classes.cbegin(), s.classes.cend(),
                                  [&](const ClassRow &c) { return c.classNumber == sheetClass; });
    // Tested before the missing sheet, so that a class counted by half-years gets its note and not
    // an empty table.
    if (row != s.classes.cend() && row->byHalfYears) {
        ReportRow cells(headers.size());
        cells[1] = QStringLiteral("по полугодиям");
        shown.rows.append(cells);
        return;
    }
    if (sheet == s.sheets.cend())
        return;
    for (qsizetype k = 0; k < sheet->pupils.size(); ++k) {
        const SheetPupil &pupil = sheet->pupils[k];
        // The cells follow the headers: number and name, one cell per subject, then missed lessons
        // and standing. The pupil's grades must therefore match the sheet's subjects in count and
        // order.
        ReportRow cells{count(k + 1), pupil.name};
        for (const auto &grade : pupil.grades) {
            ReportCell cell(gradeText(grade));
            // «н/а» is stored as 0 and would otherwise pass for a grade of zero, so it keeps its
            // text without a number.
            if (grade && *grade != kNotAssessed)
                cell.number = *grade;
            cells.append(cell);
        }
        cells << count(pupil.missed) << ReportCell(standingText(pupil.standing));
        shown.rows.append(cells);
    }
}

QString listName(ListedPupil::List list)
{
    switch (list) {
    case ListedPupil::List::Excellent:
        return QStringLiteral("Отличники");
    case ListedPupil::List::OneFour:
        return QStringLiteral("С одной «4»");
    case ListedPupil::List::OneThree:
        return QStringLiteral("С одной «3»");
    case ListedPupil::List::Failing:
        return QStringLiteral("Неуспевающие");
    case ListedPupil::List::NotAssessed:
        return QStringLiteral("Не аттестованы");
    }
    return {};
}

void fillLists(const Summary &s, ShownReport &shown)
{
    shown.columns = columns(
        {QStringLiteral("Список"), QStringLiteral("Класс"), QStringLiteral("Учащийся"), QStringLiteral("Предметы")}, 4);
    // The outer loop sets the order of the lists, and within each the pupils keep their order in
    // the summary. A list left out here would not be shown.
    for (auto list : {ListedPupil::List::Excellent, ListedPupil::List::OneFour, ListedPupil::List::OneThree,
                      ListedPupil::List::Failing, ListedPupil::List::NotAssessed}) {
        for (const ListedPupil &pupil : s.lists) {
            if (pupil.list == list)
                shown.rows.append(
                    {listName(list), count(pupil.classNumber), pupil.name, pupil.subjects.join(QStringLiteral(", "))});
        }
    }
}

void fillChecks(const Summary &s, ShownReport &shown)
{
    shown.columns = columns({QStringLiteral("Проверьте")}, 1);
    for (const Check &check : s.checks)
        shown.rows.append({check.text});
}

} // namespace

QString tabCaption(Tab tab)
{
    switch (tab) {
    case Tab::Classes:
        return QStringLiteral("По классам");
    case Tab::Subjects:
        return QStringLiteral("По предметам");
    case Tab::Teachers:
        return QStringLiteral("По учителям");
    case Tab::Sheet:
        return QStringLiteral("Сводная ведомость");
    case Tab::Lists:
        return QStringLiteral("Списки");
    case Tab::Checks:
        return QStringLiteral("Проверьте");
    }
    return {};
}

QString standingText(Standing standing)
{
    switch (standing) {
    case Standing::Failing:
        return QStringLiteral("неуспевающий");
    case Standing::NotAssessed:
        return QStringLiteral("не аттестован");
    case Standing::Excellent:
        return QStringLiteral("отличник");
    case Standing::Good:
        return QStringLiteral("хорошист");
    case Standing::Fair:
        return QStringLiteral("троечник");
    case Standing::NoRecords:
        return QStringLiteral("без записей");
    }
    return {};
}

ShownReport summaryTable(const Summary &summary, Tab tab, QDate date, int sheetClass)
{
    ShownReport shown;
    const QString caption = tabCaption(tab);
    shown.title = QStringLiteral("Итоги четверти: ") + caption.toLower();
    shown.subject = QStringLiteral("Итоги четверти, ") + caption.toLower();
    shown.subjectLines = {QStringLiteral("Учебный год: ") + summary.year,
                          QStringLiteral("Период: ") + periodCaption(summary.period)};
    shown.date = date;
    // The three-argument arg() fills all places in one pass, so a percent sign inside a value is
    // not taken for a place.
    shown.fileBaseName =
        fileNameSafe(QStringLiteral("Итоги %1 %2 %3").arg(summary.year, periodCaption(summary.period), caption));
    switch (tab) {
    case Tab::Classes:
        fillClasses(summary, shown);
        break;
    case Tab::Subjects:
        fillSubjects(summary, shown);
        break;
    case Tab::Teachers:
        fillTeachers(summary, shown);
        break;
    case Tab::Sheet:
        fillSheet(summary, sheetClass, shown);
        // Tells the files of different classes apart, with an ending such as «7 класс».
        if (sheetClass > 0)
            shown.fileBaseName += QStringLiteral(" ") + QString::number(sheetClass) + QStringLiteral(" класс");
        break;
    case Tab::Lists:
        fillLists(summary, shown);
        break;
    case Tab::Checks:
        fillChecks(summary, shown);
        break;
    }
    // Runs after the fill, since it lists every row index, the total taking the one past the last
    // row: seven classes and two groups give 0 to 8, and the total 9.
    for (qsizetype i = 0; i < shown.rows.size() + (shown.totalRow.isEmpty() ? 0 : 1); ++i)
        shown.lines.append(i);
    return shown;
}

} // namespace monitor::summary
