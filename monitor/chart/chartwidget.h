#pragma once

#include "monitor/chart/chartseries.h"

#include <QWidget>

namespace monitor::chart {

// Shows a chart model, painted by paintChart over the whole widget.
class ChartWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit ChartWidget(QWidget *parent = nullptr);

    const ChartModel &model() const { return m_model; }
    void setModel(ChartModel model);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Its accessible name and description, from the model.
    void describe();

    ChartModel m_model;
};

} // namespace monitor::chart
