// The HTML help viewer on the recording engine, with the real main window and
// options dialog: what each request hands the engine, from a current folder
// other than the program folder; the selector and tester; shut-down order.

#include "MainWindowFixture.h"
#include "OutputDialog.h"

#include "ContextHelp.h"
#include "HelpSystem.h"
#include "ProgramFolder.h"
#include "RecordingEngine.h"
#include "SPHTMLHelpState.h"

#include <sett.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace SPHTMLHelp;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Each test makes a request through the real windows and compares the calls that arrive at the
// recording engine. Because the current folder is a temporary one, a help file found by a relative
// name would give a different result from one found in the program folder.
class HelpViewerTest : public MainWindowFixture {
protected:
    // The order matters: the engine must be loaded before the test can listen to it, and the
    // options dialog is built from the main window's gogo(). A failed ASSERT here skips the test
    // body, but TearDown still runs.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startUp();
        ASSERT_NE(HtmlHelpLibrary, nullptr);
        ASSERT_TRUE(listenToEngine());
        platform::installContextHelp(*qobject_cast<QApplication *>(qApp));
        settings = std::make_unique<Tsettings>(window->gogo());
        settings->show();
        // The program may be started from anywhere.
        ASSERT_TRUE(elsewhere.isValid());
        QDir::setCurrent(elsewhere.path());
    }
    // The current folder is restored before the temporary one is removed with the fixture, and the
    // options dialog goes before the window it was built from. Some tests have already called
    // shutDown() or unloaded the viewers, so both calls must tolerate a repeat.
    void TearDown() override
    {
        QDir::setCurrent(startFolder);
        settings.reset();
        shutDown();
        platform::unloadHelpViewers();
        MainWindowFixture::TearDown();
    }

    // Earlier calls are cleared first, so the result holds what this one key press caused. It is a
    // copy and stays valid when the next request clears the record.
    std::vector<EngineCall> afterF1(QWidget &target)
    {
        engine.calls.clear();
        QTest::keyClick(&target, Qt::Key_F1);
        return engine.calls;
    }
    std::vector<EngineCall> after(const std::function<void()> &request)
    {
        engine.calls.clear();
        request();
        return engine.calls;
    }

    const QString programHelpFile = platform::programFolder() + "wavforge.chm";
    // Read when the fixture is constructed, before SetUp changes the current folder.
    const QString startFolder = QDir::currentPath();
    QTemporaryDir elsewhere;
    std::unique_ptr<Tsettings> settings;
};

TEST_F(HelpViewerTest, StartsWithTheEngineAsViewerNumberTwoWithoutAWord)
{
    EXPECT_THAT(shownBoxes(), IsEmpty());
    EXPECT_EQ(HtmlHelpViewer->FViewerNumber, 2);
    EXPECT_EQ(HtmlHelpViewer->QueryName(), "HtmlHelp");
    EXPECT_EQ(platform::StandardViewerTester, HtmlHelpTester);
    // An ASSERT and not an EXPECT, because the check after it compares the dialog's file with this
    // one.
    ASSERT_TRUE(QFile::exists(programHelpFile)) << "the build puts a help file beside the test";
    EXPECT_EQ(settings->HelpFile, programHelpFile);
    EXPECT_EQ(settings->property("HelpContext").toInt(), 1001);
}

// The steps build on each other. Contents comes first, while no request has named a file yet. The
// keyword and topic requests pass an empty name and so use the file that the F1 presses before
// them made current.
TEST_F(HelpViewerTest, EachRequestReachesTheEngineWithItsFileText)
{
    auto &help = platform::helpSystem();
    EXPECT_THAT(after([&] { click("Contents1"); }), ElementsAre(shown(HH_DISPLAY_TOC, programHelpFile)))
        << "Help > Contents before any F1: the application's help file";
    EXPECT_THAT(afterF1(files()), ElementsAre(shown(HH_HELP_CONTEXT, programHelpFile, 1000)));
    EXPECT_THAT(afterF1(*settings->bitRateBox), ElementsAre(shown(HH_HELP_CONTEXT, programHelpFile, 1001)))
        << "the options dialog's help file is the program folder's";
    EXPECT_THAT(after([&] { help.RequestKeyword("Options", {}); }),
                ElementsAre(shown(HH_DISPLAY_INDEX, programHelpFile, 0, "Options")));
    // For a topic the page travels inside the file text: the path, then " ::/", the topic and
    // ".htm". The blank before the colons is part of the expected text.
    EXPECT_THAT(after([&] { help.RequestTopic("Main window", {}); }),
                ElementsAre(shown(HH_DISPLAY_TOPIC, programHelpFile + " ::/Main window.htm")));
    EXPECT_THAT(HtmlHelpViewer->KeywordEntries("Options"), ElementsAre("HtmlHelp: Options"));
}

// The output dialog's page, by F1 in any of its fields and by its Help button.
TEST_F(HelpViewerTest, TheOutputDialogAsksForItsOwnPage)
{
    // The click opens the dialog that the next line refers to. Its page is context 1002, distinct
    // from 1000 for the main window and 1001 for the options, so a context taken from the wrong
    // window would show.
    click("Output1");
    OutputDialog &dialog = window->outputDialog();
    const auto page = shown(HH_HELP_CONTEXT, programHelpFile, 1002);
    EXPECT_THAT(afterF1(*dialog.patternEdit), ElementsAre(page));
    EXPECT_THAT(afterF1(*dialog.skipButton), ElementsAre(page));
    EXPECT_THAT(after([&] { dialog.helpButton->click(); }), ElementsAre(page));
}

TEST_F(HelpViewerTest, F1InAnOpenMenuAsksForContextZero)
{
    auto *menu = component<QMenu>("Help1");
    ASSERT_NE(menu, nullptr);
    // popup() returns at once, whereas exec() would block the test until the menu closed.
    menu->popup(window->mapToGlobal(QPoint(10, 10)));
    EXPECT_THAT(afterF1(*menu), ElementsAre(shown(HH_HELP_CONTEXT, programHelpFile, 0)));
    menu->hide();
}

TEST_F(HelpViewerTest, F1InAWindowWithoutHelpContextDoesNothing)
{
    // Stands for the about box and the language dialog.
    QDialog dialog;
    // The dialog has no parent, so the search outward ends there and does not reach the main
    // window's 1000. The application's help file alone is not enough to make a request.
    QLineEdit field(&dialog);
    dialog.show();
    EXPECT_THAT(afterF1(field), IsEmpty());
}

TEST_F(HelpViewerTest, TheOptionsFileBecomesCurrentAndContentsGoesThere)
{
    const QString optionsFile = elsewhere.filePath("options.chm");
    // The copy has to exist, since a file that is not there brings no call to the engine at all.
    ASSERT_TRUE(QFile::copy(programHelpFile, optionsFile));
    settings->HelpFile = optionsFile;
    EXPECT_THAT(afterF1(*settings->lowPassBox), ElementsAre(shown(HH_HELP_CONTEXT, optionsFile, 1001)));
    EXPECT_EQ(HtmlHelpViewer->FManager->CurrentHelpFile(), optionsFile);
    // The same menu command opened the program's help file before any F1; now it follows the file
    // that the options dialog made current.
    EXPECT_THAT(after([&] { click("Contents1"); }), ElementsAre(shown(HH_DISPLAY_TOC, optionsFile)));
}

// Covers a full path to a missing file and a bare name. The program folder does hold a
// wavforge.chm, so an engine call in the second half would mean that the name had been looked up
// there.
TEST_F(HelpViewerTest, AHelpFileThatIsNotThereShowsNothingAndSaysNothing)
{
    qApp->setProperty("HelpFile", elsewhere.filePath("missing.chm"));
    EXPECT_THAT(after([&] { click("Contents1"); }), IsEmpty());
    settings->HelpFile = "wavforge.chm";  // a bare name: the current folder's, where there is none
    EXPECT_THAT(afterF1(*settings->lowPassBox), IsEmpty());
    EXPECT_THAT(shownBoxes(), IsEmpty());
}

TEST_F(HelpViewerTest, TheSelectorPicksTheViewerAndTheTesterDeclinesAll)
{
    // The answer is 1 for three entries and for none, so it does not depend on the list. In a
    // contents list of "" and "HtmlHelp", index 1 is the HTML help viewer.
    EXPECT_EQ(HtmlHelpSelector->ChooseKeyword({"a", "b", "c"}), 1);
    EXPECT_EQ(HtmlHelpSelector->ChooseContents({}), 1);
    TSPHelpTester &tester = *HtmlHelpTester;
    EXPECT_FALSE(tester.AcceptsLink("Options", programHelpFile));
    EXPECT_FALSE(tester.AcceptsTopic("Main window", programHelpFile));
    EXPECT_FALSE(tester.AcceptsContext(1000, programHelpFile));
    EXPECT_THAT(tester.LinkEntries("Options"), IsEmpty());
    EXPECT_EQ(tester.HelpFolder(), QString());
    EXPECT_EQ(tester.FallbackHelpFile(), QString());
}

// One closeAll is expected, and the engine notes at its unloading whether the viewer was already
// gone. TearDown then calls shutDown() a second time with nothing loaded.
TEST_F(HelpViewerTest, ShutDownClosesTheWindowsThenDropsTheViewerThenFreesTheEngine)
{
    EXPECT_TRUE(engineLoaded());
    engine.calls.clear();
    shutDown();
    EXPECT_THAT(engine.calls, ElementsAre(closeAll));
    EXPECT_TRUE(engine.unloaded);
    EXPECT_TRUE(engine.viewerGoneWhenUnloaded);
    EXPECT_FALSE(engineLoaded());
    EXPECT_EQ(ViewerName, QString());
    EXPECT_NE(platform::StandardViewerTester, nullptr) << "the slot keeps the tester";
}

// The reverse order of the test above. Unloading closes the windows and clears the viewer's
// manager, yet the viewer object still exists and the engine stays loaded until shutDown().
TEST_F(HelpViewerTest, UnloadedByTheHelpSystemFirstTheViewerDetachesAndShutDownOnlyFreesTheEngine)
{
    engine.calls.clear();
    platform::unloadHelpViewers();
    EXPECT_THAT(engine.calls, ElementsAre(closeAll));
    EXPECT_EQ(platform::StandardViewerTester, nullptr);
    EXPECT_EQ(HtmlHelpViewer->FManager, nullptr);
    shutDown();
    // The record was not cleared in between, so a single closeAll shows that shutDown() did not
    // close the windows again.
    EXPECT_THAT(engine.calls, ElementsAre(closeAll));
    EXPECT_TRUE(engine.unloaded);
    EXPECT_FALSE(engineLoaded());
}

}  // namespace
