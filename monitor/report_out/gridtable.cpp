/*
 * Flattens the shown report into rows of folded texts with the total row last. With no report, the
 * description alone is filled in.
 */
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

// The day is printed on paper; what the report is of is what a listener needs.
QString description(const ShownReport &report)
{
    return report.subject + QStringLiteral(". ")
        + (report.subjectLines + report.parameterLines).join(QStringLiteral("; "));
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
    table.headers = report->headers();
    table.rows.reserve(report->rows.size() + 1);
    for (const ReportRow &row : report->rows)
        table.rows.append(foldedTexts(row));
    if (!report->totalRow.isEmpty())
        table.rows.append(foldedTexts(report->totalRow));
    // These line numbers pair with table.rows by position. The class report adds its total row's
    // line last, so that row has to be appended after the others above.
    table.lines = report->lines;
    return table;
}

} // namespace monitor
