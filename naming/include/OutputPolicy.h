#pragma once

// What a batch does when an MP3 it is about to write exists already, on disk
// or because an earlier file of the same batch makes it.

#include "NamePattern.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace naming {

enum class IfExists { Replace, Skip, KeepBoth };

// "replace", "skip", "keep-both".
std::optional<IfExists> ifExistsNamed(std::string_view name);
std::string_view nameOf(IfExists policy);

struct Claim {
    enum Kind {
        Write,  // write `path`, replacing what is there
        Skip,   // the MP3 exists: the file is left out
        Clash,  // `path` is made by `earlierSource` of this batch: writing would lose it
    };
    Kind kind = Write;
    std::string path;
    std::string earlierSource;
};

// The MP3s one batch makes, in the order its files start.
class BatchDestinations {
public:
    explicit BatchDestinations(IfExists policy, std::size_t nameLimit = defaultNameLimit);

    // Decides for the MP3 `wanted` of `source` (file-system bytes) and
    // remembers the path written. Replace: a path an earlier file makes
    // clashes (even for the same source listed again). Keep both: the first
    // free "name (2).mp3", "name (3).mp3"... Asks the file system only for
    // whether a name exists (a dangling link does), not for write access.
    Claim claim(const std::string &source, const std::string &wanted);

private:
    bool taken(const std::string &path) const;

    IfExists policy_;
    std::size_t nameLimit_;
    std::map<std::string, std::string> made_;  // resolved path to its source
};

}  // namespace naming
