/*
 * Gives a drop-down list its own accessibility interface. The first list constructed installs a
 * factory; when Qt later asks for a list's interface, the factory returns one that reports label,
 * value, open state and popup actions straight from the widget. It stores no state of its own, so
 * nothing has to be kept in step.
 */
#include "LabelledList.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class LabelledListAccessible : public QAccessibleWidget {
public:
    explicit LabelledListAccessible(LabelledList *list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return list()->currentText();
        // A label of two lines ("Max", "BitRate") is read as one.
        return t == QAccessible::Name ? QAccessibleWidget::text(t).simplified() : QAccessibleWidget::text(t);
    }

    // The open list's items, as Qt's interface offers them.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        // The popup's view is the one child, at index 0; indexOfChild must agree with this.
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == list()->view() ? 0 : -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = list()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        // Both actions toggle the popup; other names, such as the focus action, go to the base
        // class.
        if (action != showMenuAction() && action != pressAction())
            return QAccessibleWidget::doAction(action);
        if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
    }

private:
    LabelledList *list() const { return static_cast<LabelledList *>(widget()); }
};

QAccessibleInterface *labelledListInterface(const QString &className, QObject *object)
{
    // Qt asks the factories by class name, so a null result lets it try elsewhere. The match is
    // also what makes the cast below valid.
    if (className != QLatin1String(LabelledList::staticMetaObject.className()))
        return nullptr;
    return new LabelledListAccessible(static_cast<LabelledList *>(object));
}

}  // namespace

LabelledList::LabelledList(QWidget *parent) : QComboBox(parent)
{
    // The static's initialiser runs once, however many lists are made; the comma expression just
    // gives it a value.
    static const bool installed = (QAccessible::installFactory(labelledListInterface), true);
    Q_UNUSED(installed);
}
