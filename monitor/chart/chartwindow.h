#pragma once

#include "monitor/chart/chartseries.h"
#include "monitor/report.h"

#include <QImage>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <optional>

namespace monitor {
class ExportCommands;
}

namespace monitor::chart {

class ChartWidget;

// The chart of the report shown in the monitoring window: a secondary
// window of Form1 that follows the grid, with saving as PNG, copying and
// printing of the chart.
class ChartWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit ChartWindow(QWidget *parent = nullptr);

    // The report now in the grid, and the base of its file names; nothing
    // empties the chart.
    void showReport(const MadeReport *report, const QString &baseName);
    const ChartModel &model() const;
    // Shows the window, in front; a hidden one first goes beside Form1.
    void open();

    // The chart as saved, copied and printed.
    QImage picture() const;
    // Asks for a file in the save dialog, then saves there.
    void saveAs();
    bool saveTo(const QString &path);
    void copy();
    void print();
    // Where the save dialog starts: the last folder used and a name made of the selection.
    QString suggestedSavePath() const;

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    // Beside the parent window, counting this window's frame as `frame`.
    void placeBesideParent(const QMargins &frame);

    ChartWidget *m_view = nullptr;
    ExportCommands *m_export = nullptr;
    QString m_baseName;
    // The frame the last placing counted, until the window's own is known.
    std::optional<QMargins> m_placedWithFrame;
};

} // namespace monitor::chart
