#include "monitor/chart/chartwidget.h"

#include "monitor/chart/chartpainter.h"

#include <QPainter>

namespace monitor::chart {

ChartWidget::ChartWidget(QWidget *parent)
    : QWidget(parent)
    , m_model(emptyChartModel())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ChartWidget::setModel(ChartModel model)
{
    if (model == m_model)
        return;
    m_model = std::move(model);
    update();
}

QSize ChartWidget::sizeHint() const
{
    return {1040, 600};
}

QSize ChartWidget::minimumSizeHint() const
{
    return {640, 400};
}

void ChartWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintChart(painter, rect(), m_model);
}

} // namespace monitor::chart
