#include "common/appsetup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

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

} // namespace

void setupApplication(QApplication &app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // Debian's fonts-wine ships a Tahoma-compatible face outside fontconfig's
    // folders; fonts-liberation and fonts-crosextra-caladea are found by name.
    const QStringList families = QFontDatabase::families();
    const QString wineFonts = QStringLiteral("/usr/share/wine/fonts");
    if (!families.contains(QStringLiteral("Tahoma")))
        addFontsFrom(wineFonts, {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")});

    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(
        QStringLiteral("Georgia"),
        {QStringLiteral("Gelasio"), QStringLiteral("Caladea"), QStringLiteral("Liberation Serif")});

    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPointSizeF(8.25);
    app.setFont(base);
}

} // namespace common
