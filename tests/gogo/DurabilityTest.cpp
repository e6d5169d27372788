// A finished file must survive a power cut without costing the batch a disk
// flush where none protects anything: a file that replaces another is on disk
// before it takes the other's name, on the encoding thread; a new file and
// the folder that names it are synced in the background. This binary watches
// the library's rename and fsync calls by standing in for them.
#include "GogoTestSupport.h"
#include "Mp3Decoder.h"
#include "SyncStandIns.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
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

    // The library's one syncer outlives the test: its files are let through
    // before the next test, so that a late sync (or its failure) of this one
    // is not taken for that one's. The queue keeps its order, so once a file
    // of a folder of its own is through, all before it are.
    void TearDown() override
    {
        synctest::slowFileSyncs(std::chrono::milliseconds(0));
        synctest::failFileSyncs(false);
        synctest::failFolderSyncs(false);
        const std::string barrier = folder_ + "/barrier";
        std::filesystem::create_directory(barrier);
        const auto items = fileItems(path("in.wav"), barrier + "/last.mp3");
        // A failure still to tell refuses the first detect, and only that one.
        if (runEncode(items).lastResult != GOGO_END) {
            EXPECT_EQ(runEncode(items).lastResult, GOGO_END);
        }
        synctest::takeEventsUntil(
            [&](const FileEvent &e) { return e.kind == FileEvent::SyncFolder && e.path == barrier; });
        (void)detectOnly(fileItems(path("missing.wav"), path("none.mp3")));
        GogoTest::TearDown();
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
// and the encode says so even when a sync after it fails. The failing disk
// is told once, by the next detect, before anything more is written to it.
struct SyncFailureCase {
    const char *name;
    bool replacing;  // the folder's sync fails, else the new file's own
};

class SyncFailure : public Durability, public ::testing::WithParamInterface<SyncFailureCase> {
protected:
    // The next detect's result once the background has finished with the
    // file: a missing source is refused until the failure is there to tell.
    DetectOutcome detectOnceTheFailureLands()
    {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const DetectOutcome outcome = detectOnly(fileItems(path("missing.wav"), path("next.mp3")));
            if (outcome.result != GOGO_ERR_INPUT_OPEN)
                return outcome;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {GOGO_ERR_INPUT_OPEN, 0};
    }
};

TEST_P(SyncFailure, KeepsTheFileAndIsReportedOnceByTheNextDetect)
{
    if (GetParam().replacing)
        writeFile(path("out.mp3"), {'o', 'l', 'd'});
    synctest::failFolderSyncs(GetParam().replacing);
    synctest::failFileSyncs(!GetParam().replacing);
    encodeAndWatch();
    synctest::failFolderSyncs(false);
    synctest::failFileSyncs(false);

    EXPECT_GT(decodeMp3(readFile(path("out.mp3"))).frames(), 0u) << "the new file is in place";
    const DetectOutcome outcome = detectOnceTheFailureLands();
    EXPECT_EQ(outcome.result, GOGO_ERR_WRITE);
    EXPECT_EQ(outcome.cause, GOGO_CAUSE_EARLIER_FILE_NOT_SYNCED);
    EXPECT_FALSE(std::filesystem::exists(path("next.mp3")));
    EXPECT_EQ(runEncode(fileItems(path("in.wav"), path("again.mp3"))).lastResult, GOGO_END) << "told only once";
}

INSTANTIATE_TEST_SUITE_P(Syncs, SyncFailure,
                         ::testing::Values(SyncFailureCase{"OfTheFolderAfterAReplace", true},
                                           SyncFailureCase{"OfANewFile", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Each file waiting for the background holds its descriptor: on a slow disk
// a batch of short files must slow down to the disk's pace, not run out of
// descriptors.
TEST_F(Durability, ABatchOnASlowDiskStaysWithinTheDescriptorLimit)
{
    constexpr int kFiles = 80;
    rlimit earlier{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &earlier), 0);
    rlimit few = earlier;
    few.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    synctest::slowFileSyncs(std::chrono::milliseconds(100));

    int finished = 0;
    for (int i = 0; i < kFiles; ++i)
        finished +=
            runEncode(fileItems(path("in.wav"), path("out" + std::to_string(i) + ".mp3"))).lastResult == GOGO_END;
    synctest::slowFileSyncs(std::chrono::milliseconds(0));
    ::setrlimit(RLIMIT_NOFILE, &earlier);

    EXPECT_EQ(finished, kFiles);
    const std::vector<FileEvent> events = synctest::takeEvents();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const FileEvent &e) {
        return e.kind == FileEvent::SyncFile && onThisThread(e);
    })) << "past the bound the encode syncs its own file";
}

// A program that forks after an encode: the child has none of the library's
// threads, and its exit must not wait for them, busy or idle.
class ForkAfterEncode : public Durability, public ::testing::WithParamInterface<bool> {};

TEST_P(ForkAfterEncode, TheChildExits)
{
    const bool syncing = GetParam();
    if (syncing) {
        // Forked while the syncer waits in its slowed fsync, not while it
        // allocates: the AddressSanitizer runtime of GCC 12 does not hold its
        // allocator's lock across fork, so a child forked in the middle of
        // another thread's malloc would hang in its own, whatever our code does.
        synctest::slowFileSyncs(std::chrono::milliseconds(1000));
        ASSERT_EQ(runEncode(fileItems(path("in.wav"), path("out.mp3"))).lastResult, GOGO_END);
        synctest::waitForSlowFileSync();
    } else {
        encodeAndWatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // back to waiting for work
    }

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        std::exit(0);
    int status = 0;
    pid_t ended = 0;
    // Polled, so a child that ends costs no more than its end; the bound is
    // for a loaded machine, where a sanitizer's exit checks can take seconds.
    for (int waited = 0; waited < 6000 && ended == 0; ++waited) {
        ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    synctest::slowFileSyncs(std::chrono::milliseconds(0));
    // Only that it ended: a leak checker may give a child whose threads are
    // gone a status of its own.
    EXPECT_EQ(ended, child) << "the child still ran after 60 seconds";
    EXPECT_GT(decodeMp3(readFile(path("out.mp3"))).frames(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Background, ForkAfterEncode, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "Syncing" : "Idle"); });

}  // namespace
