#include "windowkit.h"

#include <QComboBox>
#include <QTimer>
#include <QWidget>

namespace common {

QFont makeFont(const QString &family, qreal pointSize, bool bold)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    return font;
}

QComboBox *makeEditableCombo(const QString &name, QWidget *parent, const QRect &place, const QStringList &items,
                             const QString &text, const QFont &font)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->setEditText(text);
    combo->setGeometry(place);
    combo->setFont(font);
    return combo;
}

void fitOuterSize(QWidget *window, QSize outerSize)
{
    // The frame is known only once the platform has shown the window.
    QTimer::singleShot(0, window, [window, outerSize] {
        const QSize frame = window->frameGeometry().size() - window->size();
        if (frame.width() > 0 || frame.height() > 0)
            window->setFixedSize(outerSize - frame);
    });
}

} // namespace common
