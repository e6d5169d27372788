#pragma once

// F1 help: the key asks the application's help system for the page of the
// control in use.

class QApplication;

namespace platform {

// Installs, once, an application-wide filter for F1. From the control that
// receives the key it goes out through the parents to the window and takes
// the first with a non-zero "HelpContext" property; it requests that context
// with the window's "HelpFile" property, or the application's help file when
// the window names none. Nothing carrying a context: no request. F1 in an
// open menu requests context 0, since menu items carry none.
void installContextHelp(QApplication &app);

}  // namespace platform
