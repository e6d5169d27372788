#include "CoverFile.h"

#include "FileDescriptor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <strings.h>
#include <sys/inotify.h>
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

using Candidates = std::vector<std::pair<std::size_t, std::string>>;

std::optional<Candidates> listCandidates(const std::string &folder)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return std::nullopt;
    Candidates candidates;
    while (const dirent *entry = ::readdir(dir.get())) {
        if (const auto rank = coverRank(entry->d_name))
            candidates.emplace_back(*rank, entry->d_name);
    }
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

// Listing a folder costs as much as the folder is large, and a batch of short
// files in one folder would list it once a file. So the cover names of the
// folder listed last are kept, and the kernel tells (inotify) when a name
// comes or goes there: the names kept hold until a cover name changes.
// Contents are read anew each time. Without inotify every look lists.
class LastFolder {
public:
    LastFolder() : events_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

    std::optional<Candidates> candidatesIn(const std::string &folder)
    {
        struct stat state {};
        if (::stat(folder.c_str(), &state) != 0)
            return std::nullopt;
        const std::lock_guard lock(mutex_);
        const bool same = watch_ >= 0 && folder == folder_ && state.st_dev == device_ && state.st_ino == inode_;
        if (coverNamesChanged() || !same) {
            watch(folder, state);
            // Watched before it is listed: a name that comes meanwhile is seen next time.
            candidates_ = listCandidates(folder);
        }
        return candidates_;
    }

private:
    void watch(const std::string &folder, const struct stat &state)
    {
        if (watch_ >= 0 && folder != folder_)
            (void)::inotify_rm_watch(events_.get(), watch_);
        folder_ = folder;
        device_ = state.st_dev;
        inode_ = state.st_ino;
        watch_ = events_.valid() ? ::inotify_add_watch(events_.get(), folder.c_str(),
                                                       IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
                                                           | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR)
                                 : -1;
        (void)coverNamesChanged();  // what came before the listing is in it
    }

    // Reads every event waiting; true when one of them concerns a cover name
    // or the folder itself, or some were lost.
    bool coverNamesChanged()
    {
        bool changed = false;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t length = ::read(events_.get(), buffer, sizeof buffer);
            if (length <= 0)
                return changed;
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                changed = changed || (event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0
                          || (event->len > 0 && coverRank(event->name));
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    std::mutex mutex_;
    platform::FileDescriptor events_;
    int watch_ = -1;
    std::string folder_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::optional<Candidates> candidates_;
};

}  // namespace

std::optional<Picture> coverBeside(const std::string &wavPath)
{
    static LastFolder lastFolder;
    const std::string folder = platform::folderOf(wavPath);
    const std::optional<Candidates> candidates = lastFolder.candidatesIn(folder);
    if (!candidates)
        return std::nullopt;
    for (const auto &[rank, name] : *candidates) {
        auto bytes = smallFile(folder + '/' + name);
        if (!bytes)
            continue;
        if (auto mimeType = mimeTypeOf(*bytes))
            return Picture{std::move(*mimeType), std::move(*bytes)};
    }
    return std::nullopt;
}

}  // namespace gogo
