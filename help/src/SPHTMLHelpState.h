#pragma once

// The module's process-wide state, touched on the user-interface thread only.

#include "DynamicLibrary.h"
#include "HtmlHelpAPI.h"
#include "SPHTMLHelp.h"

#include <QString>

#include <memory>

namespace SPHTMLHelp {

// The engine, or nullptr: the program runs without HTML help.
extern platform::LibraryHandle HtmlHelpLibrary;
// The engine's entry point, or nullptr.
extern HtmlHelpProc HtmlHelpEntry;
extern std::shared_ptr<TSPHelpViewer> HtmlHelpViewer;
extern std::shared_ptr<TSPHelpSelector> HtmlHelpSelector;
extern std::shared_ptr<TSPHelpTester> HtmlHelpTester;
// The viewer's name, "HtmlHelp"; emptied at shut-down.
extern QString ViewerName;

// The engine's plain name, found by the dynamic linker's search.
inline constexpr char engineName[] = "libhhctrl.so";

}  // namespace SPHTMLHelp
