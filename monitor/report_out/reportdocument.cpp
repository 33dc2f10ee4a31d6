#include "monitor/report_out/reportdocument.h"

#include "monitor/report_out/reporttext.h"
#include "store/datastore.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <algorithm>

namespace monitor {

namespace {

// A chart under the text may shrink to this share of its size, no
// further: its smallest texts would be too small to read.
constexpr qreal kSmallestChartShare = 2.0 / 3.0;
// Between the text and a chart under it, in the document's pixels.
constexpr qreal kChartGap = 12;

QString paragraph(const QString &text, const QString &style = {})
{
    return QStringLiteral("<p%1>%2</p>\n")
        .arg(style.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(style), text.toHtmlEscaped());
}

QString writeError(const QString &path, const QString &detail)
{
    return store::StoreError{store::StoreError::Kind::WriteFailed, path, detail}.message();
}

// Where the chart goes, in the document's pixels on its page.
struct ChartPlace
{
    QRectF rect;
    bool pageOfItsOwn = false;
};

// Under a text of `textHeight` laid out on `textPages` pages when the room
// left on the last holds the chart at kSmallestChartShare of its size or
// more, else at the top of a page of its own; never larger than a page.
ChartPlace placeChart(QSizeF chart, QSizeF page, qreal textHeight, int textPages)
{
    const QSizeF full = chart.scaled(chart.boundedTo(page), Qt::KeepAspectRatio);
    const qreal top = textHeight - (textPages - 1) * page.height() + kChartGap;
    const QSizeF room(page.width(), page.height() - top);
    if (room.height() > 0) {
        const QSizeF under = full.scaled(full.boundedTo(room), Qt::KeepAspectRatio);
        if (under.width() >= full.width() * kSmallestChartShare)
            return {QRectF(QPointF(0, top), under), false};
    }
    return {QRectF(QPointF(0, 0), full), true};
}

// Page `index` (from 0) of a document laid out in pages.
void drawTextPage(QPainter &painter, QTextDocument &document, int index)
{
    const qreal height = document.pageSize().height();
    const QRectF view(0, index * height, document.pageSize().width(), height);
    painter.save();
    painter.translate(0, -view.top());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

void drawChart(QPainter &painter, const ReportChart &chart, const QRectF &place)
{
    painter.save();
    painter.translate(place.topLeft());
    painter.scale(place.width() / chart.size.width(), place.height() / chart.size.height());
    chart.paint(painter, QRectF(QPointF(0, 0), chart.size));
    painter.restore();
}

} // namespace

QString reportDocumentHtml(const ShownReport &report)
{
    QString html = QStringLiteral("<html><body>\n<h2>%1</h2>\n").arg(report.title.toHtmlEscaped());
    // What the report is of, then the parameters it was made with.
    const QStringList title = report.titleLines();
    const qsizetype subjectLines = report.subjectLines.size();
    html += paragraph(title.mid(0, subjectLines).join(QStringLiteral(";   ")), QStringLiteral("font-size: 11pt"));
    html += paragraph(title.mid(subjectLines).join(QStringLiteral(";   ")));
    html += reportHtmlTable(report, true);
    if (!report.notes.isEmpty()) {
        html += QStringLiteral("<h3>%1</h3>\n").arg(report.notesTitle.toHtmlEscaped());
        for (const ReportNote &note : report.notes) {
            html += paragraph(note.heading, QStringLiteral("font-weight: bold; margin-bottom: 0"));
            for (const QString &line : note.lines)
                html += paragraph(line.trimmed(), QStringLiteral("margin-top: 0"));
        }
    }
    html += QStringLiteral("</body></html>\n");
    return html;
}

void setReportPageLayout(QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
}

void printReport(const ShownReport &report, QPagedPaintDevice &device, const ReportChart &chart)
{
    QTextDocument document;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    document.setDefaultFont(font);
    // Laid out on the device's paintable area in pixels at 96 dpi, so that
    // the page's own margins are the only ones; the painter scales it.
    const QSizeF page = device.pageLayout().paintRect(QPageLayout::Point).size() * (96.0 / 72.0);
    document.setPageSize(page);
    document.setDocumentMargin(0);
    document.setHtml(reportDocumentHtml(report));

    QPainter painter(&device);
    if (!painter.isActive() || page.isEmpty())
        return;
    painter.scale(device.width() / page.width(), device.height() / page.height());

    const int textPages = std::max(1, document.pageCount());
    std::optional<ChartPlace> place;
    if (!chart.isNull())
        place = placeChart(chart.size, page, document.size().height(), textPages);
    const QPageRanges ranges = device.pageRanges();
    bool started = false;
    // Starts page `number` (from 1) when it is to be printed.
    const auto startPage = [&](int number) {
        if (!ranges.isEmpty() && !ranges.contains(number))
            return false;
        if (started)
            device.newPage();
        started = true;
        return true;
    };
    for (int index = 0; index < textPages; ++index) {
        if (!startPage(index + 1))
            continue;
        drawTextPage(painter, document, index);
        if (place && !place->pageOfItsOwn && index == textPages - 1)
            drawChart(painter, chart, place->rect);
    }
    if (place && place->pageOfItsOwn && startPage(textPages + 1))
        drawChart(painter, chart, place->rect);
}

std::optional<QString> saveReport(const ShownReport &report, const QString &path, const ReportChart &chart)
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
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Мониторинг знаний учащихся"));
        setReportPageLayout(writer);
        printReport(report, writer, chart);
    }
    if (!file.commit())
        return writeError(path, file.errorString());
    return std::nullopt;
}

} // namespace monitor
