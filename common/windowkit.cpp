/*
 * Small helpers for building windows: fonts, background colours, editable combo boxes, the
 * documents folder and the starting school year. They keep no state of their own. Both font
 * functions pass the family through uiFamily, so its replacement on Windows reaches them all.
 */
#include "common/windowkit.h"

#include "common/accessibility.h"
#include "store/schoolyears.h"

#include <QComboBox>
#include <QDir>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QWidget>

namespace common {

QString uiFamily(const QString &family)
{
#ifdef Q_OS_WIN
    if (family.compare(u"MS Sans Serif", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Microsoft Sans Serif");
#endif
    return family;
}

QFont makeFont(const QString &family, qreal pointSize, bool bold)
{
    QFont font(uiFamily(family));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    return font;
}

QFont interfaceFont(qreal pointSize)
{
    QFont font = makeFont(QStringLiteral("MS Sans Serif"), pointSize);
    // Tried in this order; the list replaces the single family makeFont set.
    font.setFamilies({uiFamily(QStringLiteral("MS Sans Serif")), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    return font;
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
    // Without this a child widget would not paint its Window colour.
    widget->setAutoFillBackground(true);
}

QComboBox *makeEditableCombo(const QString &name, QWidget *parent, const QRect &place, const QStringList &items,
                             const QString &text, const QFont &font)
{
    installComboAccessibility();
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Typed text is neither completed here nor, with NoInsert, added to the list on Enter.
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    // Has to follow addItems, which selects the first item and so changes the text.
    combo->setEditText(text);
    combo->setGeometry(place);
    combo->setFont(font);
    return combo;
}

void replaceItems(QComboBox *combo, const QStringList &items)
{
    // The text stays, so nothing that follows its edits hears of it.
    const QSignalBlocker quiet(combo);
    // clear() empties the edit line too.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    combo->setEditText(text);
}

QString startYear(QDate today)
{
    const QString year = store::schoolYearOf(today);
    // Falls back on the first known year when the date gives none; firstYears() must not be empty.
    return year.isEmpty() ? store::firstYears().constFirst() : year;
}

} // namespace common
