/*
 * Prints the contact text in the window's own font as a stack of shifted copies.
 */
#include "common/signatureline.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace common {

QString signatureText()
{
    return QStringLiteral("monitoring@school.example");
}

void paintSignatureLine(QPainter &painter, const QWidget &window)
{
    painter.setFont(window.font());
    const int ascent = QFontMetrics(window.font()).ascent();
    painter.setPen(QColor(64, 64, 64));
    for (int i = 0; i <= 5; ++i) {
        // The pen changes on the last pass, i = 5, so the white copy covers the grey ones.
        if (i == 5)
            painter.setPen(QColor(255, 255, 255));
        painter.drawText(600 + i, 1 + i + ascent, signatureText());
    }
}

} // namespace common
