#pragma once

// Starting a program from a Windows command line, the way WinExec does: the
// line is split into the program and its arguments by the Windows rules and
// the program is started detached, without a shell, so no character of the
// line is ever interpreted by one.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace platform {

// Splits as the Windows C runtime does. The program (first item) ends at the
// first blank or tab, or, when it starts with a double quote, at the next
// double quote; it has no escapes. After it, blanks and tabs separate,
// double quotes group, 2n backslashes before a quote give n and the quote
// groups, 2n+1 give n and a literal quote, "" inside quotes is a literal
// quote, other backslashes stand for themselves.
QStringList splitCommandLine(const QString &commandLine);

// Results below 32 are failures, as WinExec's are.
inline constexpr uint32_t LaunchStarted = 33;
inline constexpr uint32_t LaunchFileNotFound = 2;  // no such program
inline constexpr uint32_t LaunchBadFormat = 11;    // it exists but cannot be run

// Starts the program and returns once it runs (not waiting for it to end).
// showCode is the Windows show-window code meant for the program's first
// window. A program here has no way to receive it (X11 and Wayland have no
// convention for asking a foreign program to start hidden or maximised), so
// it is accepted and not passed on.
uint32_t launchCommandLine(const QString &commandLine, int showCode);

}  // namespace platform
