#include "monitor/chart/chartwindow.h"

#include "common/accessibility.h"
#include "common/warningbox.h"
#include "monitor/chart/chartpainter.h"
#include "monitor/chart/chartplacement.h"
#include "monitor/chart/chartwidget.h"
#include "monitor/report_out/reportdialogs.h"
#include "monitor/report_out/reporttext.h"
#include "store/datastore.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace monitor::chart {

ChartWindow::ChartWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(QStringLiteral("Диаграмма"));

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ChartToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(addChartAction(QStringLiteral("SaveChart"), QStringLiteral("Сохранить PNG..."), QKeySequence::Save,
                                  &ChartWindow::saveAs));
    bar->addAction(addChartAction(QStringLiteral("CopyChart"), QStringLiteral("Копировать"), QKeySequence::Copy,
                                  &ChartWindow::copy));
    bar->addAction(addChartAction(QStringLiteral("PrintChart"), QStringLiteral("Печать..."), QKeySequence::Print,
                                  &ChartWindow::print));
    auto *close = new QAction(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseChart"));
    close->setShortcut(QKeySequence::Cancel);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    bar->addSeparator();
    bar->addAction(close);

    m_view = new ChartWidget(this);
    m_view->setObjectName(QStringLiteral("ChartView"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);

    // The chart has the focus when the window opens, and Tab goes from it
    // through the toolbar's buttons.
    m_view->setFocus();
    QList<QWidget *> chain{m_view};
    for (QAction *action : bar->actions()) {
        if (QWidget *button = bar->widgetForAction(action); button && !action->isSeparator()) {
            button->setFocusPolicy(Qt::TabFocus);
            chain.append(button);
        }
    }
    common::setTabChain(chain);
    // Room to spare on a 1280 x 800 screen, frame and task bar included.
    resize(1100, 660);
    showReport(std::nullopt);
}

QAction *ChartWindow::addChartAction(const QString &name, const QString &text, const QKeySequence &key,
                                     void (ChartWindow::*slot)())
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
    m_actions.append(action);
    return action;
}

void ChartWindow::showReport(const std::optional<ShownReport> &report)
{
    m_view->setModel(report ? chartModel(*report) : emptyChartModel());
    m_baseName = report ? reportFileBaseName(*report) + QStringLiteral(" диаграмма") : QString();
    setWindowTitle(report ? QStringLiteral("Диаграмма: ") + model().title : QStringLiteral("Диаграмма"));
    for (QAction *action : std::as_const(m_actions))
        action->setEnabled(report.has_value());
}

const ChartModel &ChartWindow::model() const
{
    return m_view->model();
}

namespace {

QMargins frameMargins(const QWidget &window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

void ChartWindow::open()
{
    if (!isVisible()) {
        // Until this window has been shown its frame is unknown; the main
        // window's, drawn by the same window manager, stands in for it.
        const QMargins own = frameMargins(*this);
        placeBesideParent(own.isNull() && parentWidget() ? frameMargins(*parentWidget()) : own);
    }
    show();
    raise();
    activateWindow();
}

void ChartWindow::placeBesideParent(const QMargins &frame)
{
    const QWidget *main = parentWidget();
    if (!main || !main->isVisible())
        return;
    const QRect placed = chartPlacement(main->frameGeometry(), main->screen()->availableGeometry(),
                                        size().grownBy(frame), minimumSizeHint().grownBy(frame));
    resize(placed.size().shrunkBy(frame));
    // A window's position is that of its frame.
    move(placed.topLeft());
    m_placedWithFrame = frame;
}

// A window manager reports the frame once it has put the window into it.
void ChartWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    const QMargins frame = frameMargins(*this);
    if (!m_placedWithFrame || frame.isNull())
        return;
    const QMargins counted = *m_placedWithFrame;
    m_placedWithFrame.reset();
    if (frame != counted)
        placeBesideParent(frame);
}

QImage ChartWindow::picture() const
{
    return chartImage(model(), kPictureSize, kPictureScale);
}

QString ChartWindow::suggestedSavePath() const
{
    const QString name = m_baseName.isEmpty() ? QStringLiteral("Диаграмма") : m_baseName;
    return QDir(saveFolder(m_saveFolder)).filePath(name + QStringLiteral(".png"));
}

void ChartWindow::saveAs()
{
    if (model().isEmpty())
        return;
    const QString path = askSavePath(this, QStringLiteral("SaveChartDialog"), QStringLiteral("Сохранить диаграмму"),
                                     {QStringLiteral("Рисунок PNG (*.png)")}, suggestedSavePath());
    if (!path.isEmpty())
        saveTo(path);
}

bool ChartWindow::saveTo(const QString &path)
{
    if (model().isEmpty())
        return false;
    m_saveFolder = QFileInfo(path).absolutePath();
    QSaveFile file(path);
    // The whole picture or nothing: a failed write keeps what the file held.
    const bool saved = file.open(QIODevice::WriteOnly) && picture().save(&file, "PNG") && file.commit();
    if (!saved) {
        common::showWarning(
            this, store::StoreError{store::StoreError::Kind::WriteFailed, path, file.errorString()}.message());
    }
    return saved;
}

void ChartWindow::copy()
{
    if (model().isEmpty())
        return;
    QGuiApplication::clipboard()->setImage(picture());
}

void ChartWindow::print()
{
    if (model().isEmpty())
        return;
    const ChartModel shown = model();
    previewPrint(this, QStringLiteral("PrintChartPreview"), m_baseName,
                 [&shown](QPrinter *target) { printChart(shown, *target); });
}

} // namespace monitor::chart
