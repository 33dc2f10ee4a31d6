#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QKeySequence;
class QMimeData;
class QPrinter;
class QWidget;

namespace monitor {

// What a window copies, saves and prints.
struct ExportSource
{
    QString saveDialogName;   // objectName of the save dialog
    QString saveTitle;        // its title
    QStringList saveFilters;  // "Таблица CSV (*.csv)", …; the first one's suffix is suggested
    QString printPreviewName; // objectName of the print preview
    QString fallbackName;     // the file name without suffix while there is no base name
    // Nothing to copy, save or print without it.
    std::function<bool()> available;
    // The file name without suffix, made of what is shown.
    std::function<QString()> baseName;
    std::function<QMimeData *()> mimeData;
    // Writes to the path; the error names the file.
    std::function<std::optional<QString>(const QString &path)> save;
    std::function<void(QPrinter *printer)> print;
};

// The copy, save and print commands of a window: their actions, the
// standard dialogs and the folder the save dialog starts in.
class ExportCommands final : public QObject
{
    Q_OBJECT
public:
    ExportCommands(QWidget *window, ExportSource source);

    // An action of the window (its shortcut reaches the whole window),
    // enabled while there is something to export.
    QAction *addAction(const QString &name, const QString &text, const QKeySequence &key,
                       const std::function<void()> &command);
    QList<QAction *> actions() const { return m_actions; }
    // After what is shown changed.
    void updateEnabled();

    void copy();
    // Asks for a file in the save dialog, then saves there.
    void saveAs();
    bool saveTo(const QString &path);
    void print();
    // Where the save dialog starts: the last folder used and the base name
    // with the first filter's suffix.
    QString suggestedSavePath() const;

private:
    bool available() const;

    QWidget *m_window;
    ExportSource m_source;
    QList<QAction *> m_actions;
    QString m_saveFolder;
};

} // namespace monitor
