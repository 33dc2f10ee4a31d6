/*
 * Runs the copy, save and print commands of a window on content supplied by an ExportSource. Each
 * command asks the source whether there is something to export before it fetches data, and does
 * nothing otherwise. The actions cache that answer as their enabled state, so updateEnabled must
 * be called whenever it changes.
 */
#include "monitor/report_out/exportcommands.h"

#include "common/warningbox.h"
#include "monitor/report_out/reportdialogs.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

namespace monitor {

ExportCommands::ExportCommands(QWidget *window, ExportSource source)
    : QObject(window)
    , m_window(window)
    , m_source(std::move(source))
{}

QAction *ExportCommands::addAction(const QString &name, const QString &text, const QKeySequence &key,
                                   const std::function<void()> &command)
{
    auto *action = new QAction(text, m_window);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setEnabled(available());
    connect(action, &QAction::triggered, this, command);
    // A window shortcut works only once the action is attached to a widget.
    m_window->addAction(action);
    m_actions.append(action);
    return action;
}

void ExportCommands::updateEnabled()
{
    const bool enabled = available();
    for (QAction *action : std::as_const(m_actions))
        action->setEnabled(enabled);
}

bool ExportCommands::available() const
{
    // A source without an availability callback counts as having nothing to export.
    return m_source.available && m_source.available();
}

void ExportCommands::copy()
{
    if (available())
        QGuiApplication::clipboard()->setMimeData(m_source.mimeData());
}

QString ExportCommands::suggestedSavePath() const
{
    // With nothing to export, or an empty base name, the fallback name is used.
    const QString base = available() ? m_source.baseName() : QString();
    const QString suffix = saveFilterSuffix(m_source.saveFilters.value(0));
    return QDir(saveFolder(m_saveFolder))
        .filePath((base.isEmpty() ? m_source.fallbackName : base) + QLatin1Char('.') + suffix);
}

void ExportCommands::saveAs()
{
    if (!available())
        return;
    const QString path =
        askSavePath(m_window, m_source.saveDialogName, m_source.saveTitle, m_source.saveFilters, suggestedSavePath());
    // An empty path ends the command without saving.
    if (!path.isEmpty())
        saveTo(path);
}

bool ExportCommands::saveTo(const QString &path)
{
    if (!available())
        return false;
    // Set before the save is tried, so even a failed save moves the folder that the next
    // suggestion starts from.
    m_saveFolder = QFileInfo(path).absolutePath();
    if (const auto error = m_source.save(path)) {
        common::showWarning(m_window, *error);
        return false;
    }
    return true;
}

void ExportCommands::print()
{
    if (available())
        previewPrint(m_window, m_source.printPreviewName, m_source.baseName(), m_source.print);
}

} // namespace monitor
