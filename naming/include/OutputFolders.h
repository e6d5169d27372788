#pragma once

#include <string>

namespace naming {

// Creates the folder `path` and the missing ones above it: 0, or the errno
// of the first that could not be made (ENOTDIR where a file stands in the way).
int makeFolders(const std::string &path);

}  // namespace naming
