/*
 * Turns a shown report into tab-separated text, HTML and CSV. Each format walks the same row list,
 * header first and total row last, so they agree on order and content. Cell values pass through
 * one export function before the escaping each format needs; the print form of the HTML takes the
 * displayed text instead. The clipboard data combines the first two formats, while CSV is returned
 * as bytes ready to be written.
 */
#include "monitor/report_out/reporttext.h"

#include <QMimeData>

#include "monitor/numbertext.h"

namespace monitor {

namespace {

// The rows of the table in order: header, rows, class row.
QList<ReportRow> tableRows(const ShownReport &report)
{
    QList<ReportRow> rows;
    // Two more than the data rows: the header and a possible total row.
    rows.reserve(report.rows.size() + 2);
    const QStringList headers = report.headers();
    // The captions become ordinary cells, so the writers can treat the header like any other row.
    // It is added even when the report has no rows.
    rows.append(ReportRow(headers.cbegin(), headers.cend()));
    rows.append(report.rows);
    if (!report.totalRow.isEmpty())
        rows.append(report.totalRow);
    return rows;
}

QString tsvCell(const ReportCell &cell)
{
    QString text = exportedText(cell);
    // A tab or line break inside a cell would start a new column or row on pasting. Each is
    // replaced one for one, so CR LF leaves two spaces.
    for (QChar &ch : text) {
        if (ch == u'\t' || ch == u'\n' || ch == u'\r')
            ch = u' ';
    }
    return text;
}

QString csvField(const ReportCell &cell)
{
    QString text = exportedText(cell);
    // A comma too: an import that splits at commas as well keeps "4,66" whole.
    if (text.contains(u';') || text.contains(u',') || text.contains(u'"') || text.contains(u'\r')
        || text.contains(u'\n')) {
        // Inner quotes are doubled before the outer ones are added, otherwise the outer ones would
        // be doubled too: a"b;c becomes "a""b;c".
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        text = u'"' + text + u'"';
    }
    return text;
}

} // namespace

QString exportedText(const ReportCell &cell)
{
    // A cell that has a number exports that number, even if its displayed text differs.
    return cell.number ? csvNumber(*cell.number) : cell.text.trimmed();
}

QString reportTsv(const ShownReport &report)
{
    QString text;
    for (const ReportRow &row : tableRows(report)) {
        QStringList cells;
        cells.reserve(row.size());
        for (const ReportCell &cell : row)
            cells.append(tsvCell(cell));
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

QString reportHtmlTable(const ShownReport &report, bool forPrint)
{
    QString html = forPrint
        ? QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n")
        : QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n");
    const QList<ReportRow> rows = tableRows(report);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const bool header = r == 0;
        // The total row is known only by being last, so the isEmpty test keeps the last ordinary
        // row from turning bold when there is no total.
        const bool totalRow = !report.totalRow.isEmpty() && r == rows.size() - 1;
        // The header row repeats at the top of every printed page.
        if (header && forPrint)
            html += QStringLiteral("<thead>");
        html += QStringLiteral("<tr>");
        const ReportRow &cells = rows.at(r);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const ReportCell &cell = cells.at(c);
            // Escaping comes before the <br> tags are put into header captions; done afterwards,
            // it would turn those tags into visible text.
            const QString text = (forPrint ? cell.text.trimmed() : exportedText(cell)).toHtmlEscaped();
            // value(c) yields a default column when a row has more cells than the report has
            // columns.
            const ReportColumn column = report.columns.value(c);
            const bool centred = forPrint && column.centred;
            const QString open = centred ? QStringLiteral("<td align=\"center\">") : QStringLiteral("<td>");
            if (header && forPrint) {
                const QString width =
                    column.printWidth > 0 ? QStringLiteral(" width=\"%1%\"").arg(column.printWidth) : QString();
                // Header lines broken for print stay as broken.
                html += QStringLiteral("<th style=\"font-size: 7pt\"%1>").arg(width)
                    + QString(text).replace(u'\n', QStringLiteral("<br>")) + QStringLiteral("</th>");
            } else if (header)
                html += QStringLiteral("<th>") + text + QStringLiteral("</th>");
            else if (totalRow)
                html += open + QStringLiteral("<b>") + text + QStringLiteral("</b></td>");
            else
                html += open + text + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
        if (header && forPrint)
            html += QStringLiteral("</thead>");
        html += u'\n';
    }
    html += QStringLiteral("</table>\n");
    return html;
}

QString csvNumber(double value)
{
    QString text = numberText(value).trimmed();
    // The missing zero is added while the separator is still a point, since both tests look for
    // one: "-.5" becomes "-0.5", then "-0,5".
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    else if (text.startsWith(u"-."))
        text.insert(1, u'0');
    text.replace(u'.', u',');
    return text;
}

QMimeData *reportMimeData(const ShownReport &report)
{
    // Created without an owner: the caller must delete it or pass it to something that takes
    // ownership, such as the clipboard.
    auto *data = new QMimeData;
    data->setText(reportTsv(report));
    data->setHtml(QStringLiteral("<html><body>\n") + reportHtmlTable(report) + QStringLiteral("</body></html>\n"));
    return data;
}

QByteArray reportCsv(const ShownReport &report)
{
    QString text;
    for (const ReportRow &row : tableRows(report)) {
        QStringList fields;
        fields.reserve(row.size());
        for (const ReportCell &cell : row)
            fields.append(csvField(cell));
        text += fields.join(u';') + QStringLiteral("\r\n");
    }
    // The mark goes in as raw bytes ahead of the encoded text, so spreadsheets recognise UTF-8 and
    // show Cyrillic correctly.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString fileNameSafe(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar ch : text) {
        if (ch.isLetter() || ch.isDigit() || ch == u'-' || ch == u'_')
            kept += ch;
        else
            kept += u' ';
    }
    // Also trims both ends, so "5/A: x" gives "5 A x", and a text with no permitted character
    // gives an empty string.
    return kept.simplified();
}

} // namespace monitor
