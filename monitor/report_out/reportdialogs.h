#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

// The standard dialogs the report and its chart are saved and printed with.
namespace monitor {

// Where a save dialog starts: the folder used last, else Documents, else home.
QString saveFolder(const QString &lastUsed);

// "csv" of "Таблица CSV (*.csv)".
QString saveFilterSuffix(const QString &filter);

// The save dialog over `suggested`, with filters like "Таблица CSV (*.csv)";
// picking a filter gives the name its suffix. Empty when cancelled.
QString askSavePath(QWidget *parent, const QString &objectName, const QString &title, const QStringList &filters,
                    const QString &suggested);

// The print dialog with a preview, the printer laid out as A4 landscape;
// `paint` draws on the printer whenever the preview or the print needs it.
void previewPrint(QWidget *parent, const QString &objectName, const QString &docName,
                  const std::function<void(QPrinter *)> &paint);

} // namespace monitor
