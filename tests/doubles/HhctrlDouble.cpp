// The recording help engine; built once with HtmlHelpA and once without
// (HHCTRL_DOUBLE_NO_ENTRY), an engine the program must treat as missing.

#include "hhctrl_double.h"

#include "HtmlHelpAPI.h"

#include <cstring>

namespace {

HhctrlDoubleListener listener = nullptr;

__attribute__((destructor)) void unloaded()
{
    if (listener)
        listener(nullptr);
}

}  // namespace

extern "C" void hhctrlDouble_listen(HhctrlDoubleListener newListener)
{
    listener = newListener;
}

#ifndef HHCTRL_DOUBLE_NO_ENTRY
namespace {

void copyText(char (&to)[HHCTRL_DOUBLE_TEXT_SIZE], const char *from)
{
    std::strncpy(to, from, sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

}  // namespace

extern "C" HH_WINDOW HtmlHelpA(HH_WINDOW caller, const char *file, unsigned int command, uintptr_t data)
{
    HhctrlDoubleCall call{};
    call.caller = caller;
    call.hasFile = file != nullptr;
    if (file)
        copyText(call.file, file);
    call.command = command;
    call.data = data;
    if (command == HH_DISPLAY_INDEX && data)
        copyText(call.keyword, reinterpret_cast<const char *>(data));
    if (listener)
        listener(&call);
    return nullptr;
}
#endif
