#include "monitor/report_out/reportdocument.h"

#include "monitor/report_out/reporttext.h"
#include "store/datastore.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <algorithm>
#include <numeric>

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

// Under the text that ends at `top` on its last page when the room left
// there holds the chart at kSmallestChartShare of its size or more, else at
// the top of a page of its own; never larger than a page.
ChartPlace placeChart(QSizeF chart, QSizeF page, qreal top)
{
    const QSizeF full = chart.scaled(chart.boundedTo(page), Qt::KeepAspectRatio);
    const QSizeF room(page.width(), page.height() - top);
    if (room.height() > 0) {
        const QSizeF under = full.scaled(full.boundedTo(room), Qt::KeepAspectRatio);
        if (under.width() >= full.width() * kSmallestChartShare)
            return {QRectF(QPointF(0, top), under), false};
    }
    return {QRectF(QPointF(0, 0), full), true};
}

void drawHead(QPainter &painter, QTextDocument &head)
{
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    head.documentLayout()->draw(&painter, context);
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

// The title and what the report is of, then the parameters it was made
// with: the head of every page.
QString headHtml(const ShownReport &report)
{
    QString html = QStringLiteral("<h2>%1</h2>\n").arg(report.title.toHtmlEscaped());
    const QStringList title = report.titleLines();
    const qsizetype subjectLines = report.subjectLines.size();
    html += paragraph(title.mid(0, subjectLines).join(QStringLiteral(";   ")), QStringLiteral("font-size: 11pt"));
    html += paragraph(title.mid(subjectLines).join(QStringLiteral(";   ")));
    return html;
}

// The table and the notes.
QString bodyHtml(const ShownReport &report)
{
    QString html = reportHtmlTable(report, true);
    if (!report.notes.isEmpty()) {
        html += QStringLiteral("<h3>%1</h3>\n").arg(report.notesTitle.toHtmlEscaped());
        for (const ReportNote &note : report.notes) {
            html += paragraph(note.heading, QStringLiteral("font-weight: bold; margin-bottom: 0"));
            for (const QString &line : note.lines)
                html += paragraph(line.trimmed(), QStringLiteral("margin-top: 0"));
        }
    }
    return html;
}

constexpr qreal kHeaderPointSize = 7; // as reportHtmlTable prints the header
// A cell's padding and borders, and room to spare, in the document's pixels.
constexpr qreal kCellExtra = 2 * 3 + 2 + 4;

// A text's width, with a little to spare: the page's glyphs are not quite
// the screen's.
qreal advance(const QFontMetricsF &metrics, const QString &text)
{
    return metrics.horizontalAdvance(text) * 1.05;
}

QStringList words(const QString &text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

// The caption in lines of at most `width`: broken between words, a word
// wider than a line broken with a hyphen.
QString brokenCaption(const QString &caption, qreal width, const QFontMetricsF &metrics)
{
    QStringList lines;
    const auto fits = [&](const QString &text) { return advance(metrics, text) <= width; };
    for (QString word : words(caption)) {
        if (!lines.isEmpty() && fits(lines.last() + u' ' + word)) {
            lines.last() += u' ' + word;
            continue;
        }
        while (!fits(word) && word.size() > 3) {
            qsizetype cut = word.size() - 2;
            while (cut > 2 && !fits(word.first(cut) + u'-'))
                --cut;
            lines.append(word.first(cut) + u'-');
            word.remove(0, cut);
        }
        lines.append(word);
    }
    return lines.join(u'\n');
}

// The report as printed on a table `tableWidth` wide: a table without
// print widths gets them from its texts, each column at least as wide as
// its longest word where the page has room for all; the header captions
// of the columns with a width broken to fit them.
ShownReport printedReport(const ShownReport &report, qreal tableWidth, const QFont &font)
{
    ShownReport printed = report;
    const qsizetype count = report.columnCount();
    if (count == 0)
        return printed;
    QFont headerFont = font;
    headerFont.setPointSizeF(kHeaderPointSize);
    headerFont.setBold(true);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF header(headerFont), cell(font), total(bold);

    QList<qreal> widths(count);
    const bool given = std::any_of(report.columns.cbegin(), report.columns.cend(),
                                   [](const ReportColumn &c) { return c.printWidth > 0; });
    if (given) {
        for (qsizetype c = 0; c < count; ++c)
            widths[c] = tableWidth * report.columns[c].printWidth / 100;
    } else {
        // The narrowest each column may be, and as wide as it wants.
        QList<qreal> least(count), most(count);
        const auto take = [&](qsizetype c, const QString &text, const QFontMetricsF &metrics) {
            for (const QString &word : words(text))
                least[c] = std::max(least[c], advance(metrics, word) + kCellExtra);
            most[c] = std::max(most[c], advance(metrics, text.simplified()) + kCellExtra);
        };
        for (qsizetype c = 0; c < count; ++c)
            take(c, report.columns[c].header, header);
        for (const ReportRow &row : report.rows) {
            for (qsizetype c = 0; c < std::min(count, row.size()); ++c)
                take(c, row[c].text, cell);
        }
        for (qsizetype c = 0; c < std::min(count, report.totalRow.size()); ++c)
            take(c, report.totalRow[c].text, total);
        for (qsizetype c = 0; c < count; ++c)
            most[c] = std::max(most[c], least[c]);
        const qreal leastSum = std::accumulate(least.cbegin(), least.cend(), qreal(0));
        const qreal mostSum = std::accumulate(most.cbegin(), most.cend(), qreal(0));
        for (qsizetype c = 0; c < count; ++c) {
            if (mostSum <= tableWidth)
                widths[c] = most[c] * tableWidth / mostSum;
            else if (leastSum <= tableWidth)
                widths[c] = least[c] + (most[c] - least[c]) * (tableWidth - leastSum) / (mostSum - leastSum);
            else
                widths[c] = least[c] * tableWidth / leastSum;
        }
        for (qsizetype c = 0; c < count; ++c)
            printed.columns[c].printWidth = 100 * widths[c] / tableWidth;
    }
    for (qsizetype c = 0; c < count; ++c) {
        if (widths[c] > 0)
            printed.columns[c].header =
                brokenCaption(report.columns[c].header, std::max<qreal>(widths[c] - kCellExtra, 1), header);
    }
    return printed;
}

} // namespace

QString reportDocumentHtml(const ShownReport &report)
{
    return QStringLiteral("<html><body>\n") + headHtml(report) + bodyHtml(report) + QStringLiteral("</body></html>\n");
}

void setReportPageLayout(QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
}

void printReport(const ShownReport &report, QPagedPaintDevice &device, const ReportChart &chart)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    // Laid out on the device's paintable area in pixels at 96 dpi, so that
    // the page's own margins are the only ones; the painter scales it.
    const QSizeF page = device.pageLayout().paintRect(QPageLayout::Point).size() * (96.0 / 72.0);
    // The head of every page, and the body in the room under it.
    QTextDocument head;
    head.setDefaultFont(font);
    head.setDocumentMargin(0);
    head.setTextWidth(page.width());
    head.setHtml(QStringLiteral("<html><body>\n") + headHtml(report) + QStringLiteral("</body></html>\n"));
    const qreal headHeight = head.size().height();
    QTextDocument document;
    document.setDefaultFont(font);
    document.setPageSize(QSizeF(page.width(), page.height() - headHeight));
    document.setDocumentMargin(0);
    document.setHtml(QStringLiteral("<html><body>\n") + bodyHtml(printedReport(report, page.width(), font))
                     + QStringLiteral("</body></html>\n"));

    QPainter painter(&device);
    if (!painter.isActive() || page.isEmpty())
        return;
    painter.scale(device.width() / page.width(), device.height() / page.height());

    const int textPages = std::max(1, document.pageCount());
    std::optional<ChartPlace> place;
    if (!chart.isNull()) {
        const qreal lastPageText = document.size().height() - (textPages - 1) * document.pageSize().height();
        place = placeChart(chart.size, page, headHeight + lastPageText + kChartGap);
    }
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
        drawHead(painter, head);
        painter.save();
        painter.translate(0, headHeight);
        drawTextPage(painter, document, index);
        painter.restore();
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
