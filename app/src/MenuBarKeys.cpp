#include "MenuBarKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

// The bar is the parent and deletes the filter with itself. The application object must already
// exist.
MenuBarKeys::MenuBarKeys(QMenuBar &bar) : QObject(&bar), bar_(bar)
{
    // Key events go to the focus widget, whichever it is.
    QCoreApplication::instance()->installEventFilter(this);
}

// The type test must precede the cast, as an application filter also sees objects that are no
// widgets. A dialog is its own window(), so its keys fail the comparison.
bool MenuBarKeys::forWindow(QObject *watched) const
{
    return watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == bar_.window();
}

bool MenuBarKeys::barIdle() const
{
    return bar_.isVisible() && !bar_.activeAction() && !QApplication::activePopupWidget();
}

bool MenuBarKeys::openFirstMenu()
{
    const QList<QAction *> menus = bar_.actions();
    if (menus.isEmpty())
        return false;
    bar_.setActiveAction(menus.first());
    return true;
}

bool MenuBarKeys::eventFilter(QObject *watched, QEvent *event)
{
    // A key from the window system reaches the window's QWindow before the
    // focus widget; the widget's delivery is the one that counts, so the
    // first must not use up the lone Alt.
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The style's own Alt handling starts here; it would only highlight.
        const auto *key = static_cast<QKeyEvent *>(event);
        return key->key() == Qt::Key_Alt && forWindow(watched) && barIdle();
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Alt) {
            // Some platforms report Alt's own press with the Alt modifier, some without.
            altAlone_ = altAlone_ || (!key->isAutoRepeat() && (key->modifiers() & ~Qt::AltModifier) == 0);
            return false;
        }
        altAlone_ = false;
        return key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier && forWindow(watched) && barIdle()
               && openFirstMenu();
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Alt || !altAlone_)
            return false;
        altAlone_ = false;
        return forWindow(watched) && barIdle() && openFirstMenu();
    }
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate: altAlone_ = false; return false;
    default: return false;
    }
}
