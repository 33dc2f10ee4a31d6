#include "monitor/chart/chartwindow.h"

#include "common/accessibility.h"
#include "monitor/chart/chartpainter.h"
#include "monitor/chart/chartplacement.h"
#include "monitor/chart/chartwidget.h"
#include "monitor/report_out/exportcommands.h"
#include "store/datastore.h"

#include <QAction>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_WIN
#include <dwmapi.h>
#include <windows.h>
#endif

namespace monitor::chart {

ChartWindow::ChartWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(QStringLiteral("Диаграмма"));

    m_view = new ChartWidget(this);
    m_view->setObjectName(QStringLiteral("ChartView"));

    ExportSource source;
    source.saveDialogName = QStringLiteral("SaveChartDialog");
    source.saveTitle = QStringLiteral("Сохранить диаграмму");
    source.saveFilters = {QStringLiteral("Рисунок PNG (*.png)")};
    source.printPreviewName = QStringLiteral("PrintChartPreview");
    source.fallbackName = QStringLiteral("Диаграмма");
    source.available = [this] { return !model().isEmpty(); };
    source.baseName = [this] { return m_baseName; };
    source.mimeData = [this] {
        auto *data = new QMimeData;
        data->setImageData(picture());
        return data;
    };
    source.save = [this](const QString &path) -> std::optional<QString> {
        QSaveFile file(path);
        // The whole picture or nothing: a failed write keeps what the file held.
        if (file.open(QIODevice::WriteOnly) && picture().save(&file, "PNG") && file.commit())
            return std::nullopt;
        return store::StoreError{store::StoreError::Kind::WriteFailed, path, file.errorString()}.message();
    };
    source.print = [this](QPrinter *target) { printChart(model(), *target); };
    m_export = new ExportCommands(this, std::move(source));

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ChartToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(m_export->addAction(QStringLiteral("SaveChart"), QStringLiteral("Сохранить PNG..."),
                                       QKeySequence::Save, [this] { saveAs(); }));
    bar->addAction(m_export->addAction(QStringLiteral("CopyChart"), QStringLiteral("Копировать"), QKeySequence::Copy,
                                       [this] { copy(); }));
    bar->addAction(m_export->addAction(QStringLiteral("PrintChart"), QStringLiteral("Печать..."), QKeySequence::Print,
                                       [this] { print(); }));
    auto *close = new QAction(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseChart"));
    close->setShortcut(QKeySequence::Cancel);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    bar->addSeparator();
    bar->addAction(close);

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
    showReport(nullptr, QString());
}

void ChartWindow::showReport(const MadeReport *report, const QString &baseName)
{
    m_view->setModel(report ? chartModel(*report) : emptyChartModel());
    m_baseName = report ? baseName + QStringLiteral(" диаграмма") : QString();
    setWindowTitle(report ? QStringLiteral("Диаграмма: ") + model().title : QStringLiteral("Диаграмма"));
    m_export->updateEnabled();
}

const ChartModel &ChartWindow::model() const
{
    return m_view->model();
}

namespace {

// What Windows draws beyond the frame Qt reports. Qt 6.4 takes a frame's
// resize borders for the invisible ones of Windows 10 and leaves them out;
// where they are drawn (Wine) the window reaches beyond its frame by them.
QMargins undrawnByQt(const QWidget &window)
{
#ifdef Q_OS_WIN
    if (!window.testAttribute(Qt::WA_WState_Created))
        return {};
    // Without DWM (Wine has none) the whole window rectangle is drawn.
    const HWND handle = HWND(window.winId());
    RECT bounds;
    if (FAILED(DwmGetWindowAttribute(handle, DWMWA_EXTENDED_FRAME_BOUNDS, &bounds, sizeof bounds))
        && !GetWindowRect(handle, &bounds))
        return {};
    const qreal ratio = window.devicePixelRatioF();
    auto scaled = [ratio](long physical) { return int(std::lround(physical / ratio)); };
    const QRect drawn(QPoint(scaled(bounds.left), scaled(bounds.top)),
                      QPoint(scaled(bounds.right) - 1, scaled(bounds.bottom) - 1));
    const QRect frame = window.frameGeometry();
    return {std::max(0, frame.left() - drawn.left()), std::max(0, frame.top() - drawn.top()),
            std::max(0, drawn.right() - frame.right()), std::max(0, drawn.bottom() - frame.bottom())};
#else
    Q_UNUSED(window);
    return {};
#endif
}

// The frame as drawn around the window.
QMargins frameMargins(const QWidget &window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom())
        + undrawnByQt(window);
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
    const QRect placed =
        chartPlacement(main->frameGeometry().marginsAdded(undrawnByQt(*main)), main->screen()->availableGeometry(),
                       size().grownBy(frame), minimumSizeHint().grownBy(frame));
    resize(placed.size().shrunkBy(frame));
    // A window's position is that of its frame as Qt reports it.
    const QMargins undrawn = undrawnByQt(isVisible() ? *this : *main);
    move(placed.topLeft() + QPoint(undrawn.left(), undrawn.top()));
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
    return m_export->suggestedSavePath();
}

void ChartWindow::saveAs()
{
    m_export->saveAs();
}

bool ChartWindow::saveTo(const QString &path)
{
    return m_export->saveTo(path);
}

void ChartWindow::copy()
{
    m_export->copy();
}

void ChartWindow::print()
{
    m_export->print();
}

} // namespace monitor::chart
