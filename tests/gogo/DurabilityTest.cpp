// A finished file must survive a power cut without costing the batch a disk
// flush where none protects anything: a file that replaces another is on disk
// before it takes the other's name, on the encoding thread; a new file and
// the folder that names it are synced in the background. This binary watches
// the library's rename and fsync calls by standing in for them.
#include "GogoTestSupport.h"
#include "Mp3Decoder.h"
#include "SyncStandIns.h"

#include <algorithm>
#include <filesystem>
#include <thread>

using namespace gogotest;
using synctest::FileEvent;

namespace {

class Durability : public GogoTest {
protected:
    void SetUp() override
    {
        GogoTest::SetUp();
        writeFile(path("in.wav"), toneWav(SampleCoding{}, 4000, 440.0));
        folder_ = std::filesystem::canonical(folder_).string();
        synctest::takeEvents();
    }

    // Every call of the encode, and of the background until its folder is synced.
    std::vector<FileEvent> encodeAndWatch()
    {
        EXPECT_EQ(runEncode(fileItems(path("in.wav"), path("out.mp3"))).lastResult, GOGO_END);
        return synctest::takeEventsUntil(
            [&](const FileEvent &e) { return e.kind == FileEvent::SyncFolder && e.path == folder_; });
    }

    static bool onThisThread(const FileEvent &e) { return e.thread == std::this_thread::get_id(); }
};

TEST_F(Durability, AReplacingFileIsSyncedBeforeItsRenameAndTheFolderAfter)
{
    writeFile(path("out.mp3"), {'o', 'l', 'd'});
    const std::vector<FileEvent> events = encodeAndWatch();

    const auto renamed = std::find_if(events.begin(), events.end(), [&](const FileEvent &e) {
        return e.kind == FileEvent::Rename && e.path == folder_ + "/out.mp3";
    });
    ASSERT_NE(renamed, events.end());
    EXPECT_TRUE(std::any_of(events.begin(), renamed, [](const FileEvent &e) {
        return e.kind == FileEvent::SyncFile && onThisThread(e);
    })) << "the file's own data is synced before the rename, by the encode";
    EXPECT_TRUE(std::any_of(renamed, events.end(), [&](const FileEvent &e) {
        return e.kind == FileEvent::SyncFolder && e.path == folder_;
    })) << "the folder is synced after the rename";
}

TEST_F(Durability, ANewFileIsSyncedInTheBackground)
{
    const std::vector<FileEvent> events = encodeAndWatch();

    EXPECT_FALSE(std::any_of(events.begin(), events.end(), [](const FileEvent &e) {
        return e.kind != FileEvent::Rename && onThisThread(e);
    })) << "the encode waits for no disk";
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](const FileEvent &e) { return e.kind == FileEvent::SyncFile && !onThisThread(e); }));
    EXPECT_GT(decodeMp3(readFile(path("out.mp3"))).frames(), 0u);
}

// The rename cannot be undone: once it is made the finished file is there,
// and the encode says so even when the folder's sync fails after it.
TEST_F(Durability, AFolderSyncFailingAfterTheRenameStillReportsTheFileThatIsThere)
{
    writeFile(path("out.mp3"), {'o', 'l', 'd'});
    synctest::failFolderSyncs(true);
    encodeAndWatch();
    synctest::failFolderSyncs(false);

    EXPECT_GT(decodeMp3(readFile(path("out.mp3"))).frames(), 0u) << "the new file replaced the old one";
}

}  // namespace
