#pragma once

#include <QDate>
#include <QFont>
#include <QRect>
#include <QStringList>

class QColor;
class QComboBox;
class QWidget;

// Small builders the three windows share.
namespace common {

// The family a window asks for in place of the one it names. On Windows,
// "MS Sans Serif" is a bitmap face there: Qt draws it at its few pixel sizes
// only (and takes Arial for it above 18 px), so the windows ask for its
// TrueType successor "Microsoft Sans Serif". Elsewhere the name as given,
// which the stand-ins of setupApplication resolve.
QString uiFamily(const QString &family);

// A font of the given family (through uiFamily), size in points and weight.
// The letter spacing is set explicitly, so a control never inherits a
// parent's spacing.
QFont makeFont(const QString &family, qreal pointSize, bool bold = false);

// The folder a file dialog starts in: the user's Documents, else the home
// folder.
QString documentsFolder();

// The suite's interface font for windows laid out by Qt (the summary, the
// new year): "MS Sans Serif" as uiFamily names it, then faces that hold
// Cyrillic, so that no platform's dialog font (Wine's draws «И» wrongly)
// takes its place. Set on a window, its controls take it too.
QFont interfaceFont(qreal pointSize = 8.25);

// Fills the widget with the colour, whatever its kind draws with (window,
// button or edit background); the Fusion style shows it on buttons too.
void setBackground(QWidget *widget, const QColor &colour);

// An editable combo box whose typed text is the text read: no inline
// completion, and Enter adds nothing to the items.
QComboBox *makeEditableCombo(const QString &name, QWidget *parent, const QRect &place, const QStringList &items,
                             const QString &text, const QFont &font);

// Replaces the items of an editable combo box; the text shown stays, and
// no signal of the box tells of the change.
void replaceItems(QComboBox *combo, const QStringList &items);

// The text a year box starts with: the school year of `today` ("2026-2027"
// from 1 September 2026 to 31 August 2027), or the first of the first years
// for a day without one.
QString startYear(QDate today);

} // namespace common
