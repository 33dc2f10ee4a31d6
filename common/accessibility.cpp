/*
 * Adjusts what Qt reports to assistive tools and how the keyboard moves between controls. A
 * factory installed once makes Qt wrap combo boxes in an interface that reads its answers from the
 * live widget and keeps no copy of them. For item views, an event filter ties the current index to
 * the focus and leaves the selection alone. The remaining functions set names, descriptions and
 * tab order directly on the widgets.
 */
#include "common/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>

namespace common {

namespace {

// Qt's own combo box interface gives its text as its name on Linux, where a
// label relation is expected to name it; the suite's captions are no labels
// of their own (one frame title stands over a whole row of boxes).
class ComboAccessible final : public QAccessibleWidget
{
public:
    explicit ComboAccessible(QComboBox *combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {}

    QString text(QAccessible::Text t) const override
    {
        // The text is reported as the value in any case, and as the name only when no accessible
        // name was set, so an unnamed box is not silent.
        if (t == QAccessible::Value || (t == QAccessible::Name && combo()->accessibleName().isEmpty()))
            return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = combo()->view()->isVisible();
        state.editable = combo()->isEditable();
        return state;
    }

    // The drop-down list, then the text field of an editable box.
    int childCount() const override { return combo()->isEditable() ? 2 : 1; }
    // The numbering must agree with indexOfChild and childCount: 0 is the list, 1 the text field,
    // which exists only while the box is editable.
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child->object() == combo()->view())
            return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    // Show menu and press both toggle the list, so either one also closes it when it is open.
    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }

private:
    // The cast holds because the constructor takes nothing but a QComboBox.
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
};

// Qt asks with the class name and then with those of the base classes, so subclasses of QComboBox
// arrive here too. A null answer lets Qt go on to its other interfaces.
QAccessibleInterface *comboFactory(const QString &key, QObject *object)
{
    if (key == u"QComboBox" && object->isWidgetType())
        return new ComboAccessible(static_cast<QComboBox *>(object));
    return nullptr;
}

class CurrentWithFocus final : public QObject
{
public:
    // The view is the parent, so the filter is deleted with it and m_view stays valid for the
    // filter's life.
    explicit CurrentWithFocus(QAbstractItemView *view)
        : QObject(view)
        , m_view(view)
    {
        view->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // Asked for at each event rather than stored, since setModel gives the view a new
        // selection model.
        QItemSelectionModel *selection = m_view->selectionModel();
        if (event->type() == QEvent::FocusIn) {
            const QModelIndexList selected = selection->selectedIndexes();
            if (selected.isEmpty())
                return false;
            // A click gives the focus before it picks: scrolling to the old
            // pick then would put it under the pointer.
            const bool byClick = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
            const bool scrolls = m_view->hasAutoScroll();
            m_view->setAutoScroll(scrolls && !byClick);
            // NoUpdate moves the current index without changing what is selected. Auto scroll is
            // put back right after, whatever it was before.
            selection->setCurrentIndex(selected.first(), QItemSelectionModel::NoUpdate);
            m_view->setAutoScroll(scrolls);
        } else if (event->type() == QEvent::FocusOut) {
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
        // False lets the view handle the event as usual.
        return false;
    }

private:
    QAbstractItemView *m_view;
};

} // namespace

void setAccessibleCaption(QWidget *widget, const QString &caption, const QString &description)
{
    widget->setAccessibleName(caption.simplified());
    widget->setAccessibleDescription(description);
}

void setTabChain(const QList<QWidget *> &widgets)
{
    // Widgets A, B, C give the pairs A-B and B-C; a list of none or one sets nothing.
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

void keepCurrentWithFocus(QAbstractItemView *view)
{
    new CurrentWithFocus(view);
}

void installComboAccessibility()
{
    // The static runs its initialiser once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&comboFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace common
