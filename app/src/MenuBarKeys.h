#pragma once

// F10, and Alt pressed and released alone, open the first menu of the
// window's menu bar, as on Windows; the arrow keys then move through the
// menus and Esc leaves. Whether Qt itself answers a lone Alt depends on the
// style, so this filter takes Alt from Qt's menu bar in every style. Only
// keys for the window itself count (not for its dialogs or open menus), and
// only while its menu bar is not in use. Keys are counted where they reach a
// widget: on X11 each one passes the window's QWindow first.

#include <QObject>

class QMenuBar;

class MenuBarKeys : public QObject {
    Q_OBJECT

public:
    // Watches the application's key events for the bar's window.
    explicit MenuBarKeys(QMenuBar &bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool forWindow(QObject *watched) const;
    bool barIdle() const;
    bool openFirstMenu();

    QMenuBar &bar_;
    // Alt is down and no other key or button came since.
    bool altAlone_ = false;
};
