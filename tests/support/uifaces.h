#pragma once

#include <QString>

// The sans-serif family the windows ask for: Windows' TrueType face there,
// the name the windows give elsewhere.
#ifdef Q_OS_WIN
inline const QString kSansSerifFamily = QStringLiteral("Microsoft Sans Serif");
#else
inline const QString kSansSerifFamily = QStringLiteral("MS Sans Serif");
#endif

#include <QApplication>
#include <QFont>
#include <QScopeGuard>
#include <QWidget>

// The families of a window's controls made while the platform gives its own
// font to each kind of control, as Windows does; `make` builds the window.
template <typename Make>
QStringList controlFamilies(Make make)
{
    const QFont platform(QStringLiteral("Courier New"));
    const QFont before = QApplication::font();
    for (const char *kind : {"QLabel", "QPushButton", "QCheckBox", "QComboBox", "QAbstractItemView", "QHeaderView",
                             "QTabBar", "QToolButton", "QGroupBox"})
        QApplication::setFont(platform, kind);
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    const auto window = make();
    QStringList families;
    for (const QWidget *control : window->template findChildren<QWidget *>()) {
        // Popups (a tool bar's menu) are windows of their own.
        if (!control->isWindow() && !families.contains(control->font().family()))
            families.append(control->font().family());
    }
    return families;
}
