/*
 * Drives the encoder through its C entry points for the tests, and picks apart what it wrote. Both
 * runs follow one order: initialise, pass the items, detect, and end, with the frame loop and
 * close between the last two for a full encode. The calls take no handle, so the runs share the
 * library's state and each must end before the next starts. The two parsers work on bytes already
 * in memory.
 */
#include "GogoTestSupport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdlib.h>

namespace gogotest {

std::vector<Item> fileItems(const std::string &source, const std::string &destination)
{
    return {{GOGO_ITEM_INPUT, GOGO_INPUT_FILE, 0, source}, {GOGO_ITEM_OUTPUT, 0, 0, destination}};
}

EncodeOutcome runEncode(const std::vector<Item> &items, int32_t maxCalls)
{
    EncodeOutcome outcome;
    EXPECT_EQ(MPGE_initializeWork(), GOGO_OK);
    // By reference, since secondValue() may give the address of the item's own text, which would
    // die with a loop copy.
    for (const Item &item : items)
        MPGE_setConfigure(item.item, item.value1, item.secondValue());
    outcome.detect = MPGE_detectConfigure();
    if (outcome.detect == GOGO_OK) {
        EXPECT_EQ(MPGE_getConfigure(GOGO_ITEM_FRAME_TOTAL, &outcome.frameTotal), GOGO_OK);
        // Running out of maxCalls leaves lastResult at -1, as does a failed detect, which leaves
        // calls at 0 too.
        while (outcome.calls < maxCalls) {
            const int32_t result = MPGE_processFrame();
            ++outcome.calls;
            if (result != GOGO_OK) {
                outcome.lastResult = result;
                break;
            }
        }
    }
    MPGE_closeCoder();
    EXPECT_EQ(MPGE_endCoder(), GOGO_OK);
    return outcome;
}

DetectOutcome detectOnly(const std::vector<Item> &items)
{
    DetectOutcome outcome;
    EXPECT_EQ(MPGE_initializeWork(), GOGO_OK);
    for (const Item &item : items)
        MPGE_setConfigure(item.item, item.value1, item.secondValue());
    outcome.result = MPGE_detectConfigure();
    EXPECT_EQ(MPGE_getConfigure(GOGO_ITEM_ERROR_CAUSE, &outcome.cause), GOGO_OK);
    EXPECT_EQ(MPGE_endCoder(), GOGO_OK);
    return outcome;
}

void GogoTest::SetUp()
{
    // mkdtemp replaces the X's in place, so the pattern becomes the folder's name.
    std::string pattern = (std::filesystem::temp_directory_path() / "gogotest.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
}

void GogoTest::TearDown()
{
    // A test may have taken the folder's permissions away; without them its entries could not be
    // removed.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(folder_);
}

std::vector<std::string> GogoTest::folderEntries() const
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder_))
        names.push_back(entry.path().filename().string());
    // The directory iterator gives no particular order.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<FrameHeader> frameHeaders(const Bytes &mp3)
{
    static constexpr int kMpeg1Kbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1};
    static constexpr int kMpeg2Kbps[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1};
    static constexpr int kMpeg1Rates[] = {44100, 48000, 32000, -1};
    std::vector<FrameHeader> headers;
    std::size_t pos = 0;
    while (pos + 4 <= mp3.size()) {
        const unsigned char *h = mp3.data() + pos;
        const int version = (h[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || ((h[1] >> 1) & 3) != 1 || version == 1)
            return {};
        const bool mpeg1 = version == 3;
        const int kbps = (mpeg1 ? kMpeg1Kbps : kMpeg2Kbps)[h[2] >> 4];
        // MPEG-2 halves the MPEG-1 rate and MPEG-2.5 quarters it: 44100, 22050, 11025. The
        // reserved -1 stays negative when shifted, so the check below refuses it.
        const int rate = kMpeg1Rates[(h[2] >> 2) & 3] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
        if (kbps <= 0 || rate <= 0)
            return {};
        headers.push_back({kbps, h[3] & 3});
        // The division rounds down before the padding byte is added: 128 kbps at 44100 Hz gives
        // 417 bytes, or 418 padded.
        pos += static_cast<std::size_t>((mpeg1 ? 144000 : 72000) * kbps / rate + ((h[2] >> 1) & 1));
    }
    return headers;
}

Bytes riffChunk(const Bytes &file, const std::string &id)
{
    // Chunks start after "RIFF", the size and the form type, four bytes each.
    std::size_t pos = 12;
    while (pos + 8 <= file.size()) {
        const uint32_t size =
            file[pos + 4] | file[pos + 5] << 8 | file[pos + 6] << 16 | static_cast<uint32_t>(file[pos + 7]) << 24;
        if (std::memcmp(file.data() + pos, id.data(), 4) == 0) {
            // A size that runs past the end of the file is cut to the bytes there are.
            const std::size_t end = std::min(file.size(), pos + 8 + size);
            return Bytes(file.begin() + static_cast<std::ptrdiff_t>(pos + 8),
                         file.begin() + static_cast<std::ptrdiff_t>(end));
        }
        // Chunks are padded to an even length: a size of 5 moves on by 14.
        pos += 8 + size + (size & 1);
    }
    return {};
}

}  // namespace gogotest
