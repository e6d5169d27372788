#pragma once

// The compiled-help engine's C interface: declarations only. The program
// loads the engine (libhhctrl.so) at run time and resolves HtmlHelpA; the
// engine implements it.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A window of the engine or of its caller; 0 when there is none.
typedef void *HH_WINDOW;

// Commands: what the file text and the data carry for each.
enum {
    // File text "<help file> ::/<page>"; data 0.
    HH_DISPLAY_TOPIC = 0,
    // File text: the help file; data 0. The default page with the contents.
    HH_DISPLAY_TOC = 1,
    // File text: the help file; data: address of the keyword text (UTF-8).
    HH_DISPLAY_INDEX = 2,
    // File text: the help file; data: the context number.
    HH_HELP_CONTEXT = 15,
    // No file text (null); data 0. Closes every help window of the process.
    HH_CLOSE_ALL = 18
};

// Shows help as the command says and returns the help window, or 0 when
// nothing is shown. Call it on the thread that runs the application's event
// loop. A file that is missing or cannot be read shows nothing.
typedef HH_WINDOW (*HtmlHelpProc)(HH_WINDOW caller, const char *file, unsigned int command, uintptr_t data);

HH_WINDOW HtmlHelpA(HH_WINDOW caller, const char *file, unsigned int command, uintptr_t data);

#ifdef __cplusplus
}
#endif
