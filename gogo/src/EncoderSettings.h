#pragma once

#include "gogo.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace gogo {

enum class ChannelMode { Mono, Stereo, Joint, MidSide, Dual };
enum class OutputFormat { Mp3, RiffWave, RiffRmp3 };

struct PercentPair {
    int first;
    int second;
};

struct KbpsRange {
    int low;
    int high;
};

// Everything MPGE_setConfigure can set, with the defaults of an item not passed.
struct EncoderSettings {
    std::variant<std::monostate, std::string, GogoMemoryInput> input;
    std::optional<std::string> destination;
    ChannelMode channelMode = ChannelMode::Joint;
    int bitrateKbps = 128;
    bool psychoAcoustic = false;
    bool lowpass16k = false;
    std::array<int, GOGO_ITEM_UNIT_LAST - GOGO_ITEM_UNIT_FIRST + 1> units{};
    int emphasis = 0;
    std::optional<int> vbrQuality;
    int processors = 1;
    OutputFormat outputFormat = OutputFormat::Mp3;
    std::optional<KbpsRange> vbrRange;
    std::optional<PercentPair> extFilter;  // Low, High
    std::optional<PercentPair> midSide;    // threshold, power
    bool copyTags = true;
    bool replayGain = true;
    std::map<int, std::string> tagFields;  // GOGO_TAG_* to UTF-8 text
};

// Applies one MPGE_setConfigure item; returns GOGO_OK or the refusal code
// (GOGO_ERR_ITEM, GOGO_ERR_ARGUMENT) and then leaves `settings` unchanged.
int32_t applyItem(EncoderSettings &settings, uint32_t item, uint32_t value1, uintptr_t value2);

// The value MPGE_getConfigure reports for a single-valued item, if it has one.
std::optional<int32_t> itemValue(const EncoderSettings &settings, uint32_t item);

}  // namespace gogo
