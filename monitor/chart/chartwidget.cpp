/*
 * Shows one chart model and keeps its accessible texts in step with it. setModel stores the model,
 * renews the name and description and schedules a repaint, and paintEvent draws whatever model is
 * stored.
 */
#include "monitor/chart/chartwidget.h"

#include "monitor/chart/chartpainter.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace monitor::chart {

namespace {

// A screen reader meets the chart as a chart, with its name and description.
QAccessibleInterface *chartFactory(const QString &key, QObject *object)
{
    // Qt passes class names as keys; a null answer leaves other classes to other factories.
    if (key == u"monitor::chart::ChartWidget")
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Chart);
    return nullptr;
}

} // namespace

ChartWidget::ChartWidget(QWidget *parent)
    : QWidget(parent)
    , m_model(emptyChartModel())
{
    // A static local, so that further chart widgets do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&chartFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Qt skips erasing the background, so paintChart has to fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Tab reaches the chart, so that a screen reader reads what it shows.
    setFocusPolicy(Qt::StrongFocus);
    describe();
}

void ChartWidget::setModel(ChartModel model)
{
    // An equal model causes neither a repaint nor new accessible texts.
    if (model == m_model)
        return;
    m_model = std::move(model);
    describe();
    update();
}

void ChartWidget::describe()
{
    setAccessibleName(m_model.title);
    setAccessibleDescription(chartDescription(m_model));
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
    QStylePainter painter(this);
    paintChart(painter, rect(), m_model);
    // Drawn after the chart, whose white fill would otherwise cover it.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace monitor::chart
