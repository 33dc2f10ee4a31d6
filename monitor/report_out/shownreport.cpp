#include "monitor/report_out/shownreport.h"

#include "monitor/class_report/classreport.h"
#include "monitor/numbertext.h"
#include "monitor/teacher_report/teacherreport.h"
#include "monitor/teacher_report/teacherrows.h"
#include "store/records.h"

#include <algorithm>

namespace monitor {

namespace {

const QString kClassRowName = QStringLiteral("По классу:");

ReportCell numberCell(double value)
{
    return {numberText(value), value};
}

void renderClass(const ClassReport &report, ShownReport &shown)
{
    for (const QString &caption : classreport::headerCaptions())
        shown.headers.append(caption.simplified());
    shown.rows.reserve(report.pupils.size());
    for (qsizetype i = 0; i < report.pupils.size(); ++i) {
        const ClassPupilRow &pupil = report.pupils[i];
        ReportRow row{pupil.name};
        row.reserve(kGridColumnCount);
        for (std::size_t c = 0; c < std::tuple_size_v<ClassValues>; ++c) {
            const auto value = classreport::shownValue(pupil, ClassValue(c));
            row.append(value ? numberCell(*value) : ReportCell(QStringLiteral("-")));
        }
        row.append(classreport::gradeLine(i + 1, pupil.grade).chopped(1));
        shown.rows.append(std::move(row));
        shown.lines.append(i);
    }
    // A blank line stands between the pupils and the class row.
    shown.lines.append(report.pupils.size() + 1);
    shown.classRow.append(kClassRowName);
    for (const double value : report.classValues)
        shown.classRow.append(numberCell(value));
    shown.classRow.append(ReportCell());
}

void renderTeacher(const TeacherReport &report, ShownReport &shown)
{
    for (const QString &caption : teacherreport::headerCaptions(report.teacher))
        shown.headers.append(caption.simplified());
    for (qsizetype line = 0; line < report.rows.size(); ++line) {
        const TeacherYearRow &year = report.rows[line];
        ReportRow row{year.year};
        if (year.values) {
            const TeacherValues &v = *year.values;
            for (const double value : {v.average, v.success, v.quality, v.learning, v.dispersion, v.variation})
                row.append(numberCell(value));
        } else {
            row.append(ReportRow(6));
        }
        // A row without a year text or values shows nothing in the grid.
        const bool blank =
            std::all_of(row.cbegin(), row.cend(), [](const ReportCell &cell) { return cell.text.trimmed().isEmpty(); });
        if (!blank) {
            shown.rows.append(std::move(row));
            shown.lines.append(line);
        }

        YearVerdicts verdicts{year.year, {}};
        if (!year.unevenness.isEmpty())
            verdicts.lines.append(year.unevenness.toString());
        if (!year.mastery.isEmpty())
            verdicts.lines.append(year.mastery.toString());
        shown.verdicts.append(std::move(verdicts));
    }
}

} // namespace

ShownReport shownReport(const Report &report, const Selection &madeFor, QDate date)
{
    ShownReport shown;
    shown.kind = reportKind(report);
    shown.selection = madeFor;
    shown.date = date;
    if (const auto *classReport = std::get_if<ClassReport>(&report))
        renderClass(*classReport, shown);
    else
        renderTeacher(std::get<TeacherReport>(report), shown);
    shown.value = report;
    return shown;
}

QStringList cellTexts(const ReportRow &row)
{
    QStringList texts;
    texts.reserve(row.size());
    for (const ReportCell &cell : row)
        texts.append(cell.text);
    return texts;
}

QString reportHeading(const ShownReport &report)
{
    return report.kind == ReportKind::Class ? QStringLiteral("Мониторинг знаний учащихся: данные по классу")
                                            : QStringLiteral("Мониторинг знаний учащихся: данные по учителю");
}

QStringList reportTitleLines(const ShownReport &report)
{
    const Selection &s = report.selection;
    const auto classNumber = readNumber(s.classText);
    const bool halfYear = classNumber && store::isHalfYearClass(*classNumber);
    QStringList lines;
    lines << QStringLiteral("Учебный год: ") + s.year << QStringLiteral("Учитель: ") + s.teacher
          << QStringLiteral("Предмет: ") + s.subject;
    if (report.kind == ReportKind::Class) {
        lines << QStringLiteral("Класс: ") + s.classText
              << (halfYear ? QStringLiteral("Полугодие: ") : QStringLiteral("Четверть: ")) + s.quarter
              << QStringLiteral("Часов в неделю: ") + s.hours;
    }
    lines << QStringLiteral("Уровень: ") + s.level << QStringLiteral("Категория предмета: ") + s.category
          << QStringLiteral("Дата: ") + report.date.toString(QStringLiteral("dd.MM.yyyy"));
    return lines;
}

} // namespace monitor
