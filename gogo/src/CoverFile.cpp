#include "CoverFile.h"

#include "FileDescriptor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <strings.h>
#include <sys/stat.h>

namespace gogo {
namespace {

constexpr std::array kNames{"cover", "folder", "front"};
constexpr std::array kExtensions{".jpg", ".jpeg", ".png"};

// Rank of a file name among the cover names (lower first); nullopt for any other name.
std::optional<std::size_t> coverRank(const std::string &name)
{
    for (std::size_t n = 0; n < kNames.size(); ++n) {
        const std::size_t stem = std::strlen(kNames[n]);
        if (name.size() <= stem || ::strncasecmp(name.c_str(), kNames[n], stem) != 0)
            continue;
        for (const char *extension : kExtensions) {
            if (::strcasecmp(name.c_str() + stem, extension) == 0)
                return n;
        }
    }
    return std::nullopt;
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The picture kind from its first bytes, whatever the name says.
std::optional<std::string> mimeTypeOf(const std::vector<unsigned char> &bytes)
{
    static constexpr unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF};
    static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto startsWith = [&](const auto &magic) {
        return bytes.size() >= std::size(magic) && std::equal(std::begin(magic), std::end(magic), bytes.begin());
    };
    if (startsWith(kJpeg))
        return "image/jpeg";
    if (startsWith(kPng))
        return "image/png";
    return std::nullopt;
}

std::optional<std::vector<unsigned char>> smallFile(const std::string &path)
{
    const platform::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0
        || static_cast<std::uint64_t>(info.st_size) > kMaxCoverBytes)
        return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
    const long long got = platform::readFullyAt(fd.get(), bytes.data(), bytes.size(), 0);
    if (got != static_cast<long long>(bytes.size()))
        return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<Picture> coverBeside(const std::string &wavPath)
{
    const std::string folder = folderOf(wavPath);
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return std::nullopt;
    std::vector<std::pair<std::size_t, std::string>> candidates;
    while (const dirent *entry = ::readdir(dir.get())) {
        if (const auto rank = coverRank(entry->d_name))
            candidates.emplace_back(*rank, entry->d_name);
    }
    std::sort(candidates.begin(), candidates.end());
    for (const auto &[rank, name] : candidates) {
        auto bytes = smallFile(folder + '/' + name);
        if (!bytes)
            continue;
        if (auto mimeType = mimeTypeOf(*bytes))
            return Picture{std::move(*mimeType), std::move(*bytes)};
    }
    return std::nullopt;
}

}  // namespace gogo
