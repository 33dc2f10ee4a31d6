/*
 * Drives the chart window from outside, through the main window that owns it. Before each test
 * init() opens a new main window on the fixture's class lists and grade book, and finds the chart
 * window and its action by object name; cleanup() destroys the main window, so m_chart and m_show
 * hold good for one test only. The tests make a class report with classReport() or a teacher
 * report with Command3, then check what reaches the chart: its model, its actions, the saved
 * picture, the clipboard and the text of the PDF files.
 */
#include "common/appsetup.h"
#include "monitor/chart/chartpainter.h"
#include "monitor/chart/chartwidget.h"
#include "monitor/chart/chartwindow.h"
#include "monitor/chart/tests/chartfixture.h"
#include "monitor/monitorwindow.h"
#include "tests/support/externaltool.h"
#include "tests/support/messageboxes.h"
#include "tests/support/monitorfixture.h"
#include "tests/support/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace monitor::chart;

namespace {

// The "-" sends the tool's text to standard output. -layout pads columns with spaces, and
// simplified() folds each run of white space to one space, so callers can look for phrases with
// single spaces. A tool that does not start gives an empty string, which is why callers ask
// toolRuns() first.
QString pdfText(const QString &path)
{
    QProcess tool;
    tool.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput()).simplified();
}

} // namespace

class TestChartWindow final : public QObject, private MonitorFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { common::setupApplication(*qApp); }

    void init()
    {
        openWindow(chartfixture::classLists(), chartfixture::gradeBook());
        // A failed check in a helper returns from the helper alone, so init() has to stop by
        // itself before it uses a window that may not be there.
        if (QTest::currentTestFailed())
            return;
        chooseYear(u"2010-2011"_s); // the window opens on the latest, 2011-2012
        m_chart = m_window->findChild<ChartWindow *>(u"ChartWindow"_s);
        m_show = m_window->findChild<QAction *>(u"ShowChart"_s);
    }
    void cleanup() { m_window.reset(); }

    // A secondary window of Form1, opened by Ctrl+G while a report is shown.
    void opensFromTheGrid()
    {
        // findChild() gives null for an unknown name and init() does not check it, so both
        // pointers are checked here before use.
        QVERIFY(m_chart);
        QVERIFY(m_show);
        QVERIFY(m_chart->isWindow());
        QCOMPARE(m_chart->parentWidget(), m_window.get());
        QVERIFY(m_window->reportActions().contains(m_show));
        QCOMPARE(m_show->text(), QStringLiteral("Диаграмма"));
        QVERIFY(!m_show->isEnabled());
        QVERIFY(m_chart->model().isEmpty());

        classReport();
        QVERIFY(m_show->isEnabled());
        QVERIFY(!m_chart->isVisible());
        // Qt delivers a shortcut only in the active window, so the key press has to wait for the
        // activation.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(m_window.get(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(m_chart->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(m_chart));
        // Fits a 1280 x 800 screen with its frame and a task bar.
        QVERIFY(m_chart->frameGeometry().width() <= 1280);
        QVERIFY(m_chart->frameGeometry().height() <= 760);
        // The minimum counts as well: a layout keeps a window from being made smaller than it.
        QVERIFY(m_chart->minimumSizeHint().width() <= 1280 && m_chart->minimumSizeHint().height() <= 760);
    }

    // A new report replaces the content, a cleared grid empties the chart.
    void followsTheGrid()
    {
        MessageBoxCatcher boxes;
        // Looks the actions up again at each call and gives their states in the order save, copy,
        // print.
        const auto chartActions = [this] {
            QList<bool> enabled;
            for (const char *name : {"SaveChart", "CopyChart", "PrintChart"})
                enabled.append(m_chart->findChild<QAction *>(QLatin1String(name))->isEnabled());
            return enabled;
        };
        m_chart->open();
        QVERIFY(QTest::qWaitForWindowExposed(m_chart));
        QCOMPARE(chartActions(), QList<bool>({false, false, false}));
        // The pictures are for looking at; no check reads them back.
        grabChart(u"chart-none.png"_s);

        classReport();
        QVERIFY(m_window->shownReport());
        // The expected model is built here from the window's own report, so the chart has to show
        // that same report and not an earlier one.
        QCOMPARE(m_chart->model(), chartModel(*m_window->madeReport()));
        QVERIFY(std::holds_alternative<ClassChart>(m_chart->model().content));
        QCOMPARE(chartActions(), QList<bool>({true, true, true}));
        QVERIFY(m_chart->windowTitle().contains(u"7 класс"_s));
        grabChart(u"chart-class.png"_s);

        // The chart window stays open from here on: its content changes from the class kind to the
        // teacher kind in place, with one point for each of two years.
        setText("Combo6", u"Общий"_s);
        click("Command3");
        QVERIFY(std::holds_alternative<TeacherChart>(m_chart->model().content));
        QCOMPARE(std::get<TeacherChart>(m_chart->model().content).points.size(), 2);
        grabChart(u"chart-teacher.png"_s);

        // No sheet for quarter 2: "Нет данных!" in the grid.
        setText("Combo6", u"2010-2011"_s);
        pickClass(u"7"_s);
        setText("Combo2", u"2"_s);
        click("Command1");
        // The teacher chart from before must not stay on show once a request brings no report.
        QVERIFY(!m_window->shownReport());
        QVERIFY(m_chart->model().isEmpty());
        QCOMPARE(chartActions(), QList<bool>({false, false, false}));
        QVERIFY(boxes.oddBoxes().isEmpty());
    }

    void savedCopiedAndPrinted()
    {
        // The chart window is not opened in this test: its model follows the reports while it is
        // hidden, and saving, copying and printing work from there.
        classReport();
        const QString path = m_dir->filePath(u"диаграмма.png"_s);
        QVERIFY(m_chart->saveTo(path));
        // Read back from the disk: had the file no valid picture, the image would be null and its
        // size would differ from that of picture().
        const QImage saved(path);
        QCOMPARE(saved.size(), m_chart->picture().size());
        QVERIFY(saved.width() >= kPictureSize.width());
        QCOMPARE(QFileInfo(m_chart->suggestedSavePath()).fileName(),
                 u"2010-2011 7 класс Алгебра 1 четверть диаграмма.png"_s);

        m_chart->copy();
        QCOMPARE(QGuiApplication::clipboard()->image().size(), saved.size());

        // The chart alone on a page: its texts are real Cyrillic text.
        const QString pdf = m_dir->filePath(u"chart.pdf"_s);
        {
            // The block destroys the writer, and so lets go of the file, before pdfText() reads
            // it.
            QPdfWriter writer(pdf);
            printChart(m_chart->model(), writer);
        }
        // The skip comes after saving, copying and printing, so those steps still run where the
        // tool is missing; only the reading of PDF text, and the report's PDF below, are left out.
        if (!toolRuns(u"pdftotext"_s))
            QSKIP("pdftotext (poppler-utils) missing, or under Wine: its output never reaches the test");
        const QString text = pdfText(pdf);
        for (const QString &piece :
             {u"Данные по классу: 7 класс, Алгебра, 1 четверть"_s, u"Ученик 9"_s, u"н/а"_s, u"4.75"_s,
              u"по классу: 3.13"_s, u"5(+) отл."_s, u"пропуски"_s, u"оценок: 24, пропусков: 14"_s})
            QVERIFY2(text.contains(piece), qPrintable(piece + u" not in: "_s + text));

        // The report's PDF carries the chart under the table, drawn as text and lines.
        const QString report = m_dir->filePath(u"report.pdf"_s);
        QVERIFY(m_window->saveReportTo(report));
        const QString reportText = pdfText(report);
        for (const QString &piece : {u"Данные по классу: 7 класс, Алгебра, 1 четверть"_s,
                                     u"оценок: 24, пропусков: 14"_s, u"5(+) отл."_s, u"5(-) отл."_s})
            QVERIFY2(reportText.contains(piece), qPrintable(piece + u" not in: "_s + reportText));
    }

    void teacherChartPrinted()
    {
        setText("Combo6", u"Общий"_s);
        click("Command3");
        const QString pdf = m_dir->filePath(u"teacher.pdf"_s);
        {
            QPdfWriter writer(pdf);
            printChart(m_chart->model(), writer);
        }
        if (!toolRuns(u"pdftotext"_s))
            QSKIP("pdftotext (poppler-utils) missing, or under Wine: its output never reaches the test");
        const QString text = pdfText(pdf);
        for (const QString &piece :
             {u"Данные по учителю: Петрова, Алгебра"_s, u"2011-2012"_s, u"83.3 %"_s, u"Процент качества знаний"_s})
            QVERIFY2(text.contains(piece), qPrintable(piece + u" not in: "_s + text));
    }

    // A folder that cannot be written: a warning naming the file, nothing saved.
    void saveFailure()
    {
        classReport();
        Tmpfs disk(m_dir->filePath(u"ro"_s), 256);
        if (!disk.mounted())
            QSKIP("mount is not available");
        // A read-only mount refuses new files even to root, whom permission bits on a folder would
        // not stop. It has to be mounted writable first and switched afterwards.
        QVERIFY(disk.remountReadOnly());
        // Has to exist before saveTo(), which reports the failure in a message box.
        MessageBoxCatcher boxes;
        const QString path = disk.filePath(u"диаграмма.png"_s);
        QVERIFY(!m_chart->saveTo(path));
        const QStringList seen = boxes.take();
        QCOMPARE(seen.size(), 1);
        // Only the start is compared, so the message may go on after the path.
        QVERIFY(seen.first().startsWith(u"Не удалось записать файл\n"_s + QDir::toNativeSeparators(path)));
        QVERIFY(!QFileInfo::exists(path));
    }

private:
    // Fills in the choices and only then presses Command1, which makes the report from them. The
    // check at the end marks the test as failed but returns from here alone; the calling test goes
    // on to its next line.
    void classReport()
    {
        pickClass(u"7"_s);
        setText("Combo3", u"2"_s);
        setText("Combo8", u"Петрова"_s);
        setText("Combo7", u"Алгебра"_s);
        click("Command1");
        QVERIFY(m_window->shownReport());
    }
    void grabChart(const QString &name)
    {
        // Lets waiting layout and paint events run first, so that the picture shows the present
        // model.
        QCoreApplication::processEvents();
        m_chart->grab().save(QDir::current().filePath(name));
    }

    ChartWindow *m_chart = nullptr;
    QAction *m_show = nullptr;
};

QTEST_MAIN(TestChartWindow)
#include "test_chartwindow.moc"
