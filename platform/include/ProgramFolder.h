#pragma once

#include <QString>

namespace platform {

// The folder of the running program file (/proc/self/exe), ending in "/":
// the help file and the language files are found there, whatever the
// current folder is.
QString programFolder();

}  // namespace platform
