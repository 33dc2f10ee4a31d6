#include "common/suitewindow.h"

#include "common/signatureline.h"

#include <QPainter>
#include <QTimer>

namespace common {

SuiteWindow::SuiteWindow(QSize outerSize, QWidget *parent)
    : QWidget(parent)
    , m_outerSize(outerSize)
{
    setFixedSize(outerSize);
}

void SuiteWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSignatureLine(painter, *this);
}

void SuiteWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    firstShown();
    // The frame is known only once the platform has shown the window.
    QTimer::singleShot(0, this, [this] {
        const QSize frame = frameGeometry().size() - size();
        if (frame.width() > 0 || frame.height() > 0)
            setFixedSize(m_outerSize - frame);
    });
}

} // namespace common
