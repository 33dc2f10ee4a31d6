#pragma once

#include <QList>
#include <QString>

class QAbstractItemView;
class QWidget;

// What a screen reader learns of the windows' controls: names, descriptions
// and the order Tab goes through them. None of it changes what is shown.
namespace common {

// Names a control by its caption, runs of spaces folded, and says what it
// is for and what it takes.
void setAccessibleCaption(QWidget *widget, const QString &caption, const QString &description = {});

// Tab goes from each widget to the next; Shift+Tab back.
void setTabChain(const QList<QWidget *> &widgets);

// The current item of a list counts as focused only while the list has the
// focus: it is set to the selected item when the focus comes and cleared
// when it goes. The selection is never touched.
void keepCurrentWithFocus(QAbstractItemView *view);

// A combo box is named by the name it is given instead of by its text,
// which it reports as its value. Installed once for the whole program.
void installComboAccessibility();

} // namespace common
