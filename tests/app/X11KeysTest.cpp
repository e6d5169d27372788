// The window's keys on a real X server with a window manager: keys typed
// through the server reach the window as a keyboard's do, through its
// QWindow first, which the offscreen suites do not show.

#include "MainWindowFixture.h"
#include "QtPrinters.h"
#include "X11Session.h"

#include "PrivateSessionBus.h"

#include "GuardedApplication.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

X11Session *session = nullptr;

class X11WindowKeys : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(session->display().isEmpty()) << session->failure().toStdString();
        MainWindowFixture::SetUp();
        window->activateWindow();
        // The manager gives the focus; a busy machine may take a while.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 20000));
    }

    QMenuBar &bar() const { return *window->menuBar(); }
    QString active() const { return bar().activeAction() ? bar().activeAction()->text() : QString(); }
    bool menuOpen() const { return QApplication::activePopupWidget() == bar().actions().first()->menu(); }
    void type(const QStringList &actions) const { ASSERT_TRUE(session->type(actions)); }
};

TEST_F(X11WindowKeys, AloneAltAndF10OpenTheFirstMenu)
{
    const struct {
        const char *name;
        QStringList keys;
    } openings[] = {
        {"Alt", {"keydown", "alt", "keyup", "alt"}},
        {"F10", {"key", "F10"}},
    };
    for (const auto &opening : openings) {
        type(opening.keys);
        ASSERT_TRUE(waitUntil([&] { return menuOpen(); })) << opening.name;
        EXPECT_EQ(active(), QStringLiteral("File")) << opening.name;
        type({"key", "Right"});
        EXPECT_TRUE(waitUntil([&] { return active() == QStringLiteral("Action"); })) << opening.name;
        // The first Esc closes the menu, the second leaves the bar.
        type({"key", "Escape"});
        EXPECT_TRUE(waitUntil([] { return !QApplication::activePopupWidget(); })) << opening.name;
        type({"key", "Escape"});
        EXPECT_TRUE(waitUntil([&] { return active().isEmpty(); })) << opening.name;
    }
}

TEST_F(X11WindowKeys, AltWithAnotherKeyOpensNothing)
{
    int shown = 0;
    QObject::connect(bar().actions().first()->menu(), &QMenu::aboutToShow, [&] { ++shown; });
    files().setFocus();
    type({"keydown", "alt", "key", "x", "keyup", "alt"});
    // The server keeps the order: once Ins has reached the list (it opens
    // the file dialog), the Alt before it has been handled.
    type({"key", "Insert"});
    ASSERT_TRUE(waitUntil([&] { return dialogShown == 1; }));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(active(), QString());
}

TEST_F(X11WindowKeys, ShiftF10OpensTheListsPopupWhereTheMenuKeyDoes)
{
    chosen = {file(QStringLiteral("a.wav")), file(QStringLiteral("b.wav"))};
    click("ToolButton1");
    files().setFocus();
    files().setCurrentItem(files().topLevelItem(1));
    auto *popup = component<QMenu>("BcBarPopupMenu1");
    QList<QPoint> shownAt;
    for (const char *keys : {"Menu", "shift+F10"}) {
        type({"key", keys});
        ASSERT_TRUE(waitUntil([&] { return popup->isVisible(); })) << keys;
        shownAt << popup->pos();
        type({"key", "Escape"});
        ASSERT_TRUE(waitUntil([&] { return !popup->isVisible(); })) << keys;
    }
    EXPECT_EQ(shownAt.first(), shownAt.last());
}

}  // namespace

// The suite's application runs on the session's server; listing the tests
// needs neither.
int main(int argc, char **argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::unique_ptr<X11Session> x11;
    std::unique_ptr<PrivateBus> bus;
    if (listing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        // A desktop has a session bus; without one, the platform's
        // accessibility bridge leaves the failed connection's memory behind.
        bus = std::make_unique<PrivateBus>();
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
        x11 = std::make_unique<X11Session>();
        session = x11.get();
        qputenv("QT_QPA_PLATFORM", x11->display().isEmpty() ? "offscreen" : "xcb");
        qputenv("DISPLAY", x11->display());
    }
    platform::GuardedApplication<QApplication> app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
