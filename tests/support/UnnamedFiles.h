#pragma once

#include <string>

namespace gogotest {

// Whether the file system of `folder` makes unnamed files (O_TMPFILE) for
// this process: what decides whether an output under way has a name.
bool unnamedFilesWork(const std::string &folder);

}  // namespace gogotest
