#include "AtomicFile.h"

#include "BackgroundSync.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::size_t kRandomTail = 6;
// As the kernel's own limit on the links one path may pass through.
constexpr int kMaxLinkHops = 40;

std::string nameOf(const std::string &path)
{
    return path.substr(path.rfind('/') + 1);
}

// ".<name>." and six characters make a hidden name. The name is cut where
// the whole would pass the file system's limit on a name (not inside a UTF-8
// character), so that a target name of up to that limit still works.
std::string hiddenPrefix(const std::string &name)
{
    std::string kept = name;
    const std::size_t room = NAME_MAX - 2 - kRandomTail;
    if (kept.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80)
            --cut;
        kept.resize(cut > 0 ? cut : room);
    }
    return "." + kept + ".";
}

std::string hiddenPattern(const std::string &target)
{
    return folderOf(target) + "/" + hiddenPrefix(nameOf(target)) + std::string(kRandomTail, 'X');
}

// umask() would change the mask for every thread while it reads it.
mode_t processUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

// The kernel or the file system knows no unnamed files.
bool unnamedUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Gives the unnamed file behind `fd` the name `path`.
int linkInto(int fd, const std::string &path)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    // Without /proc only a privileged process can link by descriptor.
    if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    return errno;
}

// The file a chain of symbolic links at `path` ends in, which need not
// exist yet: replacing it keeps the links pointing at the new content, as an
// editor writing through a link does. Sets `error` to ELOOP for a chain
// without end.
std::string followLinks(std::string path, int &error)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer)
            return path;
        const std::string link(buffer, static_cast<std::size_t>(length));
        path = link.front() == '/' ? link : folderOf(path) + "/" + link;
    }
    error = ELOOP;
    return path;
}

// Gives the new file the permissions, and where we may the owner and group,
// of the one it replaces: a private file stays private. Owner first, since
// changing it clears the set-id bits. A file system that keeps no modes
// (FAT) refuses the change, and had none to keep either.
int takeOwnerAndMode(int fd, const struct stat &replaced)
{
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0 && errno == EPERM)
        (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);  // only root gives files away
    if (::fchmod(fd, replaced.st_mode & 07777) == 0 || errno == EPERM || errno == EOPNOTSUPP)
        return 0;
    return errno;
}

}  // namespace

AtomicFile::AtomicFile(const std::string &target, mode_t mode) : mode_(mode)
{
    target_ = followLinks(target, openError_);
    if (openError_ != 0)
        return;
    fd_ = FileDescriptor(::open(folderOf(target_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode_));
    if (fd_.valid() || !unnamedUnsupported(errno)) {
        openError_ = fd_.valid() ? 0 : errno;
        return;
    }
    std::string pattern = hiddenPattern(target_);
    fd_ = FileDescriptor(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd_.valid()) {
        openError_ = errno;
        return;
    }
    hiddenPath_ = std::move(pattern);
    // mkostemp makes the file for its owner only.
    if (::fchmod(fd_.get(), mode_ & ~processUmask()) != 0)
        openError_ = errno;
}

AtomicFile::~AtomicFile()
{
    if (committed_)
        return;
    // Already on a failure or abort path: there is no one left to tell
    // about a failed close.
    (void)fd_.close();
    if (!hiddenPath_.empty())
        (void)::unlink(hiddenPath_.c_str());
}

int AtomicFile::commit()
{
    const int error = hiddenPath_.empty() ? commitUnnamed() : commitNamed();
    committed_ = error == 0;
    return error;
}

int AtomicFile::commitSynced()
{
    syncFirst_ = true;
    if (::fsync(fd_.get()) != 0)
        return errno;
    return commit();
}

int AtomicFile::commitUnnamed()
{
    if (linkInto(fd_.get(), target_) == 0) {
        leaveToBackground();
        return 0;
    }
    if (errno != EEXIST)
        return errno;
    // A replace: the new file is on disk before it takes the old one's name.
    if (const int error = takeFromReplaced(); error != 0)
        return error;
    if (::fsync(fd_.get()) != 0)
        return errno;
    if (const int error = linkUnderHiddenName(hiddenPath_); error != 0)
        return error;
    if (const int error = fd_.close(); error != 0)
        return error;
    if (std::rename(hiddenPath_.c_str(), target_.c_str()) != 0)
        return errno;
    leaveToBackground();
    return 0;
}

int AtomicFile::commitNamed()
{
    struct stat info {};
    const bool replacing = ::lstat(target_.c_str(), &info) == 0;
    if (replacing) {
        if (const int error = takeFromReplaced(); error != 0)
            return error;
        if (::fsync(fd_.get()) != 0)
            return errno;
        if (const int error = fd_.close(); error != 0)
            return error;
    }
    if (std::rename(hiddenPath_.c_str(), target_.c_str()) != 0)
        return errno;
    // Renamed: nothing is left to remove, whatever comes.
    hiddenPath_.clear();
    leaveToBackground();
    return 0;
}

void AtomicFile::leaveToBackground()
{
    if (syncFirst_) {
        // Synced already; a failing close loses nothing that is not on disk.
        (void)fd_.close();
        return;
    }
    BackgroundSync::instance().add(std::move(fd_), target_);
}

int AtomicFile::takeFromReplaced() const
{
    struct stat replaced {};
    if (::stat(target_.c_str(), &replaced) != 0)
        return errno == ENOENT ? 0 : errno;
    return takeOwnerAndMode(fd_.get(), replaced);
}

int AtomicFile::linkUnderHiddenName(std::string &hiddenPath) const
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string pattern = hiddenPattern(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kRandomTail];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return errno;
        std::string path = pattern;
        for (std::size_t i = 0; i < kRandomTail; ++i)
            path[path.size() - kRandomTail + i] = kAlphabet[random[i] % (sizeof kAlphabet - 1)];
        const int error = linkInto(fd_.get(), path);
        if (error == 0)
            hiddenPath = std::move(path);
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

bool AtomicFile::isLeftTemporary(const std::string &target, const std::string &name)
{
    const std::string prefix = hiddenPrefix(nameOf(target));
    return name.size() == prefix.size() + kRandomTail && name.compare(0, prefix.size(), prefix) == 0
           && std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                          [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

int AtomicFile::takeBackgroundSyncFailure()
{
    return BackgroundSync::instance().takeFailure();
}

}  // namespace platform
