#include "monitor/report_out/reporttext.h"

#include "monitor/numbertext.h"
#include "store/records.h"

namespace monitor {

namespace {

// The rows of the table in order: header, rows, class row.
QList<ReportRow> tableRows(const ShownReport &report)
{
    QList<ReportRow> rows;
    rows.reserve(report.rows.size() + 2);
    rows.append(ReportRow(report.headers.cbegin(), report.headers.cend()));
    rows.append(report.rows);
    if (!report.classRow.isEmpty())
        rows.append(report.classRow);
    return rows;
}

QString tsvCell(const ReportCell &cell)
{
    QString text = exportedText(cell);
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
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        text = u'"' + text + u'"';
    }
    return text;
}

} // namespace

QString exportedText(const ReportCell &cell)
{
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
        const bool classRow = !report.classRow.isEmpty() && r == rows.size() - 1;
        html += QStringLiteral("<tr>");
        const ReportRow &cells = rows.at(r);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const ReportCell &cell = cells.at(c);
            const QString text = (forPrint ? cell.text.trimmed() : exportedText(cell)).toHtmlEscaped();
            // The value columns stand between the names and the grades.
            const bool value = forPrint && c > 0 && (report.kind == ReportKind::Teacher || c < 10);
            const QString open = value ? QStringLiteral("<td align=\"center\">") : QStringLiteral("<td>");
            if (header && forPrint) {
                // Even value columns; the names and grades wider.
                const double width = report.kind == ReportKind::Class ? (c == 0        ? 11
                                                                             : c == 10 ? 12.4
                                                                                       : 8.51)
                                                                      : (c == 0 ? 16 : 14);
                html += QStringLiteral("<th style=\"font-size: 7pt\" width=\"%1%\">").arg(width) + text
                    + QStringLiteral("</th>");
            } else if (header)
                html += QStringLiteral("<th>") + text + QStringLiteral("</th>");
            else if (classRow)
                html += open + QStringLiteral("<b>") + text + QStringLiteral("</b></td>");
            else
                html += open + text + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    return html;
}

QString csvNumber(double value)
{
    QString text = numberText(value).trimmed();
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    else if (text.startsWith(u"-."))
        text.insert(1, u'0');
    text.replace(u'.', u',');
    return text;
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
    return kept.simplified();
}

QString reportFileBaseName(const ShownReport &report)
{
    const Selection &s = report.selection;
    QStringList parts;
    if (report.kind == ReportKind::Class) {
        const auto number = readNumber(s.classText);
        const bool halfYear = number && store::isHalfYearClass(*number);
        parts << s.year << s.classText + QStringLiteral(" класс") << s.subject
              << s.quarter + (halfYear ? QStringLiteral(" полугодие") : QStringLiteral(" четверть"));
    } else {
        parts << s.year << s.teacher << s.subject;
    }
    QString name = fileNameSafe(parts.join(u' '));
    if (name.isEmpty())
        name = QStringLiteral("Отчёт");
    return name;
}

} // namespace monitor
