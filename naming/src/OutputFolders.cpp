/*
 * Creates the folders of an output path and resolves a path's folder part, so that two spellings
 * of one existing folder compare equal. Failure comes back as an errno number or as the path
 * unchanged.
 */
#include "OutputFolders.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace naming {
namespace {

int makeOne(const std::string &path)
{
    if (::mkdir(path.c_str(), 0777) == 0)
        return 0;
    const int error = errno;
    struct stat status {};
    if (error != EEXIST)
        return error;
    // A folder that is already there, even through a link, counts as made; anything else under
    // that name gives ENOTDIR.
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

// The last name is left unresolved and need not exist: with out linked to /music, out/a.mp3 gives
// /music/a.mp3.
std::string withResolvedFolder(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::unique_ptr<char, void (*)(void *)> real(::realpath(folder.c_str(), nullptr), ::free);
    if (!real)
        return path;
    const std::string base = std::string(real.get());
    return (base.ends_with('/') ? base : base + '/') + path.substr(slash == std::string::npos ? 0 : slash + 1);
}

int makeFolders(const std::string &path)
{
    // Starting at 1 skips the root slash: for /a/b the loop makes /a and the last call makes /a/b.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (const int error = makeOne(path.substr(0, slash)); error != 0 && error != EACCES)
            return error;
    }
    return path.empty() || path == "/" ? 0 : makeOne(path.ends_with('/') ? path.substr(0, path.size() - 1) : path);
}

}  // namespace naming
