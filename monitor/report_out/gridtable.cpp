#include "monitor/report_out/gridtable.h"

namespace monitor {

namespace {

QStringList foldedTexts(const ReportRow &row)
{
    QStringList texts;
    texts.reserve(row.size());
    for (const ReportCell &cell : row)
        texts.append(cell.text.simplified());
    return texts;
}

QString description(const ShownReport &report)
{
    QStringList selection = reportTitleLines(report);
    // The day is printed on paper; the selection is what a listener needs.
    selection.removeIf([](const QString &line) { return line.startsWith(u"Дата: "); });
    const QString what =
        report.kind == ReportKind::Class ? QStringLiteral("Данные по классу") : QStringLiteral("Данные по учителю");
    return what + QStringLiteral(". ") + selection.join(QStringLiteral("; "));
}

} // namespace

GridTable gridTable(const std::optional<ShownReport> &report)
{
    GridTable table;
    if (!report) {
        table.description = QStringLiteral("Нет отчёта: введите данные и нажмите ВВОД");
        return table;
    }
    table.description = description(*report);
    table.headers = report->headers;
    table.rows.reserve(report->rows.size() + 1);
    for (const ReportRow &row : report->rows)
        table.rows.append(foldedTexts(row));
    if (!report->classRow.isEmpty())
        table.rows.append(foldedTexts(report->classRow));
    table.lines = report->lines;
    return table;
}

} // namespace monitor
