#pragma once

#include "EncoderSettings.h"
#include "PcmFormat.h"
#include "SampleDecoder.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct lame_global_struct;

namespace gogo {

// What a container header needs to know about the MP3 stream.
struct StreamInfo {
    int channels;
    int sampleRate;
    int bitrateKbps;  // nominal; 0 for VBR
    int frameSamples;
    int encoderDelay;
};

// One LAME encoder set up from the settings for the given input.
class LameSession {
public:
    // `reserveInfoTag`: LAME starts the stream with a frame for the info tag,
    // to be written over it at the end; only an output that can go back takes it.
    // Throws GogoError: GOGO_ERR_SETTINGS for a combination MP3 cannot carry,
    // GOGO_ERR_ENCODER when LAME refuses, GOGO_ERR_NO_MEMORY.
    LameSession(const EncoderSettings &settings, const PcmFormat &input, bool reserveInfoTag);
    ~LameSession();
    LameSession(const LameSession &) = delete;
    LameSession &operator=(const LameSession &) = delete;

    // Output samples per channel in one MP3 frame (1152 or 576).
    std::size_t frameSamples() const;
    StreamInfo streamInfo() const;
    // The factor LAME scales its input by before it encodes and analyses it
    // (its presets lower the level of low bit rates a little).
    float inputScale() const;

    // Each returns the MP3 bytes produced, valid until the next call.
    std::span<const unsigned char> encode(const SampleBlock &block);
    std::span<const unsigned char> flush();
    // The info tag frame that replaces the first frame once all is flushed
    // (empty when none was reserved).
    std::span<const unsigned char> infoTag();
    // Whether LAME began its stream with the info tag frame: asked for, and
    // the frames are large enough to hold it. Nullopt until LAME has encoded
    // its first audio frame (the tag frame comes out before that).
    std::optional<bool> wroteInfoTag() const;
    // The track's ReplayGain in dB, as the info tag has it, once flushed;
    // nullopt when the settings leave it out.
    std::optional<double> radioGainDb() const;

private:
    struct Closer {
        void operator()(lame_global_struct *flags) const;
    };
    std::unique_ptr<lame_global_struct, Closer> flags_;
    int inputChannels_;
    std::vector<unsigned char> mp3_;
};

}  // namespace gogo
