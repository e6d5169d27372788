// F10 and a lone Alt open the real main window's first menu; the arrows move
// on and Esc leaves. The same in the application's style, whose menu bar
// answers Alt itself, and in one whose menu bar does not.

#include "MainWindowFixture.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class NoAltNavigation : public QProxyStyle {
public:
    NoAltNavigation() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *answer) const override
    {
        return hint == SH_MenuBar_AltKeyNavigation ? 0 : QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

class MenuBarKeyboard : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QMenuBar &bar() const { return *window->menuBar(); }
    QString active() const { return bar().activeAction() ? bar().activeAction()->text() : QString(); }
    // Where a key goes: the open menu, else the window's focus.
    static QWidget *keyTarget(QWidget *window)
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup;
        return QApplication::focusWidget() ? QApplication::focusWidget() : window;
    }
    void key(Qt::Key key) const { QTest::keyClick(keyTarget(window.get()), key); }
    void aloneAlt() const
    {
        QTest::keyPress(keyTarget(window.get()), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(keyTarget(window.get()), Qt::Key_Alt);
    }
};

TEST_F(MenuBarKeyboard, F10AndAloneAltOpenTheFirstMenuInEveryStyle)
{
    NoAltNavigation plain;
    QStyle *const styles[] = {nullptr, &plain};
    const struct {
        const char *name;
        std::function<void()> open;
        // Keys as the window system delivers them: to the window first, then
        // to the focus or the open menu.
        bool throughWindow;
    } openings[] = {
        {"F10", [&] { key(Qt::Key_F10); }, false},
        {"Alt", [&] { aloneAlt(); }, false},
        {"Alt through the window",
         [&] {
             QTest::keyPress(window->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
             QTest::keyRelease(window->windowHandle(), Qt::Key_Alt);
         },
         true},
    };
    for (QStyle *style : styles) {
        bar().setStyle(style);
        for (const auto &[name, open, throughWindow] : openings) {
            const std::string what =
                std::string(name) + (style ? " without Alt navigation" : " in the application's style");
            const auto press = [&, throughWindow = throughWindow](Qt::Key k) {
                if (throughWindow)
                    QTest::keyClick(window->windowHandle(), k);
                else
                    key(k);
            };
            open();
            EXPECT_EQ(active(), QStringLiteral("File")) << what;
            EXPECT_EQ(QApplication::activePopupWidget(), bar().actions().first()->menu()) << what;
            press(Qt::Key_Right);
            EXPECT_EQ(active(), QStringLiteral("Action")) << what;
            // The first Esc closes the menu, the second leaves the bar.
            press(Qt::Key_Escape);
            press(Qt::Key_Escape);
            EXPECT_EQ(active(), QString()) << what;
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << what;
        }
    }
    bar().setStyle(nullptr);
}

TEST_F(MenuBarKeyboard, AltWithAnotherKeyOpensNothing)
{
    QWidget *target = keyTarget(window.get());
    QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(target, Qt::Key_X, Qt::AltModifier);
    QTest::keyRelease(target, Qt::Key_Alt);
    EXPECT_EQ(active(), QString());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace
