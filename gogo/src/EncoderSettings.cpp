/*
 * Turns numbered items into EncoderSettings fields and reads them back. applyItem() picks a case
 * by item number, checks the values and stores them only once they pass, so a refused item leaves
 * the settings as they were. What value1 and value2 mean depends on the item: value2 may be a
 * number or a pointer carried as an integer. itemValue() gives nullopt for items it does not
 * report.
 */
#include "EncoderSettings.h"

#include "MemorySource.h"

#include <algorithm>

namespace gogo {
namespace {

constexpr int kMpeg1Kbps[] = GOGO_MPEG1_KBPS;
constexpr int kMpeg2Kbps[] = GOGO_MPEG2_KBPS;

// True when `kbps` is a bit rate of some MPEG audio version.
bool isMp3Bitrate(int kbps)
{
    // Being in either table is enough; whether the rate suits the output's sample rate is not
    // decided here.
    return std::find(std::begin(kMpeg1Kbps), std::end(kMpeg1Kbps), kbps) != std::end(kMpeg1Kbps)
           || std::find(std::begin(kMpeg2Kbps), std::end(kMpeg2Kbps), kbps) != std::end(kMpeg2Kbps);
}

bool isFlag(uint32_t value)
{
    return value <= 1;
}

int32_t applyFlag(bool &target, uint32_t value)
{
    // Anything but 0 or 1 is refused and leaves the target alone, so 2 does not count as on.
    if (!isFlag(value))
        return GOGO_ERR_ITEM;
    target = value == 1;
    return GOGO_OK;
}

bool isPercent(uint32_t value)
{
    return value <= 100;
}

int32_t applyInput(EncoderSettings &settings, uint32_t mode, uintptr_t value)
{
    if (value == 0)
        return GOGO_ERR_ARGUMENT;
    if (mode == GOGO_INPUT_FILE) {
        // Copies the text, which must be NUL-terminated, so the caller's buffer may go after the
        // call.
        settings.input = std::string(reinterpret_cast<const char *>(value));
        return GOGO_OK;
    }
    if (mode == GOGO_INPUT_MEMORY) {
        // The descriptor lives only during this call: keep a copy.
        const GogoMemoryInput input = *reinterpret_cast<const GogoMemoryInput *>(value);
        if (!isValidMemoryInput(input))
            return GOGO_ERR_ITEM;
        settings.input = input;
        return GOGO_OK;
    }
    return GOGO_ERR_ITEM;
}

int32_t applyPercentPair(std::optional<PercentPair> &target, uint32_t first, uintptr_t second, bool ordered)
{
    // `second` is compared at full width before the cast, so a large value cannot wrap into range.
    // With `ordered` the pair must rise: 50 and 50 is refused, yet passes without it.
    if (!isPercent(first) || second > 100 || (ordered && first >= second))
        return GOGO_ERR_ITEM;
    target = PercentPair{static_cast<int>(first), static_cast<int>(second)};
    return GOGO_OK;
}

int32_t applyTagField(EncoderSettings &settings, uint32_t field, uintptr_t text)
{
    if (text == 0)
        return GOGO_ERR_ARGUMENT;
    // Keeps out field numbers that propertyOf() in EncodeTag.cpp would take for a comment through
    // its default case.
    if (field < GOGO_TAG_TITLE || field > GOGO_TAG_COMMENT)
        return GOGO_ERR_ITEM;
    settings.tagFields[static_cast<int>(field)] = reinterpret_cast<const char *>(text);
    return GOGO_OK;
}

}  // namespace

int32_t applyItem(EncoderSettings &settings, uint32_t item, uint32_t value1, uintptr_t value2)
{
    // Caps the value at the largest int, so 0xFFFFFFFF becomes 0x7FFFFFFF and not a negative
    // number.
    const int value = static_cast<int>(std::min<uint32_t>(value1, 0x7FFFFFFF));
    switch (item) {
    case GOGO_ITEM_INPUT: return applyInput(settings, value1, value2);
    case GOGO_ITEM_OUTPUT:
        if (value2 == 0)
            return GOGO_ERR_ARGUMENT;
        settings.destination = std::string(reinterpret_cast<const char *>(value2));
        return GOGO_OK;
    case GOGO_ITEM_CHANNEL_MODE:
        // Tested before the cast; this relies on Dual being the highest mode and on the modes
        // running from 0 without gaps.
        if (value1 > static_cast<uint32_t>(ChannelMode::Dual))
            return GOGO_ERR_ITEM;
        settings.channelMode = static_cast<ChannelMode>(value1);
        return GOGO_OK;
    case GOGO_ITEM_BITRATE:
        if (!isMp3Bitrate(value))
            return GOGO_ERR_ITEM;
        settings.bitrateKbps = value;
        return GOGO_OK;
    case GOGO_ITEM_PSYCHO: return applyFlag(settings.psychoAcoustic, value1);
    case GOGO_ITEM_LOWPASS: return applyFlag(settings.lowpass16k, value1);
    case GOGO_ITEM_COPY_TAGS: return applyFlag(settings.copyTags, value1);
    case GOGO_ITEM_REPLAYGAIN: return applyFlag(settings.replayGain, value1);
    case GOGO_ITEM_TAG_FIELD: return applyTagField(settings, value1, value2);
    case GOGO_ITEM_EMPHASIS:
        if (value1 != 0 && value1 != 1 && value1 != 3)
            return GOGO_ERR_ITEM;
        settings.emphasis = value;
        return GOGO_OK;
    case GOGO_ITEM_VBR:
        if (value1 > 9)
            return GOGO_ERR_ITEM;
        settings.vbrQuality = value;
        return GOGO_OK;
    case GOGO_ITEM_PROCESSORS:
        // Any count is taken; the encode runs on the calling thread.
        settings.processors = value;
        return GOGO_OK;
    case GOGO_ITEM_OUTPUT_FORMAT:
        if (value1 > static_cast<uint32_t>(OutputFormat::RiffRmp3))
            return GOGO_ERR_ITEM;
        settings.outputFormat = static_cast<OutputFormat>(value1);
        return GOGO_OK;
    case GOGO_ITEM_VBR_RANGE:
        // Both ends may be equal, as in 128 to 128. The first needs no upper check of its own: it
        // cannot exceed the second, which is at most 320. Neither has to be a rate from the
        // tables.
        if (value1 < 8 || value2 > 320 || value2 < value1)
            return GOGO_ERR_ITEM;
        settings.vbrRange = KbpsRange{value, static_cast<int>(value2)};
        return GOGO_OK;
    case GOGO_ITEM_EXT_FILTER: return applyPercentPair(settings.extFilter, value1, value2, true);
    case GOGO_ITEM_MS_PARAM: return applyPercentPair(settings.midSide, value1, value2, false);
    default:
        if (item >= GOGO_ITEM_UNIT_FIRST && item <= GOGO_ITEM_UNIT_LAST) {
            if (!isFlag(value1))
                return GOGO_ERR_ITEM;
            // The first unit item lands at index 0; itemValue() subtracts the same base.
            settings.units[item - GOGO_ITEM_UNIT_FIRST] = value;
            return GOGO_OK;
        }
        return GOGO_ERR_ITEM;
    }
}

std::optional<int32_t> itemValue(const EncoderSettings &settings, uint32_t item)
{
    switch (item) {
    case GOGO_ITEM_CHANNEL_MODE: return static_cast<int32_t>(settings.channelMode);
    case GOGO_ITEM_BITRATE: return settings.bitrateKbps;
    case GOGO_ITEM_PSYCHO: return settings.psychoAcoustic ? 1 : 0;
    case GOGO_ITEM_LOWPASS: return settings.lowpass16k ? 1 : 0;
    case GOGO_ITEM_EMPHASIS: return settings.emphasis;
    // -1 tells that no VBR quality was set, as 0 is itself an accepted quality.
    case GOGO_ITEM_VBR: return settings.vbrQuality.value_or(-1);
    case GOGO_ITEM_PROCESSORS: return settings.processors;
    case GOGO_ITEM_OUTPUT_FORMAT: return static_cast<int32_t>(settings.outputFormat);
    case GOGO_ITEM_COPY_TAGS: return settings.copyTags ? 1 : 0;
    case GOGO_ITEM_REPLAYGAIN: return settings.replayGain ? 1 : 0;
    default:
        // Item 15 doubles as the frame total, which the library answers itself.
        if (item >= GOGO_ITEM_UNIT_FIRST && item < GOGO_ITEM_FRAME_TOTAL)
            return settings.units[item - GOGO_ITEM_UNIT_FIRST];
        return std::nullopt;
    }
}

}  // namespace gogo
