/*
 * Finds live Qt objects and their properties by dotted names such as MainForm.Button1.Caption,
 * without regard to ASCII case. Windows become reachable once they are added to one shared list; a
 * path starts at the application object, its first name picks a window from that list and the next
 * a part inside that window. A name that leads nowhere gives null, which the later steps pass on,
 * so one test of the final result is enough.
 */
#include "ComponentTree.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMetaProperty>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

char16_t foldAsciiLetter(char16_t c)
{
    // Only A to Z are folded, so letters outside ASCII have to match exactly, whatever the locale.
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool sameName(QStringView a, QStringView b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](QChar x, QChar y) { return foldAsciiLetter(x.unicode()) == foldAsciiLetter(y.unicode()); });
}

// Blanks in the sense of the form names: every control character and space.
QStringView trimBlanks(QStringView text)
{
    const auto isBlank = [](QChar c) { return c.unicode() <= u' '; };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

std::vector<QPointer<QObject>> &windows()
{
    // The pointers are guarded: an entry turns null when its window is destroyed, so readers of
    // the list must expect null entries.
    static std::vector<QPointer<QObject>> list;
    return list;
}

bool isTreeWindow(const QObject *object)
{
    const auto &list = windows();
    return std::find(list.begin(), list.end(), object) != list.end();
}

// Menus are popup windows, yet their items belong to the window that holds
// the menu; any other window nested in a window keeps its parts to itself.
bool ownsItsParts(const QObject *object)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return !widget || !widget->isWindow() || qobject_cast<const QMenu *>(widget);
}

QObject *findOwned(const QObject *parent, QStringView name)
{
    for (QObject *child : parent->children()) {
        // A registered window is skipped with all its parts, as it is reached by its own name from
        // the application.
        if (isTreeWindow(child))
            continue;
        if (sameName(child->objectName(), name))
            return child;
        // Depth first: a match deep inside an earlier child wins over a later sibling of the same
        // name.
        if (ownsItsParts(child)) {
            if (QObject *found = findOwned(child, name))
                return found;
        }
    }
    return nullptr;
}

ComponentTree::PropertyKind kindOf(const QMetaProperty &property)
{
    if (property.isEnumType())
        return ComponentTree::PropertyKind::Other;
    switch (property.metaType().id()) {
    case QMetaType::QString: return ComponentTree::PropertyKind::Text;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort: return ComponentTree::PropertyKind::Integer;
    case QMetaType::QStringList: return ComponentTree::PropertyKind::Lines;
    default: return ComponentTree::PropertyKind::Other;
    }
}

std::optional<ComponentTree::Property> describe(QObject *object, const QMetaProperty &property)
{
    return ComponentTree::Property{object, property.name(), kindOf(property)};
}

// The one place where the forms' "caption" meets Qt's property names.
struct CaptionAlias {
    const QMetaObject *type;
    const char *property;
};
const CaptionAlias captionAliases[] = {
    {&QMenu::staticMetaObject, "title"},          {&QAction::staticMetaObject, "text"},
    {&QAbstractButton::staticMetaObject, "text"}, {&QLabel::staticMetaObject, "text"},
    {&QGroupBox::staticMetaObject, "title"},
};

const char *captionProperty(const QObject *object)
{
    // The table goes first because a menu is a window too: it must give title, not windowTitle.
    for (const CaptionAlias &alias : captionAliases) {
        if (object->metaObject()->inherits(alias.type))
            return alias.property;
    }
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget && widget->isWindow() ? "windowTitle" : nullptr;
}

QObject *walk(QObject *from, const QList<QStringView> &names)
{
    QObject *current = from;
    for (QStringView name : names)
        current = ComponentTree::component(current, trimBlanks(name).toString());
    return current;
}

}  // namespace

void ComponentTree::addWindow(QObject *window)
{
    // Entries of destroyed windows are dropped here, so the list does not keep growing as windows
    // come and go.
    std::erase(windows(), nullptr);
    if (window && !isTreeWindow(window))
        windows().emplace_back(window);
}

void ComponentTree::removeWindow(QObject *window)
{
    std::erase(windows(), window);
}

QObject *ComponentTree::window(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    for (QObject *window : windows()) {
        if (window && sameName(window->objectName(), name))
            return window;
    }
    return nullptr;
}

QObject *ComponentTree::component(QObject *owner, const QString &name)
{
    if (!owner || name.isEmpty())
        return nullptr;
    if (owner == QCoreApplication::instance())
        return window(name);
    // findOwned() never returns a registered window, so a third name after window and part finds
    // nothing.
    return isTreeWindow(owner) ? findOwned(owner, name) : nullptr;
}

std::optional<ComponentTree::Property> ComponentTree::property(QObject *component, const QString &name)
{
    if (!component || name.isEmpty())
        return std::nullopt;
    const QMetaObject *type = component->metaObject();
    // Declared names are tried before the caption alias, so a component with a caption property of
    // its own keeps it.
    for (int i = 0; i < type->propertyCount(); ++i) {
        const QMetaProperty property = type->property(i);
        if (sameName(QString::fromLatin1(property.name()), name))
            return describe(component, property);
    }
    const char *caption = captionProperty(component);
    if (caption && sameName(u"caption", name))
        return describe(component, type->property(type->indexOfProperty(caption)));
    return std::nullopt;
}

QObject *ComponentTree::resolve(const QString &path)
{
    return walk(QCoreApplication::instance(), QStringView(path).split(u'.'));
}

ComponentTree::Key ComponentTree::resolveKey(const QString &key)
{
    QList<QStringView> segments = QStringView(key).split(u'.');
    // split() gives at least one item, so takeLast() always has one to take. A key without a dot,
    // such as Caption, leaves no segments, and walk() then returns the application object itself.
    const QStringView propertyName = segments.takeLast();
    return {walk(QCoreApplication::instance(), segments), trimBlanks(propertyName).toString()};
}

}  // namespace platform
