// The engine's C entry point. No exception leaves it; without a widget
// application on the calling thread it shows nothing.
#include "HelpCommands.h"
#include "HelpWindow.h"

#include <QApplication>
#include <QThread>

namespace {

template <typename Call>
HH_WINDOW guarded(Call &&call) noexcept
{
    try {
        return call();
    } catch (...) {
        return nullptr;
    }
}

bool onApplicationThread()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance())
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) HH_WINDOW HtmlHelpA(HH_WINDOW, const char *file, unsigned int command,
                                                           uintptr_t data)
{
    return guarded([=]() -> HH_WINDOW {
        if (!onApplicationThread())
            return nullptr;
        return static_cast<QWidget *>(hhctrl::helpCommands().run(file, command, data));
    });
}

}  // extern "C"
