#pragma once

#include <QString>
#include <QStringView>

namespace store {

// The text with every line break written as `lineBreak`, whatever form a
// widget, a paste or a file gave it: CR LF, a lone CR, a lone LF, or the
// Unicode line and paragraph separators. Each break counts once.
QString normalizeLineBreaks(QStringView text, QStringView lineBreak = u"\r\n");

} // namespace store
