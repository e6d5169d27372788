// A finished file must survive a power cut: the rename that puts it in place
// is itself synced, by syncing the folder after it. This binary watches the
// library's rename and fsync calls by standing in for them.
#include "GogoTestSupport.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using namespace gogotest;

namespace {

struct FileEvent {
    enum Kind { Rename, SyncFile, SyncFolder } kind;
    std::string path;  // the new name, or the synced folder
};

std::mutex eventLock;
std::vector<FileEvent> events;

void record(FileEvent event)
{
    const std::lock_guard guard(eventLock);
    events.push_back(std::move(event));
}

template <typename Function>
Function *next(const char *name)
{
    return reinterpret_cast<Function *>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int rename(const char *from, const char *to)
{
    static auto *const real = next<int(const char *, const char *)>("rename");
    const int result = real(from, to);
    if (result == 0)
        record({FileEvent::Rename, std::filesystem::weakly_canonical(to).string()});
    return result;
}

extern "C" int fsync(int fd)
{
    static auto *const real = next<int(int)>("fsync");
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
        record({FileEvent::SyncFolder, std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).string()});
    else
        record({FileEvent::SyncFile, {}});
    return real(fd);
}

namespace {

TEST_F(GogoTest, FolderIsSyncedAfterTheFinishedFileIsRenamedIntoPlace)
{
    writeFile(path("in.wav"), toneWav(SampleCoding{}, 4000, 440.0));
    writeFile(path("out.mp3"), {'o', 'l', 'd'});
    const std::string folder = std::filesystem::canonical(folder_).string();
    {
        const std::lock_guard guard(eventLock);
        events.clear();
    }

    ASSERT_EQ(runEncode(fileItems(path("in.wav"), path("out.mp3"))).lastResult, GOGO_END);

    const std::lock_guard guard(eventLock);
    const auto renamed = std::find_if(events.begin(), events.end(), [&](const FileEvent &e) {
        return e.kind == FileEvent::Rename && e.path == folder + "/out.mp3";
    });
    ASSERT_NE(renamed, events.end());
    EXPECT_TRUE(std::any_of(events.begin(), renamed, [](const FileEvent &e) { return e.kind == FileEvent::SyncFile; }))
        << "the file's own data is synced before the rename";
    EXPECT_TRUE(std::any_of(renamed, events.end(), [&](const FileEvent &e) {
        return e.kind == FileEvent::SyncFolder && e.path == folder;
    })) << "the folder is synced after the rename";
}

}  // namespace
