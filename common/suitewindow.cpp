#include "common/suitewindow.h"

#include "common/signatureline.h"

#include <QPainter>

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
    fitOuterSize();
}

// A window manager that reparents the window reports its frame only after
// the first show; the window learns it through the move into the frame.
void SuiteWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    fitOuterSize();
}

void SuiteWindow::fitOuterSize()
{
    if (!isWindow())
        return;
    const QSize frame = frameGeometry().size() - size();
    const QSize inner = (m_outerSize - frame).expandedTo(QSize(0, 0));
    if (inner != size())
        setFixedSize(inner);
}

} // namespace common
