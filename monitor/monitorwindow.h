#pragma once

#include "common/suitewindow.h"
#include "monitor/grid/gridchange.h"
#include "monitor/report_out/exportcommands.h"
#include "monitor/report_out/reportdocument.h"
#include "monitor/report_out/shownreport.h"
#include "monitor/selection.h"
#include "store/recordstore.h"

#include <QDate>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace common {
class CaptionLabel;
}

namespace monitor {

class ResultTable;
namespace summary {
class SummaryWindow;
}

// Form1 of the monitoring program: the selection row, the eleven-column
// result grid and the two report buttons. Handlers read the controls, call
// the report logic and apply the GridChange it returns.
class MonitorWindow final : public common::SuiteWindow
{
    Q_OBJECT
public:
    // The year box offers the years of the data files and those of `today`.
    explicit MonitorWindow(std::shared_ptr<const store::RecordStore> store, QDate today = QDate::currentDate(),
                           QWidget *parent = nullptr);
    ~MonitorWindow() override;

    Selection selection() const;
    void applyChange(const GridChange &change);

    // The start-up handler: reads the grade book and fills the teacher and
    // subject lists of the year shown, and the year box with the years of
    // the files.
    void loadStartupLists();
    // Another year picked, or typed in full and left: the teacher and subject
    // lists of its sheets, the texts of both boxes kept. A grade book that
    // cannot be read leaves them as they are; the reports tell why.
    void pickYear();

    void runClassReport();
    void runTeacherReport();
    void checkClassPick();

    // The report the grid holds, from the end of a report until a handler
    // clears or changes the grid; nothing otherwise.
    const std::optional<MadeReport> &madeReport() const { return m_made; }
    // The same report as the table copied, saved and printed.
    const std::optional<ShownReport> &shownReport() const { return m_shown; }
    // Copy, save, print and the chart; enabled while a report is shown.
    QList<QAction *> reportActions() const;
    // A chart printed and saved with the report.
    void setReportChart(std::function<ReportChart(const MadeReport &)> chart) { m_reportChart = std::move(chart); }

    void copyReport();
    // Asks for a file in the save dialog, then saves there.
    void saveReportAs();
    bool saveReportTo(const QString &path);
    void printReport();
    // Where the save dialog starts: the last folder used and a name made of
    // the selection.
    QString suggestedSavePath() const;

Q_SIGNALS:
    void shownReportChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSelectionRow();
    void buildGrid();
    void buildBottomRow();
    // Names, descriptions and the Tab order, for the keyboard and screen readers.
    void describeControls();
    common::CaptionLabel *addCaptionLabel(const QString &name, QWidget *parent, const QRect &place,
                                          const QColor &background, const QString &family, qreal size,
                                          Qt::Alignment alignment, bool header);
    void clearClassSelection();
    // The book read, or nothing after a warning box that says why.
    template <typename Book>
    std::optional<Book> bookOrWarn(store::BookRead<Book> read);
    void updateGridScroll();
    // Scrolls the grid so that the table's row is in view.
    void scrollToRow(int row);
    void buildReportActions();
    void setUpChart();
    void showGridMenu(const QPoint &globalPos);
    void setShownReport(std::optional<MadeReport> report);
    template <typename Result>
    void applyReport(const Result &result, const Selection &madeFor);
    common::CaptionLabel *label(GridCell cell) const;
    ReportChart reportChart() const;

    void openSummary();

    std::shared_ptr<const store::RecordStore> m_store;
    QDate m_today;
    QString m_namesYear; // the year whose names the teacher and subject lists hold
    QPushButton *m_summaryButton = nullptr;
    QPointer<summary::SummaryWindow> m_summary; // gone once closed
    // The summary's year and period last counted, offered again by the next one.
    QString m_summaryYear;
    int m_summaryPeriod = 0;
    QGroupBox *m_frame1 = nullptr;
    QComboBox *m_year = nullptr;
    QComboBox *m_teacher = nullptr;
    QComboBox *m_subject = nullptr;
    QListWidget *m_class = nullptr;
    QComboBox *m_quarter = nullptr;
    QComboBox *m_hours = nullptr;
    QComboBox *m_level = nullptr;
    QComboBox *m_category = nullptr;
    QFrame *m_frame6 = nullptr;
    std::array<common::CaptionLabel *, kGridColumnCount> m_headers{};
    std::array<common::CaptionLabel *, kGridColumnCount> m_bodies{};
    QScrollBar *m_gridScroll = nullptr;
    QPlainTextEdit *m_verdicts = nullptr;
    ResultTable *m_table = nullptr;
    QPushButton *m_classButton = nullptr;
    QPushButton *m_teacherButton = nullptr;
    QPushButton *m_exit = nullptr;
    bool m_programSelects = false;
    std::optional<MadeReport> m_made;
    std::optional<ShownReport> m_shown;
    ExportCommands *m_export = nullptr;
    std::function<ReportChart(const MadeReport &)> m_reportChart;
};

} // namespace monitor
