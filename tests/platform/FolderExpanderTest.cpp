// The folder expander behind dropped folders and command-line folders: the
// WAV files it finds, in order, and what it leaves out, on a folder of FIFOs,
// dangling and looping links, hidden companions and a folder named x.wav.
#include "FolderExpander.h"
#include "HostileFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

struct Expected {
    Names named;
    Names files;    // relative to the folder
    Names skipped;  // relative to the folder
    bool inFolder;
};

class FolderExpander : public ::testing::TestWithParam<Expected> {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/wavforge-expand-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        parent_ = pattern;
        folder_ = gogotest::makeHostileFolder(parent_);
    }
    void TearDown() override { std::filesystem::remove_all(parent_); }

    Names under(const Names &relative) const
    {
        Names paths;
        for (const std::string &name : relative)
            paths.push_back(name.empty() ? folder_ : folder_ + '/' + name);
        return paths;
    }

    std::string parent_;
    std::string folder_;
};

TEST_P(FolderExpander, FindsTheWavFilesOnceAndNamesWhatItSkips)
{
    const Expected &expected = GetParam();
    const platform::ExpandedNames found = platform::expandFolders(under(expected.named));

    Names files;
    for (const auto &file : found.files) {
        files.push_back(file.path);
        EXPECT_EQ(file.inFolder, expected.inFolder) << file.path;
    }
    EXPECT_EQ(files, under(expected.files));
    EXPECT_EQ(found.skipped, under(expected.skipped));
}

const Names wavs = gogotest::hostileFolderWavs;
const Names skipped = gogotest::hostileFolderSkipped;

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderExpander,
    ::testing::Values(
        // Loops through "self" and "sub/up" are walked once; "._a.wav" is hidden.
        Expected{{""}, wavs, skipped, true},
        // A folder inside one already walked is not walked again.
        Expected{{"", "sub"}, wavs, skipped, true},
        // The parent reached through sub/up is walked where "up" sorts.
        Expected{{"sub"},
                 {"sub/a.wav", "sub/b.WAV", "sub/up/x.wav/c.wav"},
                 {"sub/up/dangling.wav", "sub/up/fifo.wav"},
                 true},
        // Named ones stand for themselves, whatever they are; the caller's open decides.
        Expected{{"fifo.wav", "dangling.wav", "._a.wav"}, {"fifo.wav", "dangling.wav", "._a.wav"}, {}, false}));

}  // namespace
