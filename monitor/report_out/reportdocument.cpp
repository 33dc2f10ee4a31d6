#include "monitor/report_out/reportdocument.h"

#include "monitor/report_out/reporttext.h"
#include "store/datastore.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

namespace monitor {

namespace {

const QUrl kChartUrl(QStringLiteral("chart.png"));

QString paragraph(const QString &text, const QString &style = {})
{
    return QStringLiteral("<p%1>%2</p>\n")
        .arg(style.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(style), text.toHtmlEscaped());
}

QString writeError(const QString &path, const QString &detail)
{
    return store::StoreError{store::StoreError::Kind::WriteFailed, path, detail}.message();
}

} // namespace

QString reportDocumentHtml(const ShownReport &report, qreal chartWidth)
{
    QString html = QStringLiteral("<html><body>\n<h2>%1</h2>\n").arg(reportHeading(report).toHtmlEscaped());
    // What the report is of, then the parameters it was made with.
    const QStringList title = reportTitleLines(report);
    const qsizetype subjectLines = report.kind == ReportKind::Class ? 5 : 3;
    html += paragraph(title.mid(0, subjectLines).join(QStringLiteral(";   ")), QStringLiteral("font-size: 11pt"));
    html += paragraph(title.mid(subjectLines).join(QStringLiteral(";   ")));
    html += reportHtmlTable(report, true);
    if (!report.verdicts.isEmpty()) {
        html += QStringLiteral("<h3>Выводы</h3>\n");
        for (const YearVerdicts &year : report.verdicts) {
            html += paragraph(year.year, QStringLiteral("font-weight: bold; margin-bottom: 0"));
            for (const QString &line : year.lines)
                html += paragraph(line.trimmed(), QStringLiteral("margin-top: 0"));
        }
    }
    if (chartWidth > 0)
        html += QStringLiteral("<p><img src=\"%1\" width=\"%2\"></p>\n").arg(kChartUrl.toString()).arg(int(chartWidth));
    html += QStringLiteral("</body></html>\n");
    return html;
}

void setReportPageLayout(QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
}

void printReport(const ShownReport &report, QPagedPaintDevice &device, const QImage &chart)
{
    QTextDocument document;
    qreal chartWidth = 0;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    document.setDefaultFont(font);
    // Laid out on the device's paintable area (in pixels at 96 dpi) so that
    // the page's own margins are the only ones; print() scales it to the page.
    const QSizeF page = device.pageLayout().paintRect(QPageLayout::Point).size() * (96.0 / 72.0);
    document.setPageSize(page);
    document.setDocumentMargin(0);
    if (!chart.isNull()) {
        document.addResource(QTextDocument::ImageResource, kChartUrl, chart);
        chartWidth = std::min(page.width(), chart.width() / chart.devicePixelRatio());
    }
    document.setHtml(reportDocumentHtml(report, chartWidth));
    document.print(&device);
}

std::optional<QString> saveReport(const ShownReport &report, const QString &path, const QImage &chart)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeError(path, file.errorString());
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        const QByteArray bytes = reportCsv(report);
        if (file.write(bytes) != bytes.size())
            return writeError(path, file.errorString());
    } else {
        QPdfWriter writer(&file);
        writer.setTitle(reportHeading(report));
        writer.setCreator(QStringLiteral("Мониторинг знаний учащихся"));
        setReportPageLayout(writer);
        printReport(report, writer, chart);
    }
    if (!file.commit())
        return writeError(path, file.errorString());
    return std::nullopt;
}

} // namespace monitor
