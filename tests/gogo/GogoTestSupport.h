#pragma once

#include "WavBuilder.h"
#include "gogo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gogotest {

struct Item {
    uint32_t item;
    uint32_t value1;
    uintptr_t value2 = 0;
    std::string text = {};  // when set, value2 is its address

    uintptr_t secondValue() const { return text.empty() ? value2 : reinterpret_cast<uintptr_t>(text.c_str()); }
};

// What one encode through the entry points came to.
struct EncodeOutcome {
    int32_t detect = -1;
    int32_t frameTotal = -1;
    int32_t calls = 0;        // processFrame calls until a non-zero result
    int32_t lastResult = -1;  // that non-zero result
};

// Initialises, passes the items, detects and (if detect succeeded) runs
// processFrame until it returns non-zero, at most `maxCalls` times; then
// closes and ends.
EncodeOutcome runEncode(const std::vector<Item> &items, int32_t maxCalls = 1 << 30);
// Initialises, passes the items and detects, then ends: detect's result and
// the cause it left (item 50).
struct DetectOutcome {
    int32_t result = -1;
    int32_t cause = 0;
};
DetectOutcome detectOnly(const std::vector<Item> &items);

std::vector<Item> fileItems(const std::string &source, const std::string &destination);

// A fresh folder per test, removed afterwards.
class GogoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string &name) const { return folder_ + "/" + name; }
    // Names in the folder, hidden ones included.
    std::vector<std::string> folderEntries() const;

    std::string folder_;
};

struct FrameHeader {
    int bitrateKbps;
    int emphasis;
};

// The headers of the MPEG audio layer III frames that make up `mp3`, front
// to back (the info tag frame first); empty when a frame does not start where
// the previous one ends.
std::vector<FrameHeader> frameHeaders(const Bytes &mp3);

// The bytes of the first chunk `id` in a RIFF file, or empty when there is none.
Bytes riffChunk(const Bytes &file, const std::string &id);

}  // namespace gogotest
