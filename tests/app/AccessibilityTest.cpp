// What assistive technology sees of the real main window: names, the
// progress bar's value, and the status panels' texts.

#include "MainWindowFixture.h"
#include "QtPrinters.h"

#include "GogoTea.h"
#include "Lang.h"
#include "gogo_double.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QDir>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Queries the main window's widgets through Qt's accessibility interfaces and compares names,
// roles, values and descriptions with fixed texts. Each check finds a widget by its object name
// with component(), and nameOf() reads its name through accessible(). The encoder double is reset
// before the window fixture is set up and again after it is torn down, so a frame total set in one
// test does not reach the next. One test runs a batch on the double; the others read the idle
// window, in one case before and after a change of language.
class Accessibility : public MainWindowFixture {
protected:
    void SetUp() override
    {
        gogoDouble_reset();
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        gogoDouble_reset();
    }

    // Qt keeps the interfaces in a cache of its own, so the reference must not be deleted by the
    // caller.
    static QAccessibleInterface &accessible(QObject *object)
    {
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
        EXPECT_NE(interface, nullptr);
        return *interface;
    }
    static QString nameOf(QObject *object) { return accessible(object).text(QAccessible::Name); }
    QList<QLabel *> statusPanels() const { return component("StatusBar1")->findChildren<QLabel *>(); }
};

TEST_F(Accessibility, ToolButtonsAreNamedByTheirCaptionsInEveryLanguage)
{
    const struct {
        const char *button;
        const char *english;
        const char *german;
    } captions[] = {
        {"ToolButton1", "Add Files", "Dateien hinzufügen"}, {"ToolButton2", "Delete", "Löschen"},
        {"ToolButton4", "Covert", "Konvertieren"},          {"ToolButton5", "Stop", "Stopp"},
        {"ToolButton7", "Settings", "Einstellungen"},
    };
    for (const auto &caption : captions)
        EXPECT_EQ(nameOf(component(caption.button)), QString::fromUtf8(caption.english)) << caption.button;

    // The names are read again after the running window is translated, so a name fixed once when
    // the window was built would fail here.
    window->Language1().SetLanguageFile(
        QDir(QStringLiteral(WAVFORGE_PROGRAM_FOLDER)).filePath(QStringLiteral("German.lng")));
    window->Language1().Translate();
    for (const auto &caption : captions)
        EXPECT_EQ(nameOf(component(caption.button)), QString::fromUtf8(caption.german)) << caption.button;
}

TEST_F(Accessibility, EveryOtherPartHasAName)
{
    QList<QObject *> parts{component("files"), component("ProgressBar1"), component("StatusBar1")};
    for (QLabel *panel : statusPanels())
        parts << panel;
    for (QToolButton *button : component("ToolBar2")->findChildren<QToolButton *>())
        parts << button;
    // Three parts named above, two status panels and six tool buttons. Without this count, a
    // search that found no children would let the loop below pass unchecked.
    ASSERT_EQ(parts.size(), 3 + 2 + 6);
    for (QObject *part : parts)
        EXPECT_FALSE(nameOf(part).trimmed().isEmpty()) << part->metaObject()->className();
}

TEST_F(Accessibility, TheToolBarAndItsSeparatorsAreNamed)
{
    const struct {
        const char *part;
        QAccessible::Role role;
        const char *name;
    } parts[] = {
        {"ToolBar2", QAccessible::ToolBar, "Tool bar"},
        {"ToolButton3", QAccessible::Separator, "Separator"},
        {"ToolButton6", QAccessible::Separator, "Separator"},
    };
    for (const auto &part : parts) {
        EXPECT_EQ(accessible(component(part.part)).role(), part.role) << part.part;
        EXPECT_EQ(nameOf(component(part.part)), QString::fromUtf8(part.name)) << part.part;
    }
    // The buttons are the bar's children to assistive technology.
    EXPECT_EQ(accessible(component("ToolButton1")).parent()->object(), component("ToolBar2"));
}

TEST_F(Accessibility, TheProgressBarsValueFollowsTheBatch)
{
    gogoDouble_setFrameTotal(250);
    QAccessibleInterface &bar = accessible(component("ProgressBar1"));
    EXPECT_EQ(bar.role(), QAccessible::ProgressBar);
    QAccessibleValueInterface *value = bar.valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 100);
    TGogoTea &gogo = window->gogo();
    gogo.SetPriority(ThreadPriorities::tpNormal);
    std::vector<int> seen;
    // The capture copies the window's handler before the assignment replaces it. That handler runs
    // first, so the value read afterwards is the one this report has just set.
    gogo.OnProgress = [&, handler = gogo.OnProgress](TGogoTea *sender, int now, int all) {
        handler(sender, now, all);
        seen.push_back(value->currentValue().toInt());
    };
    chosen << file(QStringLiteral("song.wav"));
    click("ToolButton1");
    click("ToolButton4");
    ASSERT_TRUE(waitUntil([&] { return panel(0) == u"Conversion compleate"; }));

    // With 250 frames the double reports at 0, 100, 200 and 250, and 100 * 100 / 250 gives 40. The
    // end of the batch then puts the bar back to 0.
    EXPECT_EQ(seen, (std::vector<int>{0, 40, 80, 100}));
    EXPECT_EQ(value->currentValue().toInt(), 0);
    // The panels keep fixed names and tell their texts as descriptions.
    ASSERT_EQ(statusPanels().size(), 2);
    EXPECT_EQ(accessible(statusPanels()[0]).text(QAccessible::Description), QStringLiteral("Conversion compleate"));
}

}  // namespace
