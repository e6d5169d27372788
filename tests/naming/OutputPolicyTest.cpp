/*
 * Checks which path each WAV of a batch may write when its MP3 exists already or was claimed by an
 * earlier WAV. Each case creates one BatchDestinations and feeds it its steps in order, since a
 * claim depends on those before it as well as on the files on disk. The last test covers the
 * policies' names in both directions.
 */
#include "OutputPolicy.h"

#include "WavBuilder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using naming::Claim;
using naming::IfExists;

// One call of claim and its expected result; source is passed as it stands, while wanted and path
// are completed with the temporary folder.
struct Step {
    std::string source, wanted;
    Claim::Kind kind;
    std::string path;     // the path written
    std::string earlier;  // the source that makes it already, or ""
};

// In a folder with a.mp3, the write-protected b.mp3 and b (2).mp3.
TEST(OutputPolicy, TreatsAnMp3ThatExistsAsThePolicySays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString() + '/';
    for (const char *name : {"a.mp3", "b.mp3", "b (2).mp3"})
        gogotest::writeFile(root + name, {'I', 'D', '3'});
    // Read-only, yet the cases expect the same results as for a writable file: the claim goes by
    // whether the MP3 exists.
    ASSERT_EQ(::chmod((root + "b.mp3").c_str(), 0444), 0);

    // With ".mp3" this makes exactly 255 bytes. Adding " (2)" takes four more, so the name is cut
    // to 247.
    const std::string longName(251, 'n');
    // In KeepBoth, b.mp3 becomes "b (3).mp3" because "b (2).mp3" is on disk. "./c.mp3" gets number
    // 3 because it is recognised as the c.mp3 claimed before, though spelled differently. Under
    // Replace, even the same source asking twice is a clash.
    const struct {
        IfExists policy;
        std::vector<Step> steps;
    } cases[] = {
        {IfExists::Replace,
         {{"a.wav", "a.mp3", Claim::Write, "a.mp3", ""}, {"b.wav", "b.mp3", Claim::Write, "b.mp3", ""}}},
        {IfExists::Skip,
         {{"a.wav", "a.mp3", Claim::Skip, "a.mp3", ""},
          {"b.wav", "b.mp3", Claim::Skip, "b.mp3", ""},
          {"c.wav", "c.mp3", Claim::Write, "c.mp3", ""}}},
        {IfExists::KeepBoth,
         {{"a.wav", "a.mp3", Claim::Write, "a (2).mp3", ""},
          {"b.wav", "b.mp3", Claim::Write, "b (3).mp3", ""},
          {"c.wav", "c.mp3", Claim::Write, "c.mp3", ""}}},
        // Two files of the batch to one name: the second never replaces the first.
        {IfExists::Replace,
         {{"x/c.wav", "c.mp3", Claim::Write, "c.mp3", ""},
          {"y/c.wav", "c.mp3", Claim::Clash, "c.mp3", "x/c.wav"},
          {"x/c.wav", "c.mp3", Claim::Clash, "c.mp3", "x/c.wav"}}},
        {IfExists::Skip,
         {{"x/c.wav", "c.mp3", Claim::Write, "c.mp3", ""}, {"y/c.wav", "c.mp3", Claim::Skip, "c.mp3", "x/c.wav"}}},
        {IfExists::KeepBoth,
         {{"x/c.wav", "c.mp3", Claim::Write, "c.mp3", ""},
          {"y/c.wav", "c.mp3", Claim::Write, "c (2).mp3", ""},
          {"z/c.wav", "./c.mp3", Claim::Write, "./c (3).mp3", ""}}},
        // The number goes in within the name's limit.
        {IfExists::KeepBoth,
         {{"x.wav", longName + ".mp3", Claim::Write, longName + ".mp3", ""},
          {"y.wav", longName + ".mp3", Claim::Write, std::string(247, 'n') + " (2).mp3", ""}}},
    };
    for (const auto &c : cases) {
        // A new batch forgets the earlier claims, and claiming creates no file, so c.mp3 is free
        // again at the start of each case.
        naming::BatchDestinations batch(c.policy);
        for (const Step &step : c.steps) {
            const Claim claim = batch.claim(step.source, root + step.wanted);
            const std::string label = std::string(naming::nameOf(c.policy)) + " " + step.source + " " + step.wanted;
            // Skipped and clashing files name the MP3 that stands in their way.
            EXPECT_EQ(claim.kind, step.kind) << label;
            // Only a Write may return a numbered path; otherwise the path is the wanted one.
            EXPECT_EQ(claim.path, step.kind == Claim::Write ? root + step.path : root + step.wanted) << label;
            EXPECT_EQ(claim.earlierSource, step.earlier) << label;
        }
    }
}

TEST(OutputPolicy, IsNamedAsOnTheCommandLine)
{
    // Each name must lead back to its own policy.
    for (const IfExists policy : {IfExists::Replace, IfExists::Skip, IfExists::KeepBoth})
        EXPECT_EQ(naming::ifExistsNamed(naming::nameOf(policy)), policy);
    EXPECT_EQ(naming::nameOf(IfExists::KeepBoth), "keep-both");
    // Names are matched with their case, and an unknown or empty one gives no policy instead of a
    // default.
    EXPECT_FALSE(naming::ifExistsNamed("Skip"));
    EXPECT_FALSE(naming::ifExistsNamed(""));
}

}  // namespace
