#pragma once

// A new file that takes the place of its target only when it is complete.

#include "FileDescriptor.h"

#include <string>
#include <sys/types.h>

namespace platform {

class AtomicFile {
public:
    // Opens the new file in the target's folder: unnamed (O_TMPFILE) where the
    // file system allows it, so that even a killed process leaves nothing;
    // elsewhere under a hidden name beside the target. `mode` is the finished
    // file's, as open() takes it: the process's umask applies. A target that
    // is a symbolic link stays one: the file it leads to is replaced, in its
    // own folder. A file that is replaced hands on its permissions, and its
    // owner and group where the process may give them.
    AtomicFile(const std::string &target, mode_t mode);
    // Not committed: the new file goes, the target stays as it was.
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // 0, or the errno of opening; the file is usable only when 0.
    int openError() const { return openError_; }
    int fd() const { return fd_.get(); }

    // Puts the new file in the target's place and closes it: 0, or the errno
    // of the failure, and then the target is as it was. A file that replaces
    // another is on disk before the other goes, so that a crash keeps one of
    // the two whole. One that replaces nothing loses nothing in a crash and
    // is synced in the background, off the caller's path.
    int commit();
    // As commit, but the new file is on disk before it gets its name even
    // where it replaces nothing, and nothing is left to the background: the
    // caller syncs the folder when it wants the name made durable too.
    int commitSynced();

    // Whether `name`, in the target's folder, is a hidden file a writer of
    // `target` left when it was killed before its commit.
    static bool isLeftTemporary(const std::string &target, const std::string &name);
    // The errno of the first background sync that failed since the last
    // call, once; 0 when none did. The file it was for is in place.
    static int takeBackgroundSyncFailure();

private:
    int commitUnnamed();
    int commitNamed();
    // Hands what is left to sync to the background, unless commitSynced.
    void leaveToBackground();
    // Gives the new file what the file it replaces carries: see the constructor.
    int takeFromReplaced() const;
    // Gives the linked file a hidden name in the target's folder.
    int linkUnderHiddenName(std::string &hiddenPath) const;

    std::string target_;      // the links followed
    std::string hiddenPath_;  // empty while the file is unnamed
    mode_t mode_;
    FileDescriptor fd_;
    int openError_ = 0;
    bool committed_ = false;
    bool syncFirst_ = false;
};

}  // namespace platform
