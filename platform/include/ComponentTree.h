#pragma once

// The ownership tree of the user interface, as translation keys such as
// "main.toolbutton1.caption" address it: the application object owns the
// windows under their form names (objectName); a window owns every named
// component of its form flat, whatever the widget nesting; a component has
// properties reachable by name and kind. Names compare without regard to the
// case of A to Z only; other characters must match exactly.
//
// Use it on the user-interface thread only.

#include <QByteArray>
#include <QString>

#include <optional>

class QObject;

namespace platform {

class ComponentTree {
public:
    // Windows in creation order; a destroyed window leaves the tree by itself.
    static void addWindow(QObject *window);
    static void removeWindow(QObject *window);
    // The first window of that name, or nullptr.
    static QObject *window(const QString &name);

    // The first component of that name owned by `owner`, or nullptr. The
    // application object owns the windows. A window owns its named QObject
    // descendants in depth-first creation order: tool buttons inside a tool
    // bar, actions inside a menu inside a menu, non-visual components. A
    // nested dialog counts as one component (its own parts are not the
    // window's), and the other windows of the tree are never reached through
    // a window. Other components own nothing.
    static QObject *component(QObject *owner, const QString &name);

    enum class PropertyKind { Text, Integer, Lines, Other };
    struct Property {
        QObject *object = nullptr;
        QByteArray name;  // as the object spells it, for QObject::property/setProperty
        PropertyKind kind = PropertyKind::Other;
    };
    // A property of the component by name, own or inherited: its Q_PROPERTYs
    // first, then "caption" as the window title of a window, the text of an
    // action, button or label, the title of a menu or group box.
    static std::optional<Property> property(QObject *component, const QString &name);

    // Walks dot-separated component names from the application object:
    // "main" is the main window, "main.toolbutton1" a component of it. Blanks
    // around the names are ignored. nullptr when a name is not found.
    static QObject *resolve(const QString &path);

    // A translation key split as the translation component applies it: every
    // segment but the last names a component from the application object down
    // (a key of one segment addresses the application object itself); the
    // last one, without its surrounding blanks, is the property name.
    struct Key {
        QObject *component = nullptr;
        QString propertyName;
    };
    static Key resolveKey(const QString &key);
};

}  // namespace platform
