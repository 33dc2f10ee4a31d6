#pragma once

#include <QString>

// The sans-serif family the windows ask for: Windows' TrueType face there,
// the name the windows give elsewhere.
#ifdef Q_OS_WIN
inline const QString kSansSerifFamily = QStringLiteral("Microsoft Sans Serif");
#else
inline const QString kSansSerifFamily = QStringLiteral("MS Sans Serif");
#endif
