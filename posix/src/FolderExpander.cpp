/*
 * Turns a list of names into files and skipped paths, walking folders depth first. A name that is
 * not a folder is kept as given, even if it does not exist, while files met inside folders must be
 * regular and end in ".wav". One Walk serves the whole list, so a folder reached twice adds its
 * files once.
 */
#include "FolderExpander.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace platform {
namespace {

bool hasWavEnding(const std::string &name)
{
    // A name that is only ".wav" does not count, as nothing stands before the ending.
    if (name.size() <= 4)
        return false;
    std::string ending = name.substr(name.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return ending == ".wav";
}

// Names in a folder, sorted as bytes; none when it cannot be listed.
bool listFolder(const std::string &folder, std::vector<std::string> &names)
{
    // Closed before the subfolders are walked, so deep trees hold one at a time.
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return false;
    while (const dirent *entry = ::readdir(dir.get())) {
        // Leaves out "." and "..", which would lead the walk back, and hidden names with them.
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    }
    std::sort(names.begin(), names.end());
    return true;
}

class Walk {
public:
    void name(const std::string &path)
    {
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            enter(path, status);
        else
            result_.files.push_back({path, false});
    }

    ExpandedNames take() { return std::move(result_); }

private:
    void enter(const std::string &folder, const struct stat &status)
    {
        // Device and inode identify a folder whatever path led to it, so a symbolic link pointing
        // back up cannot make the walk endless.
        if (!entered_.emplace(status.st_dev, status.st_ino).second)
            return;
        std::vector<std::string> names;
        if (!listFolder(folder, names)) {
            result_.skipped.push_back(folder);
            return;
        }
        const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
        for (const std::string &name : names)
            entry(prefix + name, hasWavEnding(name));
    }

    void entry(const std::string &path, bool wavName)
    {
        struct stat status {};
        const bool known = ::stat(path.c_str(), &status) == 0;
        // stat follows links, so a linked folder is entered and a dangling link named ".wav" ends
        // up among the skipped.
        if (known && S_ISDIR(status.st_mode))
            enter(path, status);
        else if (known && S_ISREG(status.st_mode) && wavName)
            result_.files.push_back({path, true});
        else if (wavName)
            result_.skipped.push_back(path);
    }

    std::set<std::pair<dev_t, ino_t>> entered_;
    ExpandedNames result_;
};

}  // namespace

ExpandedNames expandFolders(const std::vector<std::string> &names)
{
    Walk walk;
    for (const std::string &name : names)
        walk.name(name);
    return walk.take();
}

}  // namespace platform
