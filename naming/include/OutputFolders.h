#pragma once

#include <string>

namespace naming {

// Creates the folder `path` and the missing ones above it: 0, or the errno
// of the first that could not be made (ENOTDIR where a file stands in the way).
int makeFolders(const std::string &path);

// `path` with its folder resolved (symbolic links, "." and ".."), the last
// name kept as it is, so that two spellings of one file compare equal; as
// given where the folder is missing.
std::string withResolvedFolder(const std::string &path);

}  // namespace naming
