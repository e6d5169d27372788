#include "RecordingEngine.h"

#include "SPHTMLHelpState.h"
#include "hhctrl_double.h"

#include <dlfcn.h>

#include <ostream>

EngineLog engine;

void PrintTo(const EngineCall &call, std::ostream *out)
{
    *out << "{caller " << call.caller << ", " << (call.hasFile ? '"' + call.file + '"' : "no file") << ", command "
         << call.command << ", data " << (call.command == HH_DISPLAY_INDEX ? call.keyword : std::to_string(call.data))
         << "}";
}

EngineCall shown(unsigned command, const QString &file, std::uintptr_t data, const char *keyword)
{
    return {nullptr, true, file.toStdString(), command, data, keyword};
}

namespace {

void record(const HhctrlDoubleCall *call)
{
    if (!call) {
        engine.unloaded = true;
        engine.viewerGoneWhenUnloaded = engine.viewer.expired();
        return;
    }
    // The keyword's address says nothing; its text is what the engine got.
    const bool index = call->command == HH_DISPLAY_INDEX;
    engine.calls.push_back({call->caller, call->hasFile != 0, call->file, call->command, index ? 0 : call->data,
                            index ? call->keyword : ""});
}

}  // namespace

bool listenToEngine()
{
    engine = {};
    engine.viewer = SPHTMLHelp::HtmlHelpViewer;
    auto listen = reinterpret_cast<HhctrlDoubleListen>(
        SPHTMLHelp::HtmlHelpLibrary ? dlsym(SPHTMLHelp::HtmlHelpLibrary, "hhctrlDouble_listen") : nullptr);
    if (listen)
        listen(record);
    return listen != nullptr;
}

bool engineLoaded()
{
    void *handle = dlopen(SPHTMLHelp::engineName, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}
