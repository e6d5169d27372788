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
    for (const Item &item : items)
        MPGE_setConfigure(item.item, item.value1, item.secondValue());
    outcome.detect = MPGE_detectConfigure();
    if (outcome.detect == GOGO_OK) {
        EXPECT_EQ(MPGE_getConfigure(GOGO_ITEM_FRAME_TOTAL, &outcome.frameTotal), GOGO_OK);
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

void GogoTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "gogotest.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
}

void GogoTest::TearDown()
{
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(folder_);
}

std::vector<std::string> GogoTest::folderEntries() const
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

Bytes riffChunk(const Bytes &file, const std::string &id)
{
    std::size_t pos = 12;
    while (pos + 8 <= file.size()) {
        const uint32_t size =
            file[pos + 4] | file[pos + 5] << 8 | file[pos + 6] << 16 | static_cast<uint32_t>(file[pos + 7]) << 24;
        if (std::memcmp(file.data() + pos, id.data(), 4) == 0) {
            const std::size_t end = std::min(file.size(), pos + 8 + size);
            return Bytes(file.begin() + static_cast<std::ptrdiff_t>(pos + 8),
                         file.begin() + static_cast<std::ptrdiff_t>(end));
        }
        pos += 8 + size + (size & 1);
    }
    return {};
}

}  // namespace gogotest
