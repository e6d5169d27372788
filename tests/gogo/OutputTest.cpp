// What the library writes: the three file formats, the info tag, and the rule
// that the destination changes only when an encode completes.
#include "GogoTestSupport.h"
#include "Mp3Decoder.h"
#include "UnnamedFiles.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace gogotest;

namespace {

// The source is written with this tone and the decodes are searched for it, so one constant has to
// serve both sides.
constexpr double kTone = 440.0;
// Half a second at 44100 Hz. With 1152 samples to an MP3 frame that is just over 19 frames, so an
// encode stopped after 5 calls is still well short of its end.
constexpr int64_t kFrames = 22050;
const SampleCoding kCd{};

// Does no bounds check, so callers must know that pos + 3 lies inside the buffer. Bytes 44 AC 00
// 00 give 0xAC44, which is 44100.
uint32_t le32At(const Bytes &bytes, std::size_t pos)
{
    // Bytes are promoted to int before a shift. The top byte is cast first because a value of 0x80
    // or more, moved up by 24, would reach the sign bit.
    return bytes[pos] | bytes[pos + 1] << 8 | bytes[pos + 2] << 16 | static_cast<uint32_t>(bytes[pos + 3]) << 24;
}

uint16_t le16At(const Bytes &bytes, std::size_t pos)
{
    return static_cast<uint16_t>(bytes[pos] | bytes[pos + 1] << 8);
}

bool startsWith(const Bytes &bytes, const char *text)
{
    // The length is compared first, so memcmp does not read past the end of a short or empty file.
    return bytes.size() >= std::strlen(text) && std::memcmp(bytes.data(), text, std::strlen(text)) == 0;
}

class OutputTest : public GogoTest {
protected:
    // Leaves in.wav as the one file in the test's folder. The exact folder listings and entry
    // counts further down build on that.
    void SetUp() override
    {
        GogoTest::SetUp();
        writeFile(path("in.wav"), toneWav(kCd, kFrames, kTone));
    }

    // The extra items follow the two file items. The default call limit is far above the roughly
    // 20 calls this source needs; a small one stops the encode partway, as the abort test does.
    EncodeOutcome encode(std::vector<Item> extra = {}, int32_t maxCalls = 1 << 30)
    {
        std::vector<Item> items = fileItems(path("in.wav"), path("out.mp3"));
        items.insert(items.end(), extra.begin(), extra.end());
        return runEncode(items, maxCalls);
    }

    // The exact length comes back only if the decoder can trim delay and padding by the info tag,
    // so a stream without the tag needs a looser check. The tone share stays below 1 because the
    // coding is lossy.
    void expectDecodesToTheSource(const Bytes &mp3)
    {
        const DecodedAudio audio = decodeMp3(mp3);
        EXPECT_EQ(audio.frames(), static_cast<std::size_t>(kFrames));
        EXPECT_GT(toneShare(audio.channel(0), audio.rate, kTone), 0.9);
    }
};

TEST_F(OutputTest, PlainMp3DecodesToTheSource)
{
    ASSERT_EQ(encode({{GOGO_ITEM_OUTPUT_FORMAT, 0}}).lastResult, GOGO_END);
    const Bytes file = readFile(path("out.mp3"));
    // Guards the index below: reading file[0] of an empty file would be undefined.
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(file[0], 0xFF);  // a frame sync, nothing before it
    expectDecodesToTheSource(file);
}

TEST_F(OutputTest, RiffWaveCarriesMpegLayer3FormatFactAndData)
{
    ASSERT_EQ(encode({{GOGO_ITEM_OUTPUT_FORMAT, 1}}).lastResult, GOGO_END);
    const Bytes file = readFile(path("out.mp3"));

    ASSERT_TRUE(startsWith(file, "RIFF"));
    // The RIFF size field does not count the 8 bytes of the "RIFF" mark and of the field itself.
    EXPECT_EQ(le32At(file, 4), file.size() - 8);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "WAVE");
    const Bytes fmt = riffChunk(file, "fmt ");
    // 16 bytes of common fields, 2 for the length of the extra part and 12 of extra part make 30;
    // the reads below rely on it.
    ASSERT_GE(fmt.size(), 30u);
    EXPECT_EQ(le16At(fmt, 0), 0x0055);
    EXPECT_EQ(le16At(fmt, 2), 2);           // channels
    EXPECT_EQ(le32At(fmt, 4), 44100u);      // rate
    // 128 kbit/s is 128 * 1000 / 8 = 16000 bytes per second.
    EXPECT_EQ(le32At(fmt, 8), 128u * 125);  // bytes per second
    EXPECT_EQ(le16At(fmt, 16), 12);         // MPEGLAYER3WAVEFORMAT extra bytes
    EXPECT_EQ(le16At(fmt, 18), 1);          // MPEG id
    const Bytes fact = riffChunk(file, "fact");
    ASSERT_EQ(fact.size(), 4u);
    // Counts sample frames, not single samples: 22050 for this stereo source, not 44100.
    EXPECT_EQ(le32At(fact, 0), static_cast<uint32_t>(kFrames));
    // The chunk has to be a whole MP3 stream by itself, info tag included, or the decoded length
    // would not match.
    expectDecodesToTheSource(riffChunk(file, "data"));
}

TEST_F(OutputTest, RiffRmp3HoldsTheStreamInItsDataChunk)
{
    ASSERT_EQ(encode({{GOGO_ITEM_OUTPUT_FORMAT, 2}}).lastResult, GOGO_END);
    const Bytes file = readFile(path("out.mp3"));

    ASSERT_TRUE(startsWith(file, "RIFF"));
    EXPECT_EQ(le32At(file, 4), file.size() - 8);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "RMP3");
    const Bytes data = riffChunk(file, "data");
    // 12 bytes of RIFF header, 8 of chunk header, the data, and a pad byte if its length is odd:
    // 8359 bytes of data would make 12 + 8 + 8359 + 1 = 8380. Equality also shows that no other
    // chunk is present.
    EXPECT_EQ(12 + 8 + data.size() + data.size() % 2, file.size());
    expectDecodesToTheSource(data);
}

struct TagCase {
    const char *name;
    std::vector<Item> items;
    const char *tag;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of TagCase.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const TagCase &c, std::ostream *os)
{
    *os << c.name;
}

class InfoTagTest : public OutputTest, public ::testing::WithParamInterface<TagCase> {};

// The info tag sits in the first frame; players take duration and gapless trim from it.
TEST_P(InfoTagTest, FirstFrameCarriesTheTag)
{
    ASSERT_EQ(encode(GetParam().items).lastResult, GOGO_END);
    const Bytes file = readFile(path("out.mp3"));

    // A stereo MPEG-1 frame has 4 header bytes and 32 bytes of side information, which puts the
    // tag at bytes 36 to 39. 64 bytes cover that without reaching far into the audio.
    const Bytes head(file.begin(), file.begin() + 64);
    const std::string tag = GetParam().tag;
    EXPECT_NE(std::search(head.begin(), head.end(), tag.begin(), tag.end()), head.end());
    expectDecodesToTheSource(file);
}

// Constant bitrate is marked "Info" and variable bitrate "Xing"; limiting the VBR range must not
// change the mark. GoogleTest wants case names that are unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Tags, InfoTagTest,
    ::testing::Values(TagCase{"Cbr", {}, "Info"}, TagCase{"Vbr", {{GOGO_ITEM_VBR, 4}}, "Xing"},
                      TagCase{"VbrWithRange", {{GOGO_ITEM_VBR, 2}, {GOGO_ITEM_VBR_RANGE, 32, 192}}, "Xing"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OutputTest, AbortKeepsTheEarlierDestinationAndLeavesNoTemporaryFile)
{
    writeFile(path("out.mp3"), {'o', 'l', 'd'});

    const EncodeOutcome outcome = encode({}, 5);

    EXPECT_EQ(outcome.lastResult, -1);  // still running when closed
    EXPECT_EQ(readFile(path("out.mp3")), (Bytes{'o', 'l', 'd'}));
    // The whole listing is compared, so a leftover under any name fails the test.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"in.wav", "out.mp3"}));
}

// The new file has no name until it is complete where the file system allows
// that, so that even a killed process leaves nothing; elsewhere it is hidden
// beside the destination.
TEST_F(OutputTest, NewFileUnnamedOrHiddenUntilCompletion)
{
    // Drives the library step by step, since the folder has to be looked at while the encode is
    // still open.
    ASSERT_EQ(MPGE_initializeWork(), GOGO_OK);
    for (const Item &item : fileItems(path("in.wav"), path("out.mp3")))
        MPGE_setConfigure(item.item, item.value1, item.secondValue());
    ASSERT_EQ(MPGE_detectConfigure(), GOGO_OK);
    ASSERT_EQ(MPGE_processFrame(), GOGO_OK);

    const std::vector<std::string> during = folderEntries();
    if (unnamedFilesWork(folder_)) {
        EXPECT_EQ(during, std::vector<std::string>{"in.wav"});
    } else {
        ASSERT_EQ(during.size(), 2u);
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // hidden name comes first in byte order, as '.' sorts before the 'i' of in.wav.
        EXPECT_EQ(during[0].rfind(".out.mp3.", 0), 0u) << during[0];
    }

    // A new encode abandons the unfinished one.
    ASSERT_EQ(MPGE_initializeWork(), GOGO_OK);
    // Checked before MPGE_endCoder, so it is the new initialization that must have removed the
    // unfinished file.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"in.wav"});
    EXPECT_EQ(MPGE_endCoder(), GOGO_OK);
}

TEST_F(OutputTest, CompletedEncodeReplacesTheDestinationWithUsualPermissions)
{
    writeFile(path("out.mp3"), {'o', 'l', 'd'});
    // The umask can be read only by setting it, so it is set to some value and put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);

    ASSERT_EQ(encode().lastResult, GOGO_END);

    expectDecodesToTheSource(readFile(path("out.mp3")));
    struct stat info {};
    ASSERT_EQ(::stat(path("out.mp3").c_str(), &info), 0);
    // A umask of 022 gives 0644. A temporary file created as 0600 and merely renamed would fail
    // here under that umask.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"in.wav", "out.mp3"}));
}

// A replaced file keeps what the user gave it: its permissions, its owner
// and group, and the links that lead to it.
struct ReplaceCase {
    const char *name;
    mode_t mode;
    const char *linkChain;  // how out.mp3 leads to the file: "" none, else hops
};

class ReplaceTest : public OutputTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceTest, TheFileTheUserHadIsReplacedAsItWas)
{
    const ReplaceCase &c = GetParam();
    // Made in every case, also where no link leads into it, so that the final count of three
    // entries holds for all of them.
    std::filesystem::create_directory(path("elsewhere"));
    const std::string real = std::string(c.linkChain).empty() ? path("out.mp3") : path("elsewhere/real.mp3");
    writeFile(real, {'o', 'l', 'd'});
    // Set explicitly because the umask cuts the mode of a newly created file: under 022 a wanted
    // 0660 would come out as 0640.
    ASSERT_EQ(::chmod(real.c_str(), c.mode), 0);
    // Relative hops, each resolved in the folder of the link that holds it.
    if (std::string(c.linkChain) == "one") {
        std::filesystem::create_symlink("elsewhere/real.mp3", path("out.mp3"));
    } else if (std::string(c.linkChain) == "two") {
        // The bare name must be resolved in "elsewhere", where this link lives. Resolved beside
        // out.mp3 it would name a file that does not exist.
        std::filesystem::create_symlink("real.mp3", path("elsewhere/middle.mp3"));
        std::filesystem::create_symlink(path("elsewhere/middle.mp3"), path("out.mp3"));
    }

    ASSERT_EQ(encode().lastResult, GOGO_END);

    expectDecodesToTheSource(readFile(real));
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // The wider mask takes in the set-user-ID, set-group-ID and sticky bits, so none of them may
    // appear either.
    EXPECT_EQ(info.st_mode & 07777, c.mode);
    if (!std::string(c.linkChain).empty()) {
        EXPECT_TRUE(std::filesystem::is_symlink(path("out.mp3")));
        // The link's own text must be unchanged too; a link made anew with another spelling of the
        // same target would fail.
        EXPECT_EQ(std::filesystem::read_symlink(path("out.mp3")).string(),
                  std::string(c.linkChain) == "one" ? "elsewhere/real.mp3" : path("elsewhere/middle.mp3"));
    }
    EXPECT_EQ(folderEntries().size(), 3u) << "in.wav, out.mp3 and the folder; no temporary left";
}

// None of these modes is the 0644 that a new file gets under a umask of 022, so a file simply
// created afresh there would show.
INSTANTIATE_TEST_SUITE_P(Files, ReplaceTest,
                         ::testing::Values(ReplaceCase{"Private", 0600, ""}, ReplaceCase{"GroupShared", 0660, ""},
                                           ReplaceCase{"LinkedPrivate", 0600, "one"},
                                           ReplaceCase{"TwoLinksAcrossFolders", 0640, "two"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OutputTest, ALinkToNoFileYetGetsItsTargetMade)
{
    // The link dangles at this point, and its relative target means a file beside the link.
    std::filesystem::create_symlink("made.mp3", path("out.mp3"));

    ASSERT_EQ(encode().lastResult, GOGO_END);

    EXPECT_TRUE(std::filesystem::is_symlink(path("out.mp3")));
    expectDecodesToTheSource(readFile(path("made.mp3")));
}

TEST_F(OutputTest, ALinkThatLeadsToItselfIsAWriteFailureThatKeepsTheLink)
{
    // Following this link never arrives at a file, which the system reports as ELOOP. The check at
    // the end works all the same, because is_symlink looks at the link without following it.
    std::filesystem::create_symlink("out.mp3", path("out.mp3"));

    const DetectOutcome outcome = detectOnly(fileItems(path("in.wav"), path("out.mp3")));
    EXPECT_EQ(outcome.result, GOGO_ERR_OUTPUT_CREATE);
    EXPECT_EQ(outcome.cause, ELOOP);
    EXPECT_TRUE(std::filesystem::is_symlink(path("out.mp3")));
}

// Only root can give a file away; others keep the group where they are in it.
TEST_F(OutputTest, ReplacingKeepsTheOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file another user's";
    writeFile(path("out.mp3"), {'o', 'l', 'd'});
    // Plain numbers, for which no account has to exist. They differ from each other, so a mix-up
    // of owner and group would show.
    ASSERT_EQ(::chown(path("out.mp3").c_str(), 1234, 5678), 0);

    ASSERT_EQ(encode().lastResult, GOGO_END);

    struct stat info {};
    ASSERT_EQ(::stat(path("out.mp3").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 5678u);
}

class SameFileTest : public OutputTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(SameFileTest, DestinationThatIsTheSourceIsRefused)
{
    const std::string spelling = GetParam();
    // Serves the "same" spelling as it stands; the other three replace it below.
    std::string destination = path("in.wav");
    if (spelling == "dot")
        destination = folder_ + "/./in.wav";
    if (spelling == "symlink")
        std::filesystem::create_symlink(path("in.wav"), destination = path("link.wav"));
    if (spelling == "hardlink")
        std::filesystem::create_hard_link(path("in.wav"), destination = path("link.wav"));
    // Taken once the links exist and before the encode, so that any write through one of the names
    // would show.
    const Bytes before = readFile(path("in.wav"));

    const EncodeOutcome outcome = runEncode(fileItems(path("in.wav"), destination));

    // Comparing names would catch only the plain spelling. A hard link has no target to resolve,
    // so there just the file's identity gives it away.
    EXPECT_EQ(outcome.detect, GOGO_ERR_SAME_FILE);
    EXPECT_EQ(readFile(path("in.wav")), before);
    // The link spellings add one entry to in.wav; the other two add none.
    EXPECT_EQ(folderEntries().size(), spelling == "symlink" || spelling == "hardlink" ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Spellings, SameFileTest, ::testing::Values("same", "dot", "symlink", "hardlink"),
                         [](const auto &info) { return std::string(info.param); });

TEST_F(OutputTest, DestinationFolderThatCannotTakeFilesIsRefused)
{
    // A missing parent folder is an error; the library is not expected to create it.
    EXPECT_EQ(runEncode(fileItems(path("in.wav"), path("absent/out.mp3"))).detect, GOGO_ERR_OUTPUT_CREATE);

    if (::geteuid() == 0)
        return;  // permissions do not bind root
    std::filesystem::create_directory(path("locked"));
    std::filesystem::permissions(path("locked"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(runEncode(fileItems(path("in.wav"), path("locked/out.mp3"))).detect, GOGO_ERR_OUTPUT_CREATE);
    std::filesystem::permissions(path("locked"), std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::is_empty(path("locked")));
}

// A destination that exists and is no regular file is never replaced by one.
class SpecialDestinationTest : public OutputTest {
protected:
    // Reads what the library left in the FIFO, without waiting for more.
    static Bytes drain(int fd)
    {
        Bytes bytes;
        unsigned char chunk[4096];
        // Ends at 0, when the writer has closed and the pipe is empty, and at -1, which a
        // non-blocking descriptor gives while a writer is open but has sent nothing. Call it after
        // the encode, or it may stop early.
        for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
            bytes.insert(bytes.end(), chunk, chunk + n);
        return bytes;
    }
};

TEST_F(SpecialDestinationTest, FolderIsRefusedAtDetect)
{
    std::filesystem::create_directory(path("out.mp3"));

    const EncodeOutcome outcome = encode();

    EXPECT_EQ(outcome.detect, GOGO_ERR_OUTPUT_FOLDER);
    EXPECT_TRUE(std::filesystem::is_directory(path("out.mp3")));
    EXPECT_TRUE(std::filesystem::is_empty(path("out.mp3")));
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"in.wav", "out.mp3"}));
}

TEST_F(SpecialDestinationTest, FifoWithoutReaderIsRefusedAtDetect)
{
    ASSERT_EQ(::mkfifo(path("out.mp3").c_str(), 0600), 0);

    // An ordinary open for writing would wait for a reader and hang the test; an error is expected
    // instead.
    EXPECT_EQ(encode().detect, GOGO_ERR_OUTPUT_CREATE);
    EXPECT_TRUE(std::filesystem::is_fifo(path("out.mp3")));
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"in.wav", "out.mp3"}));
}

TEST_F(SpecialDestinationTest, FifoWithReaderGetsTheStream)
{
    ASSERT_EQ(::mkfifo(path("out.mp3").c_str(), 0600), 0);
    // Half a second of MP3 fits the pipe's buffer: no reader thread needed.
    const int reader = ::open(path("out.mp3").c_str(), O_RDONLY | O_NONBLOCK);
    // With O_NONBLOCK the reading end opens although there is no writer yet, so one thread can
    // hold both ends.
    ASSERT_GE(reader, 0);

    const EncodeOutcome outcome = encode();
    // The bytes wait in the pipe as long as the reading end stays open, so they are drained before
    // it is closed.
    const Bytes mp3 = drain(reader);
    ::close(reader);

    EXPECT_EQ(outcome.lastResult, GOGO_END);
    EXPECT_TRUE(std::filesystem::is_fifo(path("out.mp3")));
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"in.wav", "out.mp3"}));
    const DecodedAudio audio = decodeMp3(mp3);
    EXPECT_GE(audio.frames(), static_cast<std::size_t>(kFrames));  // no info tag to trim with
    EXPECT_GT(toneShare(audio.channel(0), audio.rate, kTone), 0.9);
}

TEST_F(SpecialDestinationTest, FifoWhoseReaderLeavesIsAWriteError)
{
    ASSERT_EQ(::mkfifo(path("out.mp3").c_str(), 0600), 0);
    const int reader = ::open(path("out.mp3").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(MPGE_initializeWork(), GOGO_OK);
    for (const Item &item : fileItems(path("in.wav"), path("out.mp3")))
        MPGE_setConfigure(item.item, item.value1, item.secondValue());
    // The reader must still be there at this call, since a FIFO without one is refused at detect.
    // It leaves afterwards, which moves the failure to the writing.
    ASSERT_EQ(MPGE_detectConfigure(), GOGO_OK);
    ::close(reader);

    int32_t result = GOGO_OK;
    // Which call first writes to the pipe is left open, so the loop runs until some call reports
    // something other than GOGO_OK.
    while (result == GOGO_OK)
        result = MPGE_processFrame();

    // The process is still here (no SIGPIPE) to see the error.
    EXPECT_EQ(result, GOGO_ERR_WRITE);
    EXPECT_EQ(MPGE_endCoder(), GOGO_OK);
    EXPECT_TRUE(std::filesystem::is_fifo(path("out.mp3")));
}

TEST_F(SpecialDestinationTest, CharacterDeviceIsWrittenInPlace)
{
    // As root the device is a node of our own, so that a fault cannot
    // replace the system's /dev/null.
    std::string device = "/dev/null";
    if (::geteuid() == 0) {
        device = path("null");
        // On Linux, major 1 and minor 3 are the null device. Creating a device node needs
        // privileges, hence the root branch.
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    }

    const EncodeOutcome outcome = runEncode(fileItems(path("in.wav"), device));

    EXPECT_EQ(outcome.lastResult, GOGO_END);
    struct stat info {};
    ASSERT_EQ(::stat(device.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    // As root the node lies in the test's folder beside in.wav, which makes two entries; /dev/null
    // itself adds none.
    EXPECT_EQ(folderEntries().size(), ::geteuid() == 0 ? 2u : 1u);
}

// Names up to the file system's limit of 255 bytes: a hidden temporary name,
// where one is needed, must fit too.
struct LongNameCase {
    // The whole name in bytes, with the 4 of ".mp3" included: 247 means 243 times 'n' and the
    // extension.
    std::size_t length;
    bool complete;
};

void PrintTo(const LongNameCase &c, std::ostream *os)
{
    *os << c.length << (c.complete ? " bytes, completed" : " bytes, aborted");
}

class LongNameTest : public OutputTest, public ::testing::WithParamInterface<LongNameCase> {};

TEST_P(LongNameTest, EarlierFileStaysUntilTheCommit)
{
    const std::string name = std::string(GetParam().length - 4, 'n') + ".mp3";
    writeFile(path(name), {'o', 'l', 'd'});
    ASSERT_EQ(MPGE_initializeWork(), GOGO_OK);
    for (const Item &item : fileItems(path("in.wav"), path(name)))
        MPGE_setConfigure(item.item, item.value1, item.secondValue());
    ASSERT_EQ(MPGE_detectConfigure(), GOGO_OK);
    ASSERT_EQ(MPGE_processFrame(), GOGO_OK);
    // in.wav and the earlier file make two; a named temporary file is the third.
    EXPECT_EQ(folderEntries().size(), unnamedFilesWork(folder_) ? 2u : 3u);  // a hidden file where needed
    EXPECT_EQ(readFile(path(name)), (Bytes{'o', 'l', 'd'}));

    int32_t result = GOGO_OK;
    // In the aborted case the loop does not run at all, so the encode is closed after its single
    // frame with result still GOGO_OK.
    while (GetParam().complete && result == GOGO_OK)
        result = MPGE_processFrame();
    EXPECT_EQ(MPGE_closeCoder(), GOGO_OK);
    EXPECT_EQ(MPGE_endCoder(), GOGO_OK);

    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"in.wav", name}));
    if (GetParam().complete) {
        EXPECT_EQ(result, GOGO_END);
        expectDecodesToTheSource(readFile(path(name)));
    } else {
        EXPECT_EQ(readFile(path(name)), (Bytes{'o', 'l', 'd'}));
    }
}

// A hidden name of the form ".name." adds 2 bytes before any suffix. That leaves 6 bytes at 247, 5
// at 248 and 2 at 251, while at 255 even the leading dot no longer fits.
INSTANTIATE_TEST_SUITE_P(Lengths, LongNameTest,
                         ::testing::Values(LongNameCase{247, true}, LongNameCase{248, true}, LongNameCase{251, true},
                                           LongNameCase{255, true}, LongNameCase{255, false}),
                         [](const auto &info) {
                             // The ending keeps the two 255-byte cases apart, as GoogleTest does
                             // not accept equal names.
                             return std::to_string(info.param.length) + (info.param.complete ? "Done" : "Aborted");
                         });

// The library takes names as bytes: they need not be UTF-8.
TEST_F(OutputTest, NamesThatAreNotUtf8)
{
    const std::string source = "in\xff\xfe.wav";
    // The first two bytes start a three-byte UTF-8 sequence that is cut short, and the third is a
    // lead byte with nothing to follow it. The dot also ends the hex escape, which would otherwise
    // take in further hex digits.
    const std::string destination = "out\xe9\x80\xc3.mp3";
    std::filesystem::rename(path("in.wav"), path(source));

    const EncodeOutcome outcome = runEncode(fileItems(path(source), path(destination)));

    EXPECT_EQ(outcome.lastResult, GOGO_END);
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{source, destination}));
    expectDecodesToTheSource(readFile(path(destination)));
}

}  // namespace
