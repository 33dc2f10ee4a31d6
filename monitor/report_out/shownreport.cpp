#include "monitor/report_out/shownreport.h"

#include "monitor/numbertext.h"

namespace monitor {

namespace {

const QString kClassRowName = QStringLiteral("По классу:");

QList<QStringList> gridLines(const QStringList &bodies)
{
    QList<QStringList> columns;
    columns.reserve(bodies.size());
    for (const QString &body : bodies)
        columns.append(body.split(QLatin1Char('\r')));
    return columns;
}

QStringList visualRow(const QList<QStringList> &columns, qsizetype line)
{
    QStringList cells;
    cells.reserve(columns.size());
    for (const QStringList &column : columns)
        cells.append(column.value(line));
    return cells;
}

bool isBlank(const QStringList &cells)
{
    return std::all_of(cells.cbegin(), cells.cend(), [](const QString &cell) { return cell.trimmed().isEmpty(); });
}

qsizetype lineCount(const QList<QStringList> &columns)
{
    qsizetype count = 0;
    for (const QStringList &column : columns)
        count = std::max(count, column.size());
    return count;
}

QList<YearVerdicts> readVerdicts(const QString &panel)
{
    QList<YearVerdicts> verdicts;
    if (panel.isEmpty())
        return verdicts;
    const QStringList blocks = panel.split(QStringLiteral("\n\n"));
    for (const QString &block : blocks) {
        QStringList lines = block.split(QLatin1Char('\n'));
        YearVerdicts year{lines.takeFirst(), lines};
        verdicts.append(std::move(year));
    }
    return verdicts;
}

bool isHalfYearClass(const QString &classText)
{
    const auto number = readNumber(classText);
    return number && *number > 9;
}

} // namespace

const QList<ReportColumn> &reportColumns(ReportKind kind)
{
    static const QList<ReportColumn> classColumns = [] {
        const char16_t *headers[] = {u"Label3", u"Label4",  u"Label5",  u"Label6",  u"Label7", u"Label8",
                                     u"Label9", u"Label12", u"Label13", u"Label14", u"Label23"};
        QList<ReportColumn> columns;
        for (qsizetype i = 0; i < 11; ++i)
            columns.append({QString::fromUtf16(headers[i]), bodyLabels().at(i)});
        return columns;
    }();
    static const QList<ReportColumn> teacherColumns = classColumns.mid(0, 7);
    return kind == ReportKind::Class ? classColumns : teacherColumns;
}

ShownReport readShownReport(const CompletedReport &completed, const GridTexts &grid, const Selection &madeFor,
                            QDate date)
{
    ShownReport report;
    report.kind = completed.kind;
    report.selection = madeFor;
    report.date = date;
    for (const QString &header : grid.headers)
        report.headers.append(header.simplified()); // runs of spaces and CRs folded

    const QList<QStringList> columns = gridLines(grid.bodies);
    const qsizetype lines = lineCount(columns);
    if (completed.kind == ReportKind::Teacher) {
        for (qsizetype line = 0; line < lines; ++line) {
            QStringList cells = visualRow(columns, line);
            if (!isBlank(cells))
                report.rows.append(std::move(cells));
        }
        report.verdicts = readVerdicts(grid.verdicts);
        return report;
    }

    // The class values stand on the last line of the first value column; the
    // names column puts "По классу:" beside them unless the class list was
    // short, and then the name is taken to that line.
    qsizetype classLine = -1;
    if (columns.size() > 1) {
        const QStringList &values = columns.at(1);
        for (qsizetype line = values.size() - 1; line >= 0 && classLine < 0; --line) {
            if (!values.at(line).trimmed().isEmpty())
                classLine = line;
        }
    }
    for (qsizetype line = 0; line < lines; ++line) {
        QStringList cells = visualRow(columns, line);
        if (line == classLine) {
            cells[0] = kClassRowName;
            report.classRow = std::move(cells);
            break;
        }
        if (cells.value(0) == kClassRowName)
            cells[0].clear();
        if (!isBlank(cells))
            report.rows.append(std::move(cells));
    }
    report.pupilTallies = completed.pupilTallies;
    return report;
}

QString reportHeading(const ShownReport &report)
{
    return report.kind == ReportKind::Class ? QStringLiteral("Мониторинг знаний учащихся: данные по классу")
                                            : QStringLiteral("Мониторинг знаний учащихся: данные по учителю");
}

QStringList reportTitleLines(const ShownReport &report)
{
    const Selection &s = report.selection;
    QStringList lines;
    lines << QStringLiteral("Учебный год: ") + s.year << QStringLiteral("Учитель: ") + s.teacher
          << QStringLiteral("Предмет: ") + s.subject;
    if (report.kind == ReportKind::Class) {
        lines << QStringLiteral("Класс: ") + s.classText
              << (isHalfYearClass(s.classText) ? QStringLiteral("Полугодие: ") : QStringLiteral("Четверть: "))
                + s.quarter
              << QStringLiteral("Часов в неделю: ") + s.hours;
    }
    lines << QStringLiteral("Уровень: ") + s.level << QStringLiteral("Категория предмета: ") + s.category
          << QStringLiteral("Дата: ") + report.date.toString(QStringLiteral("dd.MM.yyyy"));
    return lines;
}

} // namespace monitor
