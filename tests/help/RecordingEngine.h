#pragma once

// What the recording help engine (tests/doubles, libhhctrl.so) was asked,
// kept in the test program so that it outlasts the engine.

#include "HtmlHelpAPI.h"
#include "SPHTMLHelp.h"

#include <QString>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

struct EngineCall {
    void *caller = nullptr;
    bool hasFile = false;
    std::string file;
    unsigned command = 0;
    std::uintptr_t data = 0;  // 0 for HH_DISPLAY_INDEX: its keyword counts
    std::string keyword;

    friend bool operator==(const EngineCall &, const EngineCall &) = default;
};
void PrintTo(const EngineCall &call, std::ostream *out);

// A call that shows something, with no caller window.
EngineCall shown(unsigned command, const QString &file, std::uintptr_t data = 0, const char *keyword = "");
inline const EngineCall closeAll{nullptr, false, {}, HH_CLOSE_ALL, 0, {}};

struct EngineLog {
    std::vector<EngineCall> calls;
    bool unloaded = false;
    // Whether `viewer` was gone when the engine was unloaded.
    bool viewerGoneWhenUnloaded = false;
    std::weak_ptr<TSPHelpViewer> viewer;
};
extern EngineLog engine;

// Starts a fresh log and has the engine the viewer module loaded report to
// it; false when the module has no engine.
bool listenToEngine();
// Whether the engine is loaded in the process.
bool engineLoaded();
