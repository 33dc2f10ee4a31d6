#include "common/appsetup.h"

#include "common/windowkit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>

namespace common {

namespace {

void addFontsFrom(const QString &directory, const QStringList &files)
{
    for (const QString &name : files) {
        const QString path = directory + QLatin1Char('/') + name;
        if (QFileInfo::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
}

// The words of Qt's file dialogs that its Russian catalogue lacks: the Type
// of a folder or a drive.
class FileTypeWords final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        if (qstrcmp(sourceText, "Folder") == 0 || qstrcmp(sourceText, "File Folder") == 0)
            return QStringLiteral("Папка");
        if (qstrcmp(sourceText, "Drive") == 0)
            return QStringLiteral("Диск");
        return {};
    }
};

// Qt's own texts (file and print dialogs, the menus of text boxes) in
// Russian whatever the user's locale, as the suite's own texts are: from a
// translations folder beside the programs (a Windows folder carries one),
// else from Qt's (Debian's qt6-translations-l10n).
void loadQtTranslation(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    const QStringList folders = {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString &folder : folders) {
        if (translator->load(QStringLiteral("qtbase_ru"), folder)) {
            app.installTranslator(translator);
            break;
        }
    }
    if (translator->isEmpty())
        delete translator;
    app.installTranslator(new FileTypeWords(&app));
}

} // namespace

void setupApplication(QApplication &app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    loadQtTranslation(app);

    // Debian's fonts-wine ships a Tahoma-compatible face outside fontconfig's
    // folders; fonts-liberation and fonts-crosextra-caladea are found by name.
    const QStringList families = QFontDatabase::families();
    const QString wineFonts = QStringLiteral("/usr/share/wine/fonts");
    if (!families.contains(QStringLiteral("Tahoma")))
        addFontsFrom(wineFonts, {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")});

    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    // Where Windows' TrueType face is missing (Wine has none), the bitmap one
    // or the stand-ins of elsewhere (see uiFamily).
    QFont::insertSubstitutions(
        QStringLiteral("Microsoft Sans Serif"),
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(
        QStringLiteral("Georgia"),
        {QStringLiteral("Gelasio"), QStringLiteral("Caladea"), QStringLiteral("Liberation Serif")});

    QFont base(uiFamily(QStringLiteral("MS Sans Serif")));
    base.setPointSizeF(8.25);
    app.setFont(base);
}

} // namespace common
