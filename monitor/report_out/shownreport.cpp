/*
 * Turns a finished report, of a class or of a teacher, into one flat table with its title lines,
 * notes and file name. shownReport() sets the date, then hands the value to the renderer for its
 * kind, which fills the same ShownReport by reference. Both renderers write the columns first and
 * then give each row as many cells as there are columns. Whenever a row is added, the window's
 * line it stands on goes into lines, so the two lists must grow together.
 */
#include "monitor/report_out/shownreport.h"

#include "monitor/class_report/classreport.h"
#include "monitor/numbertext.h"
#include "monitor/report_out/reporttext.h"
#include "monitor/teacher_report/teacherreport.h"
#include "store/records.h"

#include <algorithm>

namespace monitor {

namespace {

ReportCell numberCell(double value)
{
    // The number travels beside its text, so that an exporter can write it in another form than
    // the window's.
    return {numberText(value), value};
}

QString dateLine(QDate date)
{
    return QStringLiteral("Дата: ") + date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Made of the selection, or "Отчёт" when nothing of it can stand in a name.
QString baseName(const QStringList &parts)
{
    // The parts are joined first and cleaned as one text. With a teacher "/:*" and no year or
    // subject nothing usable is left, and the fallback name is taken.
    const QString name = fileNameSafe(parts.join(u' '));
    return name.isEmpty() ? QStringLiteral("Отчёт") : name;
}

void renderClass(const ClassReport &report, const Selection &s, ShownReport &shown)
{
    // The name must hold at least one character, as first(1) and sliced(1) below split it to raise
    // its first letter.
    const QString period = periodName(s.classText);
    shown.title = QStringLiteral("Мониторинг знаний учащихся: данные по классу");
    shown.subject = QStringLiteral("Данные по классу");
    shown.subjectLines = {QStringLiteral("Учебный год: ") + s.year, QStringLiteral("Учитель: ") + s.teacher,
                          QStringLiteral("Предмет: ") + s.subject, QStringLiteral("Класс: ") + s.classText.text,
                          period.first(1).toUpper() + period.sliced(1) + QStringLiteral(": ") + s.quarter};
    shown.parameterLines = {QStringLiteral("Часов в неделю: ") + s.hours, QStringLiteral("Уровень: ") + s.level,
                            QStringLiteral("Категория предмета: ") + s.category};
    shown.fileBaseName = baseName({s.year, s.classText.text + QStringLiteral(" класс"), s.subject, periodText(s)});

    // Even value columns between the names and the grades, which are wider.
    const auto &captions = classreport::headerCaptions();
    // With eleven captions the printed shares are 11 + 9 × 8.51 + 12.4 = 99.99 percent. A caption
    // added or dropped calls for new shares.
    for (std::size_t c = 0; c < captions.size(); ++c) {
        const bool value = c > 0 && c + 1 < captions.size();
        shown.columns.append({captions[c].simplified(), c == 0 ? 11 : value ? 8.51 : 12.4, value});
    }
    shown.rows.reserve(report.pupils.size());
    for (qsizetype i = 0; i < report.pupils.size(); ++i) {
        const ClassPupilRow &pupil = report.pupils[i];
        ReportRow row{pupil.name};
        row.reserve(shown.columnCount());
        // The index is cast to ClassValue, so its enumerators must run from 0 in the order of the
        // value captions.
        for (std::size_t c = 0; c < std::tuple_size_v<ClassValues>; ++c) {
            const auto value = classreport::shownValue(pupil, ClassValue(c));
            row.append(value ? numberCell(*value) : ReportCell(classreport::valueText(pupil, ClassValue(c))));
        }
        // The grade cell counts pupils from 1, while lines below counts from 0.
        row.append(classreport::gradeCell(i + 1, pupil.grade));
        shown.rows.append(std::move(row));
        shown.lines.append(i);
    }
    // A blank line stands between the pupils and the class row.
    shown.lines.append(report.pupils.size() + 1);
    shown.totalRow.append(classreport::kClassRowName.toString());
    for (const double value : report.classValues)
        shown.totalRow.append(numberCell(value));
    // An empty cell under the grades keeps the class row as long as the others.
    shown.totalRow.append(ReportCell());
}

void renderTeacher(const TeacherReport &report, const Selection &s, ShownReport &shown)
{
    shown.title = QStringLiteral("Мониторинг знаний учащихся: данные по учителю");
    shown.subject = QStringLiteral("Данные по учителю");
    shown.subjectLines = {QStringLiteral("Учебный год: ") + s.year, QStringLiteral("Учитель: ") + s.teacher,
                          QStringLiteral("Предмет: ") + s.subject};
    shown.parameterLines = {QStringLiteral("Уровень: ") + s.level, QStringLiteral("Категория предмета: ") + s.category};
    shown.fileBaseName = baseName({s.year, s.teacher, s.subject});

    // The first caption is known by the list still being empty while its width and centring are
    // worked out. Seven captions give 16 + 6 × 14 = 100 percent.
    for (const QString &caption : teacherreport::headerCaptions(report.teacher))
        shown.columns.append({caption.simplified(), shown.columns.isEmpty() ? 16.0 : 14.0, !shown.columns.isEmpty()});
    shown.notesTitle = QStringLiteral("Выводы");
    for (qsizetype line = 0; line < report.rows.size(); ++line) {
        const TeacherYearRow &year = report.rows[line];
        ReportRow row{year.year};
        if (year.values) {
            const TeacherValues &v = *year.values;
            // This order must be that of the captions after the first.
            for (const double value : {v.average, v.success, v.quality, v.learning, v.dispersion, v.variation})
                row.append(numberCell(value));
        } else {
            // Six empty cells stand in for the six values, so the row keeps its seven cells.
            row.append(ReportRow(6));
        }
        // A row without a year text or values shows nothing in the grid.
        const bool blank =
            std::all_of(row.cbegin(), row.cend(), [](const ReportCell &cell) { return cell.text.trimmed().isEmpty(); });
        // A skipped year leaves a gap in lines: if the second of three is blank, lines is {0, 2}.
        if (!blank) {
            shown.rows.append(std::move(row));
            shown.lines.append(line);
        }

        ReportNote verdicts{year.year, {}};
        // A verdict without text adds no line. A year with neither still gets its note, with a
        // heading and no lines.
        if (!year.unevenness.isEmpty())
            verdicts.lines.append(year.unevenness.toString());
        if (!year.mastery.isEmpty())
            verdicts.lines.append(year.mastery.toString());
        shown.notes.append(std::move(verdicts));
    }
}

} // namespace

QStringList ShownReport::headers() const
{
    QStringList texts;
    texts.reserve(columns.size());
    for (const ReportColumn &column : columns)
        texts.append(column.header);
    return texts;
}

QStringList ShownReport::titleLines() const
{
    return subjectLines + parameterLines + QStringList{dateLine(date)};
}

ShownReport shownReport(const MadeReport &made)
{
    // What a renderer leaves alone stays empty: a teacher's report has no total row, a class
    // report no notes.
    ShownReport shown;
    shown.date = made.date;
    // std::visit must find a lambda for each kind the value can hold, so a new kind of report
    // needs a renderer here before this compiles.
    std::visit(Overloaded{
                   [&](const ClassReport &report) { renderClass(report, made.selection, shown); },
                   [&](const TeacherReport &report) { renderTeacher(report, made.selection, shown); },
               },
               made.value);
    return shown;
}

// The texts keep the window's outer spaces; a caller that wants them gone must trim.
QStringList cellTexts(const ReportRow &row)
{
    QStringList texts;
    texts.reserve(row.size());
    for (const ReportCell &cell : row)
        texts.append(cell.text);
    return texts;
}

} // namespace monitor
