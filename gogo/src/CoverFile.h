#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gogo {

struct Picture {
    std::string mimeType;
    std::vector<unsigned char> bytes;
};

// The cover picture beside a WAV: `cover`, `folder` or `front` (in that
// order) with `.jpg`, `.jpeg` or `.png`, any case, in the WAV's folder, of at
// most kMaxCoverBytes and holding a JPEG or PNG picture; nullopt when there is none.
std::optional<Picture> coverBeside(const std::string &wavPath);

inline constexpr std::size_t kMaxCoverBytes = 4 << 20;

}  // namespace gogo
