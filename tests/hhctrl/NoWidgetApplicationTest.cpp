// A process with only a QCoreApplication (this suite's main) cannot have
// windows: the engine shows nothing and returns 0 rather than abort.

#include "DynamicLibrary.h"
#include "HtmlHelpAPI.h"

#include <gtest/gtest.h>

TEST(HelpEngineWithoutWidgets, EveryCommandReturnsNothing)
{
    const platform::LibraryHandle library = platform::loadLibrary("libhhctrl.so");
    ASSERT_NE(library, nullptr);
    const auto htmlHelp = reinterpret_cast<HtmlHelpProc>(platform::resolveSymbol(library, "HtmlHelpA"));
    ASSERT_NE(htmlHelp, nullptr);

    EXPECT_EQ(htmlHelp(nullptr, WAVFORGE_HELP_FILE, HH_DISPLAY_TOC, 0), nullptr);
    EXPECT_EQ(htmlHelp(nullptr, WAVFORGE_HELP_FILE, HH_HELP_CONTEXT, 1000), nullptr);
    EXPECT_EQ(htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0), nullptr);
}
