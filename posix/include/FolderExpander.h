#pragma once

// Names given from outside the open dialog (dropped, or on a command line)
// turned into WAV files: a name that is no folder stands for itself; a folder
// for the files ending in ".wav" (any case) in it and its subfolders. No Qt:
// the window program and wavforge-cli share it, with the same order and rules.

#include <string>
#include <vector>

namespace platform {

struct ExpandedNames {
    struct File {
        std::string path;
        bool inFolder = false;  // found in a folder rather than named
    };
    std::vector<File> files;
    // Entries of the folders that cannot be taken: a ".wav" that cannot be
    // examined (a dangling link) or is no regular file (a FIFO, a device, a
    // socket), and folders that cannot be listed.
    std::vector<std::string> skipped;
};

// In a folder the entries come in the byte order of their names, each
// subfolder (a link to one too) walked where its name sorts. Names beginning
// with "." are hidden and left out. A folder reached a second time (the same
// device and inode, say through a link to itself or its parent) is walked
// once, also across the names of one call.
ExpandedNames expandFolders(const std::vector<std::string> &names);

}  // namespace platform
