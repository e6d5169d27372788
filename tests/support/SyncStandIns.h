#pragma once

// Stand-ins for rename and fsync, so that a test can watch the order of
// those calls and make an fsync slow, or fail as on a failing disk. A test
// binary that links them runs every rename and fsync through them: only
// binaries of their own link them.

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace synctest {

struct FileEvent {
    enum Kind { Rename, SyncFile, SyncFolder } kind;
    std::string path;  // the new name, or the synced folder
    std::thread::id thread = std::this_thread::get_id();
};

// The calls made since the last take, in order.
std::vector<FileEvent> takeEvents();
// The same, once one of them is `awaited`: calls made in the background
// come in their own time. Gives up after a minute.
std::vector<FileEvent> takeEventsUntil(const std::function<bool(const FileEvent &)> &awaited);
// While set, fsync of a folder fails with EIO; the call is still recorded.
void failFolderSyncs(bool fail);
// The same for fsync of a file.
void failFileSyncs(bool fail);
// Each fsync of a file takes this long first, as on a slow disk.
void slowFileSyncs(std::chrono::milliseconds delay);
// Returns once a slowed fsync of a file is in its wait (gives up after a
// minute): a thread there holds no lock and allocates nothing.
void waitForSlowFileSync();

}  // namespace synctest
