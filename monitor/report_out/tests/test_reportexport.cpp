/*
 * Drives the monitor window over the worked school and checks what becomes of its reports on the
 * clipboard, in CSV and PDF files and in the print preview. Most tests fill the form through
 * workedClass(), which leaves a class report in the grid, and then copy, save or print it.
 * pdfHeaders() and chartPlacement() go round the window and give the writers a ShownReport of
 * their own. PDFs are read back with pdfinfo and pdftotext, and those checks are skipped where the
 * tools do not run. Dialogs and menus block their caller, so a timer set beforehand inspects and
 * closes them.
 */
#include "common/appsetup.h"
#include "common/captionlabel.h"
#include "monitor/monitorwindow.h"
#include "monitor/report_out/reportdocument.h"
#include "tests/support/externaltool.h"
#include "tests/support/messageboxes.h"
#include "tests/support/monitorfixture.h"
#include "tests/support/testfiles.h"
#include "tests/support/workedschool.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace monitor;

namespace {

// The worked class as copied, row by row: the numbers with a decimal comma,
// the texts without the window's outer spaces.
const QList<QStringList> kClassRows = workedschool::classRowTexts(
    [](double value) { return QString::number(value).replace(u'.', u','); }, [](const QString &text) { return text; });

// Each row ends with a line break, the last one too, so splitting such a text at the breaks gives
// one empty piece more than there are rows.
QString tsv(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows)
        text += row.join(u'\t') + u'\n';
    return text;
}

// A copied cell and the grid's: the same number, written with a decimal
// comma and with the grid's point, or the same text.
bool sameCell(const QString &copied, const QString &shown)
{
    bool number = false;
    // The grid's text is read with the C locale, which takes a point and a missing leading zero: "
    // .36" is 0.36, the same as a copied "0,36".
    const double value = QLocale::c().toDouble(shown.trimmed(), &number);
    if (!number)
        return copied == shown.trimmed();
    // A failed read gives 0 and would pass for a shown 0, so its flag counts too. It stands after
    // the comparison because the call on the left sets it.
    bool read = false;
    return QLocale(QLocale::Russian).toDouble(copied, &read) == value && read;
}

// Runs a tool to its end and returns what it printed. A tool that does not start, takes over 30
// seconds or exits with an error gives a text naming it instead, so the caller's search fails and
// its message can show why.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestReportExport final : public QObject, private MonitorFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        common::setupApplication(*qApp);
        // Standard paths lead to test folders from here on, apart from the user's own settings and
        // data.
        QStandardPaths::setTestModeEnabled(true);
    }

    // Runs before each test function and each row of a data table, so no report is carried over
    // from one to the next.
    void init() { openWindow(); }
    void cleanup() { m_window.reset(); }

    void entriesOnlyWhileAReportIsShown()
    {
        MessageBoxCatcher boxes;
        // A new window holds no report yet, so nothing can be copied, saved or printed.
        QCOMPARE(enabledEntries(), QStringList());
        workedClass();
        // Other entries may follow these three.
        QCOMPARE(enabledEntries().mid(0, 3), (QStringList{u"CopyReport"_s, u"SaveReport"_s, u"PrintReport"_s}));
        QCOMPARE(menuEntries().mid(0, 3),
                 (QStringList{u"Копировать отчёт"_s, u"Сохранить отчёт..."_s, u"Печать..."_s}));

        // "--" refuses the run but leaves the report in the grid.
        setText("Combo2", u"--"_s);
        // The run is refused with a box before it touches the grid, so the earlier report can
        // still be exported and its entries stay enabled.
        click("Command1");
        QCOMPARE(boxes.take(), QStringList{u"Введите четверть (полугодие)"_s});
        QVERIFY(enabledEntries().size() >= 3);

        setText("Combo2", u"2"_s); // no such sheet
        click("Command1");
        QCOMPARE(caption("Label2"), u"Нет данных!"_s);
        QCOMPARE(enabledEntries(), QStringList());
        // The entries and shownReport() must agree: once the grid says there is no data, there is
        // no report to hand out either.
        QVERIFY(!m_window->shownReport());

        workedClass();
        // Command1 is not clicked here: picking the class is enough to raise a box and take the
        // report away.
        pickClass(u"10"_s); // no class list: the check clears the grid
        QVERIFY(!boxes.take().isEmpty());
        QCOMPARE(enabledEntries(), QStringList());

        workedClass();
        // The fields are emptied first, so that Command3 finds nothing chosen and clears instead
        // of making a teacher report.
        for (const char *combo : {"Combo6", "Combo8", "Combo7", "Combo4", "Combo5"})
            setText(combo, QString());
        click("Command3"); // the teacher report's partial clear
        QCOMPARE(enabledEntries(), QStringList());
        QCOMPARE(boxes.oddBoxes(), QStringList());
    }

    void copyWorkedClass()
    {
        workedClass();
        QTest::mouseClick(label("Label16"), Qt::LeftButton);
        // The copy goes through the keyboard shortcut here; teacherReportGeneral() calls
        // copyReport() directly.
        QTest::keyClick(m_window.get(), Qt::Key_C, Qt::ControlModifier);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        // The expected text is the header row, the nine pupils and the class row. The clipboard
        // carries the same table as HTML, checked below.
        QCOMPARE(data->text(), tsv(QList<QStringList>{workedschool::classHeaders()} + kClassRows));
        QVERIFY(data->hasHtml());
        QVERIFY(data->html().contains(u"<th>Рейтинг учебных достижений</th>"_s));
        QVERIFY(data->html().contains(u"<td>Ученик 9</td><td>33</td><td>2,75</td>"_s));
        // One header row, nine pupils and the class row make eleven.
        QCOMPARE(data->html().count(u"<tr>"_s), 11);
    }

    void saveWorkedClassAsCsv()
    {
        workedClass();
        const QString path = m_dir->filePath(u"отчёт.csv"_s);
        QVERIFY(m_window->saveReportTo(path));
        // Fields are parted by semicolons and lines end in CR LF. A decimal comma makes a field
        // quoted: 0.64 becomes "0,64" in quotes, while 33 stays bare. The class row ends in a
        // semicolon, as its grade cell is empty but still counts as a field.
        const QString expected =
            u"Список учащихся;Рейтинг (%);Рейтинг учебных достижений;Процент успев.;Процент качества знаний;"
            u"Процент пропусков занятий;Процент активности;Степень обученности учащихся;"
            u"Дисперсия стабильности успеваемости;Коэффиц. вариации;Рекомендуемая оценка\r\n"
            u"Ученик 1;33;5;100;100;0;33;\"0,64\";0;0;1. 5(+) отл.\r\n"
            u"Ученик 2;33;\"4,75\";100;100;0;33;\"0,56\";\"0,25\";\"0,1\";2. 5 отл.\r\n"
            u"Ученик 3;33;\"3,75\";100;75;0;33;\"0,31\";\"0,25\";\"0,13\";3. 4(-) хор.\r\n"
            u"Ученик 4;25;-;-;-;0;25;\"0,07\";0;0;4. н/а-оценки\r\n"
            u"Ученик 5;1;-;-;-;37;16;\"0,64\";0;0;5. н/а-оценки\r\n"
            u"Ученик 6;1;-;-;-;50;16;\"0,64\";0;0;6. н/а-проп.\r\n"
            u"Ученик 7;-;-;-;-;-;-;-;-;-;7  ----\r\n"
            u"Ученик 8;-;-;-;-;-;-;-;-;-;8  ----\r\n"
            u"Ученик 9;33;\"2,75\";75;0;0;33;\"0,13\";\"0,25\";\"0,18\";9. 3(-) удовл.\r\n"
            u"По классу:;\"17,66\";\"3,13\";\"63,88\";\"52,77\";\"9,66\";21;\"0,33\";\"0,08\";\"0,04\";\r\n"_s;
        const QByteArray bytes = fileBytes(path);
        // The file opens with the three bytes of the UTF-8 byte order mark. They are checked as
        // bytes and cut off, so that the comparison below is of the text alone.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(bytes.mid(3)), expected);
    }

    void pdfOfWorkedClass()
    {
        workedClass();
        // The name offered ends in .csv, while the path saved to below ends in .pdf: the suffix of
        // the path decides which format is written.
        QCOMPARE(m_window->suggestedSavePath().section(u'/', -1), u"2010-2011 7 класс Алгебра 1 четверть.csv"_s);
        const QString path = m_dir->filePath(u"2010-2011 7 класс Алгебра 1 четверть.pdf"_s);
        QVERIFY(m_window->saveReportTo(path));
        // The skip comes after the save, so a save that fails is still caught where the tools are
        // missing.
        if (!toolRuns(u"pdfinfo"_s) || !toolRuns(u"pdftotext"_s))
            QSKIP("pdfinfo or pdftotext (poppler-utils) missing, or under Wine: their output never reaches the test");
        const QString info = runTool(u"pdfinfo"_s, {path});
        // A4 lying on its side is 297 by 210 mm, which at 72 points to 25.4 mm is 841.9 by 595.3
        // points. The pattern takes 841 or 842, however the tool rounds.
        QVERIFY2(info.contains(QRegularExpression(u"Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts \\(A4\\)"_s)),
                 qPrintable(info));
        // simplified() folds the runs of spaces and line breaks that the layout mode puts between
        // columns, so a piece of several words can be found.
        const QString text = runTool(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s}).simplified();
        // The printed numbers are the window's texts, with a point and no leading zero: ".56"
        // here, where the CSV has "0,56".
        for (const QString &piece :
             {u"Учитель: Петрова"_s, u"Предмет: Алгебра"_s, u"Класс: 7"_s, u"Четверть: 1"_s, u"Ученик 9"_s,
              u"По классу:"_s, u"17.66"_s, u"3.13"_s, u"4.75"_s, u".56"_s, u"н/а-проп."_s, u"удовл."_s})
            QVERIFY2(text.contains(piece), qPrintable(piece + u" not in: "_s + text));
        QVERIFY(text.contains(QDate::currentDate().toString(u"dd.MM.yyyy"_s)));

        // One page: the chart under the table, drawn once, as lines and text.
        QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+1\n"_s)), qPrintable(info));
        const QString chartTitle = u"Данные по классу: 7 класс, Алгебра, 1 четверть"_s;
        // The chart's title is found as text, which a chart printed as a picture would not give. A
        // count of 2 would mean it was drawn twice.
        QCOMPARE(text.count(chartTitle), 1);
        const QByteArray bytes = fileBytes(path);
        QVERIFY(!bytes.contains("/Subtype /Image"));
        QVERIFY2(bytes.size() <= 150 * 1024, qPrintable(QString::number(bytes.size())));
        // The fonts embedded with the glyphs used only: the whole Liberation
        // Sans is over 130 KB.
        auto programs = QRegularExpression(u"/Length1 (\\d+)"_s).globalMatch(QString::fromLatin1(bytes));
        // /Length1 gives the size of an embedded TrueType font before compression, so the limit
        // holds however well the file is packed. The bytes were read as Latin-1, one character for
        // each byte, which lets the pattern run over binary data.
        int embedded = 0;
        for (; programs.hasNext(); ++embedded) {
            const int length = programs.next().captured(1).toInt();
            QVERIFY2(length > 0 && length < 40 * 1024, qPrintable(QString::number(length)));
        }
        QCOMPARE(embedded, 2); // regular and bold
    }

    // Header captions break between words, or with a hyphen in a word wider
    // than its column; every page holds the title and the header row.
    void pdfHeaders_data()
    {
        // The second column says whether words have to be broken. Both tables are long enough for
        // several pages, so the header is also checked where it is repeated.
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<bool>("hyphens");
        QTest::newRow("room for the words") << QStringList{u"Класс"_s,
                                                           u"По списку"_s,
                                                           u"Учтено"_s,
                                                           u"Отличники"_s,
                                                           u"Хорошисты"_s,
                                                           u"из них с одной «4»"_s,
                                                           u"Троечники"_s,
                                                           u"из них с одной «3»"_s,
                                                           u"Неуспевающие"_s,
                                                           u"из них с одной «2»"_s,
                                                           u"Не аттестованы"_s,
                                                           u"Без записей"_s,
                                                           u"% успеваемости"_s,
                                                           u"% качества"_s,
                                                           u"СОУ"_s,
                                                           u"Средний балл"_s,
                                                           u"Пропущено уроков"_s}
                                            << false;
        // 24 columns on a page about 273 mm wide leave some 11 mm each on average, too little for
        // this word of twelve letters.
        QTest::newRow("words wider than the columns") << QStringList(24, u"Неуспевающие"_s) << true;
    }
    void pdfHeaders()
    {
        QFETCH(QStringList, headers);
        QFETCH(bool, hyphens);
        ShownReport report;
        report.title = u"Итоги четверти: по классам"_s;
        report.subjectLines = {u"Учебный год: 2011-2012"_s};
        report.date = QDate(2012, 1, 10);
        // A width of 0 leaves the column to the page layout, which is what is tested here.
        for (const QString &header : headers)
            report.columns.append({header, 0, true});
        // 120 rows fill three pages or more. Their cells are single digits, so no cell can be
        // taken for a piece of a header word further down.
        for (int r = 0; r < 120; ++r)
            report.rows.append(ReportRow(headers.size(), ReportCell(QString::number(r % 10), r % 10)));
        const QString path = m_dir->filePath(u"headers.pdf"_s);
        // No value in the result means the file was saved.
        QCOMPARE(saveReport(report, path), std::nullopt);
        if (!toolRuns(u"pdfinfo"_s) || !toolRuns(u"pdftotext"_s))
            QSKIP("pdfinfo or pdftotext (poppler-utils) missing, or under Wine: their output never reaches the test");
        const QRegularExpressionMatch pages =
            QRegularExpression(u"Pages:\\s+(\\d+)\n"_s).match(runTool(u"pdfinfo"_s, {path}));
        // This also guards the loop below: if pdfinfo failed, the count would be 0 and the loop
        // would check nothing.
        QVERIFY(pages.captured(1).toInt() >= 3);
        QStringList longWords;
        for (const QString &header : headers) {
            for (const QString &word : header.split(u' ')) {
                // Words of six letters or more are the ones looked for in pieces. "Класс", with
                // five, is left out.
                if (word.size() >= 6)
                    longWords.append(word);
            }
        }
        for (int page = 1; page <= pages.captured(1).toInt(); ++page) {
            const QString number = QString::number(page);
            // The first and last page are the same number, so the text is that of one page and a
            // header missing from any page is noticed.
            const QString text =
                runTool(u"pdftotext"_s, {u"-layout"_s, u"-f"_s, number, u"-l"_s, number, path, u"-"_s});
            QVERIFY2(text.contains(report.title) && text.contains(u"Учебный год: 2011-2012"_s), qPrintable(number));
            const QStringList tokens = text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
            // No piece of a word without its hyphen.
            for (const QString &token : tokens) {
                // A token "Неус" would fail, being the start of a long word with no hyphen, while
                // "Неус-" passes. Tokens under three characters are let through, because "Не" of
                // "Не аттестованы" is a whole word and also the start of "Неуспевающие".
                for (const QString &word : longWords)
                    QVERIFY2(token.size() < 3 || token == word || !word.startsWith(token), qPrintable(token));
            }
            // The whole word stands on the page exactly when the columns have room for it.
            QCOMPARE(tokens.contains(u"Неуспевающие"_s), !hyphens);
            // Each of the 24 captions has to break at least once, which makes 24 hyphens or more
            // on a page. For the captions that fit, the count has to stay below 24.
            QCOMPARE(std::count_if(tokens.cbegin(), tokens.cend(), [](const QString &t) { return t.endsWith(u'-'); })
                         >= 24,
                     hyphens);
        }
    }

    // The chart goes under the table when the page has room for it at two
    // thirds of its size or more, else on a page of its own at full size.
    void chartPlacement_data()
    {
        QTest::addColumn<int>("pupils");
        QTest::addColumn<QList<int>>("printed"); // the pages asked for; none is all
        QTest::addColumn<int>("pages");
        // Counted in the file that comes out, not in the whole report; 0 means that the chart is
        // not printed.
        QTest::addColumn<int>("chartPage");
        QTest::addColumn<bool>("fullSize");
        QTest::newRow("3 pupils") << 3 << QList<int>() << 1 << 1 << false;
        QTest::newRow("9 pupils") << 9 << QList<int>() << 1 << 1 << false;
        QTest::newRow("17 pupils") << 17 << QList<int>() << 2 << 2 << true;
        // The chart is on the report's second page, but it is page 1 of a file that holds that
        // page alone.
        QTest::newRow("the chart's page alone") << 17 << QList<int>{2} << 1 << 1 << true;
        QTest::newRow("the table's page alone") << 17 << QList<int>{1} << 1 << 0 << true;
    }
    void chartPlacement()
    {
        QFETCH(int, pupils);
        QFETCH(QList<int>, printed);
        QFETCH(int, pages);
        QFETCH(int, chartPage);
        QFETCH(bool, fullSize);
        // A class report's table, its columns as that report lays them out.
        ShownReport report = shownReport({ClassReport{}, {}, {}});
        report.rows.clear();
        // Rows past the ninth start again from the first: 17 pupils are rows 0 to 8 and then 0 to
        // 7. Row 9 is the class row, which the remainder keeps out and which goes into totalRow.
        for (int i = 0; i < pupils; ++i)
            report.rows.append(ReportRow(kClassRows.at(i % 9).cbegin(), kClassRows.at(i % 9).cend()));
        report.totalRow = ReportRow(kClassRows.last().cbegin(), kClassRows.last().cend());

        const QString path = m_dir->filePath(u"chart.pdf"_s);
        // Filled in by the chart's drawing function and checked after the writer is gone, so both
        // variables stand outside the block.
        QRectF drawn; // in millimetres
        int draws = 0;
        {
            // The block ends the writer's life before the tools open the file.
            QPdfWriter writer(path);
            setReportPageLayout(writer);
            QPageRanges ranges;
            for (const int page : printed)
                ranges.addPage(page);
            writer.setPageRanges(ranges);
            // The chart asks for 900 by 500 and is told by printReport() which area it really got.
            // The text drawn there marks the page for pdftotext.
            const ReportChart chart{QSizeF(900, 500), [&](QPainter &painter, const QRectF &area) {
                                        painter.drawText(area, Qt::AlignCenter, u"ДИАГРАММА"_s);
                                        // The area is in the painter's own units, which may be
                                        // scaled. Mapped to the device it is in dots, and 25.4 /
                                        // resolution turns dots into millimetres: at 1200 dots to
                                        // the inch, 12000 dots are 254 mm.
                                        const QRectF device = painter.deviceTransform().mapRect(area);
                                        const qreal mm = 25.4 / writer.resolution();
                                        drawn = QRectF(device.topLeft() * mm, device.size() * mm);
                                        ++draws;
                                    }};
            printReport(report, writer, chart);
        }
        if (!toolRuns(u"pdfinfo"_s) || !toolRuns(u"pdftotext"_s))
            QSKIP("pdfinfo or pdftotext (poppler-utils) missing, or under Wine: their output never reaches the test");
        const QString info = runTool(u"pdfinfo"_s, {path});
        QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+%1\n"_s.arg(pages))), qPrintable(info));
        for (int page = 1; page <= pages; ++page) {
            const QString number = QString::number(page);
            const QString text = runTool(u"pdftotext"_s, {u"-f"_s, number, u"-l"_s, number, path, u"-"_s});
            // With a chart page of 0 the text must be missing from every page that was printed.
            QCOMPARE(text.contains(u"ДИАГРАММА"_s), page == chartPage);
        }
        // Counts calls and not pages, so it also catches a chart drawn for a page outside the
        // range, which would leave no trace in the file.
        QCOMPARE(draws, chartPage > 0 ? 1 : 0);
        // The drawing function was not called, so there is no area to measure.
        if (chartPage == 0)
            return;
        // 900 pixels at 96 to the inch; within the 273 x 186 mm of the page's paintable area.
        const qreal fullWidth = 900 * 25.4 / 96;
        // The full width is 238.1 mm and two thirds of it 158.75 mm. A chart under the table must
        // lie between the two and be smaller than full size; one on its own page may differ by
        // half a millimetre.
        QVERIFY2(fullSize ? qAbs(drawn.width() - fullWidth) < 0.5
                          : drawn.width() >= fullWidth * 2 / 3 && drawn.width() < fullWidth,
                 qPrintable(QString::number(drawn.width())));
        // Half a millimetre is added to each side of the paintable area to allow for rounding.
        QVERIFY(QRectF(0, 0, 273.5, 186.5).contains(drawn));
        // On a page of its own at the top, else below the table.
        QCOMPARE(drawn.top() < 0.1, fullSize);
    }

    void teacherReportGeneral()
    {
        // "Общий" stands in the place of a year and gives a report with a line for each year.
        setText("Combo6", u"Общий"_s);
        setText("Combo8", u"Петрова"_s);
        setText("Combo7", u"Алгебра"_s);
        click("Command3");
        QVERIFY(m_window->shownReport());
        m_window->copyReport();
        const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
        // The header, two years and the empty piece after the last line break.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0),
                 u"Учитель: Петрова\tРейтинг учебных достижений\tПроцент успев.\tПроцент качества "
                 u"знаний.\tСтепень обученности.\tДисперсия стабильности успеваемости.\tКоэффициент "
                 u"вариации."_s);
        QCOMPARE(lines.at(1).section(u'\t', 0, 0), u"2010-2011"_s);
        // The numbers are copied with a decimal comma, in the order of the header captions.
        QCOMPARE(lines.at(2).section(u'\t', 0, 3), u"2011-2012\t4\t83,3\t66,6"_s);
        QCOMPARE(lines.at(3), QString());
        // Every cell says what the grid's says.
        for (int column = 0; column < 7; ++column) {
            // The labels are listed in the order of the columns. Each holds one line for each
            // year, parted by carriage returns, so piece 0 belongs to 2010-2011 and piece 1 to
            // 2011-2012.
            const char *body[] = {"Label2", "Label15", "Label16", "Label17", "Label18", "Label19", "Label20"};
            const QStringList shown = caption(body[column]).split(u'\r');
            QVERIFY(sameCell(lines.at(1).section(u'\t', column, column), shown.at(0)));
            QVERIFY(sameCell(lines.at(2).section(u'\t', column, column), shown.at(1)));
        }

        QCOMPARE(m_window->suggestedSavePath().section(u'/', -1), u"Общий Петрова Алгебра.csv"_s);
        QVERIFY(m_window->saveReportTo(m_dir->filePath(u"t.pdf"_s)));
        if (!toolRuns(u"pdftotext"_s))
            QSKIP("pdftotext (poppler-utils) missing, or under Wine: its output never reaches the test");
        const QString text = runTool(u"pdftotext"_s, {m_dir->filePath(u"t.pdf"_s), u"-"_s}).simplified();
        // The word chosen for the year goes into the title lines as it stands, and into the
        // suggested file name above.
        QVERIFY2(text.contains(u"Учебный год: Общий"_s), qPrintable(text));
        QVERIFY(text.contains(u"Выводы"_s));
        QVERIFY(text.contains(u"2011-2012"_s));
        QVERIFY(text.contains(u"Анализ свидетельствует"_s) || text.contains(u"неравномерность"_s));
    }

    void saveDialogAndFailure()
    {
        workedClass();
        MessageBoxCatcher boxes;
        const QString wanted = m_dir->filePath(u"из диалога.csv"_s);
        QString offered;
        // Set before the action is triggered, because trigger() returns only when the dialog has
        // closed. The function runs inside the dialog's own event loop and has to close it.
        QTimer::singleShot(50, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), u"SaveReportDialog"_s);
            // Kept before another name is typed in, so that the path offered can be checked after
            // the dialog is gone.
            offered = dialog->selectedFiles().value(0);
            auto *nameEdit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            QVERIFY(nameEdit);
            // The name box holds the name alone, also after another filter,
            // never a path with "/" that Windows refuses.
            QCOMPARE(nameEdit->text(), u"2010-2011 7 класс Алгебра 1 четверть.csv"_s);
            auto *filters = dialog->findChild<QComboBox *>(u"fileTypeCombo"_s);
            QVERIFY(filters);
            filters->setCurrentIndex(1);
            // QComboBox sends activated() when a user picks an entry, not when the index is set by
            // code, so it is sent by hand for the dialog to notice the new filter.
            Q_EMIT filters->activated(1);
            QCOMPARE(nameEdit->text(), u"2010-2011 7 класс Алгебра 1 четверть.pdf"_s);
            QCOMPARE(dialog->directory().absolutePath(), QFileInfo(offered).absolutePath());
            // Typed over the offered name, as a user would.
            nameEdit->setText(wanted);
            // accept() is protected in QFileDialog but public in QDialog. The call through the
            // base still reaches the file dialog's own version, as the method is virtual.
            static_cast<QDialog *>(dialog)->accept();
        });
        m_window->findChild<QAction *>(u"SaveReport"_s)->trigger();
        QVERIFY(offered.endsWith(u"/2010-2011 7 класс Алгебра 1 четверть.csv"_s));
        QVERIFY(fileBytes(wanted).contains(u"Ученик 9"_s.toUtf8()));
        // The folder just saved to is the one offered next time.
        QVERIFY(m_window->suggestedSavePath().startsWith(m_dir->path() + u'/'));

        const QString nowhere = m_dir->filePath(u"нет папки/отчёт.csv"_s);
        // The folder does not exist, so the save has to return false and tell the user in exactly
        // one box.
        QVERIFY(!m_window->saveReportTo(nowhere));
        QCOMPARE(boxes.take().size(), 1);
        QVERIFY(boxes.seen().isEmpty());
    }

    void printOpensThePreview()
    {
        workedClass();
        // Stays false if no preview opens, which makes the last check fail.
        bool seen = false;
        QTimer::singleShot(50, this, [&] {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            seen = preview && preview->objectName() == u"PrintPreview"
                && preview->printer()->pageLayout().orientation() == QPageLayout::Landscape;
            // The preview is closed even when its name or orientation is wrong, as the key click
            // below waits for it.
            if (preview)
                preview->reject();
        });
        QTest::keyClick(m_window.get(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(seen);
    }

private:
    // Fills in the form for the worked class and makes its report. Tests also call it again
    // halfway to bring the report back after something has cleared it. The class is picked after
    // the other fields, since picking it already runs a check of its own.
    void workedClass()
    {
        setText("Combo6", u"2010-2011"_s);
        setText("Combo8", u"Петрова"_s);
        setText("Combo7", u"Алгебра"_s);
        setText("Combo2", u"1"_s);
        setText("Combo3", u"2"_s);
        pickClass(u"7"_s);
        click("Command1");
        QVERIFY(m_window->shownReport());
    }
    // The names come in the order of the window's actions, which lets a test compare the first
    // three and ignore what follows.
    QStringList enabledEntries()
    {
        QStringList names;
        for (QAction *action : m_window->reportActions()) {
            if (action->isEnabled())
                names.append(action->objectName());
        }
        return names;
    }
    QStringList menuEntries()
    {
        QStringList texts;
        // The timer is set first, because the menu opens inside sendEvent() below and holds it up.
        // The function collects the texts there and closes the menu, so the list is filled when
        // sendEvent() returns.
        QTimer::singleShot(50, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions()) {
                if (action->isEnabled())
                    texts.append(action->text());
            }
            menu->close();
        });
        // The event needs the same point twice, within the label and on the screen.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), label("Label15")->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(label("Label15"), &event);
        return texts;
    }
};

// Makes a full QApplication, which the window and its dialogs need.
QTEST_MAIN(TestReportExport)
#include "test_reportexport.moc"
