// A finished file must survive a power cut: the rename that puts it in place
// is itself synced, by syncing the folder after it. This binary watches the
// library's rename and fsync calls by standing in for them.
#include "GogoTestSupport.h"
#include "Mp3Decoder.h"
#include "SyncStandIns.h"

#include <algorithm>
#include <filesystem>

using namespace gogotest;
using synctest::FileEvent;

namespace {

TEST_F(GogoTest, FolderIsSyncedAfterTheFinishedFileIsRenamedIntoPlace)
{
    writeFile(path("in.wav"), toneWav(SampleCoding{}, 4000, 440.0));
    writeFile(path("out.mp3"), {'o', 'l', 'd'});
    const std::string folder = std::filesystem::canonical(folder_).string();
    synctest::takeEvents();

    ASSERT_EQ(runEncode(fileItems(path("in.wav"), path("out.mp3"))).lastResult, GOGO_END);

    const std::vector<FileEvent> events = synctest::takeEvents();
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

// The rename cannot be undone: once it is made the finished file is there,
// and the encode says so even when the folder's sync fails after it.
TEST_F(GogoTest, AFolderSyncFailingAfterTheRenameStillReportsTheFileThatIsThere)
{
    writeFile(path("in.wav"), toneWav(SampleCoding{}, 4000, 440.0));
    writeFile(path("out.mp3"), {'o', 'l', 'd'});
    synctest::failFolderSyncs(true);
    const int result = runEncode(fileItems(path("in.wav"), path("out.mp3"))).lastResult;
    synctest::failFolderSyncs(false);

    EXPECT_EQ(result, GOGO_END);
    EXPECT_GT(decodeMp3(readFile(path("out.mp3"))).frames(), 0u) << "the new file replaced the old one";
}

}  // namespace
