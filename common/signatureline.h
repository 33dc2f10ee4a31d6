#pragma once

#include <QString>

class QPainter;
class QWidget;

namespace common {

// The contact text drawn at the top of every window.
QString signatureText();

// Five dark-grey copies at (600 + i, 1 + i), i = 0..4, then a white one at
// 605,6: white text with a dark shadow. Positions are the top-left corner of
// the text, so the baseline lies one ascent lower. Called from the window's
// paintEvent, so the line is redrawn whenever the window is uncovered.
void paintSignatureLine(QPainter &painter, const QWidget &window);

} // namespace common
