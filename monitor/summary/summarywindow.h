#pragma once

#include "monitor/report_out/shownreport.h"
#include "monitor/summary/summary.h"
#include "monitor/summary/summarytables.h"
#include "store/recordstore.h"

#include <QDate>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QTabWidget;
class QTableWidget;

namespace monitor {
class ExportCommands;
}

namespace monitor::summary {

// A year and period counted, to be offered again.
struct SummaryPicks
{
    QString year;
    int period = 0; // 0: none
};

// "Итоги четверти": the school's summary of a year and period in six
// tables, each copied, saved and printed as a report.
class SummaryWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit SummaryWindow(std::shared_ptr<const store::RecordStore> store, QWidget *parent = nullptr);

    // Reads the files and offers their years; then counts. A window not yet
    // shown offers `kept` when its year has sheets, else the latest year and
    // its latest period with sheets.
    void open(const SummaryPicks &kept = {});
    // Counts the year and period picked, from the files as they are now.
    void recount();

    const std::optional<Summary> &summary() const { return m_summary; }
    // The table of the tab shown.
    std::optional<ShownReport> shownTable() const;

    void openPlan();

Q_SIGNALS:
    // Each count's year and period, for the next window to offer.
    void picked(const QString &year, int period);

private:
    void countWith(const store::BookRead<store::GradeBook> &book);
    void showTables();
    void fillTable(QTableWidget *table, const ShownReport &shown);
    Tab currentTab() const;
    int sheetClass() const;

    std::shared_ptr<const store::RecordStore> m_store;
    QComboBox *m_year = nullptr;
    QComboBox *m_period = nullptr;
    QComboBox *m_sheetClass = nullptr;
    QTabWidget *m_tabs = nullptr;
    std::array<QTableWidget *, kTabCount> m_tables{};
    QLabel *m_note = nullptr;
    ExportCommands *m_export = nullptr;
    std::optional<Summary> m_summary;
    QDate m_date;
};

// The period of the school year a date falls in, as the summary offers it
// first for a year without sheets: September and October 1, November and
// December 2, January to March 3, April to August 4.
int periodOfDate(QDate date);

} // namespace monitor::summary
