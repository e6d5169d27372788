#pragma once

#include "HtmlHelpAPI.h"

#include <QPointer>

namespace hhctrl {

class HelpWindow;

// Carries out the engine's commands on the one help window of the process,
// made at the first command that shows something and reused after, also for
// another file.
class HelpCommands {
public:
    // The window shown, or null when the command shows nothing.
    HelpWindow *run(const char *fileText, unsigned int command, uintptr_t data);

private:
    // The window on the file, loading it if the window shows another; null
    // when the file cannot be read.
    HelpWindow *windowFor(const QString &fileName);

    QPointer<HelpWindow> window_;
};

HelpCommands &helpCommands();

}  // namespace hhctrl
