#include "common/suitewindow.h"

#include "common/signatureline.h"
#include "common/warningbox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>

namespace common {

SuiteWindow::SuiteWindow(QSize outerSize, QWidget *parent)
    : QWidget(parent)
    , m_outerSize(outerSize)
{
    setFixedSize(outerSize);
}

QString SuiteWindow::closeQuestion(const QString &lost)
{
    return QStringLiteral("Выйти без записи? Введённые %1 будут потеряны.").arg(lost);
}

void SuiteWindow::exitProgram()
{
    if (close())
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// Выход and the window's close button alike; "Нет" keeps the window and
// everything in it.
void SuiteWindow::closeEvent(QCloseEvent *event)
{
    const QString lost = unrecordedWork();
    if (!lost.isEmpty() && !askYesNo(this, closeQuestion(lost))) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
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
