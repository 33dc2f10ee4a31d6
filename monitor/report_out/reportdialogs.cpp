/*
 * Runs the modal dialogs for saving and printing. The save path starts from a suggested file,
 * which is split into folder and name, and the suffix found in the chosen filter drives both the
 * default suffix and the renaming. Nothing is written here: the caller gets a path or an empty
 * string. For printing, the caller's paint function is connected to a preview over a printer that
 * already has its page layout.
 */
#include "monitor/report_out/reportdialogs.h"

#include "common/windowkit.h"
#include "monitor/report_out/reportdocument.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>

namespace monitor {

QString saveFilterSuffix(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.(\\w+)\\)"));
    // A filter without a single "(*.suffix)" pattern, such as "(*.csv *.txt)", does not match, and
    // captured(1) is then an empty string.
    return pattern.match(filter).captured(1);
}

QString saveFolder(const QString &lastUsed)
{
    if (!lastUsed.isEmpty())
        return lastUsed;
    return common::documentsFolder();
}

QString askSavePath(QWidget *parent, const QString &objectName, const QString &title, const QStringList &filters,
                    const QString &suggested)
{
    QFileDialog dialog(parent, title);
    dialog.setObjectName(objectName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // value(0) gives an empty string for an empty filter list, where at(0) would be out of range.
    dialog.setDefaultSuffix(saveFilterSuffix(filters.value(0)));
    const QFileInfo offered(suggested);
    dialog.setDirectory(QDir::toNativeSeparators(offered.absolutePath()));
    dialog.selectFile(offered.fileName());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        const QString suffix = saveFilterSuffix(filter);
        dialog.setDefaultSuffix(suffix);
        // Qt hands a platform's own dialog the whole path, with "/", which
        // Windows refuses as a name: only Qt's dialog is given the new name.
        if (!dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            return;
        const QStringList files = dialog.selectedFiles();
        // A folder or a multiple selection is left alone. Only the last suffix is exchanged:
        // "a.b.csv" becomes "a.b.pdf" when the suffix is "pdf".
        if (files.size() == 1 && !QFileInfo(files.first()).isDir())
            dialog.selectFile(QFileInfo(files.first()).completeBaseName() + u'.' + suffix);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void previewPrint(QWidget *parent, const QString &objectName, const QString &docName,
                  const std::function<void(QPrinter *)> &paint)
{
    // Declared before the preview, which keeps a pointer to it, so the printer is destroyed after
    // the dialog.
    QPrinter printer(QPrinter::HighResolution);
    setReportPageLayout(printer);
    printer.setDocName(docName);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(objectName);
    preview.setWindowTitle(QStringLiteral("Предварительный просмотр"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, paint);
    preview.exec();
}

} // namespace monitor
