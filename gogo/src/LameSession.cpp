#include "LameSession.h"

#include "ChannelMixer.h"
#include "GogoError.h"

#include <algorithm>
#include <cstdarg>
#include <lame/lame.h>
#include <mutex>

namespace gogo {
namespace {

constexpr int kLowpass16kHz = 16000;
constexpr int kQualityWithPsycho = 2;
constexpr int kQualityPlain = 5;
// LAME needs room for the worst case of one call: 1.25 x samples + 7200,
// counted at the output rate.
constexpr std::size_t kMp3Slack = 7200;

// LAME's progress and debug chatter has no reader in a library.
void quiet(const char *, va_list)
{}

MPEG_mode lameMode(ChannelMode mode, int inputChannels)
{
    if (inputChannels == 1)
        return MONO;
    switch (mode) {
    case ChannelMode::Mono: return MONO;
    case ChannelMode::Joint:
    case ChannelMode::MidSide: return JOINT_STEREO;
    case ChannelMode::Stereo:
    case ChannelMode::Dual:  // LAME writes no dual channel; two independent channels come closest.
        return STEREO;
    }
    return JOINT_STEREO;
}

bool bitrateFitsVersion(int kbps, int mpegVersion)
{
    // lame_get_version: 1 = MPEG-1; 0 = MPEG-2 and 2 = MPEG-2.5 share one table.
    static constexpr int kMpeg1[] = GOGO_MPEG1_KBPS;
    static constexpr int kMpeg2[] = GOGO_MPEG2_KBPS;
    if (mpegVersion == 1)
        return std::find(std::begin(kMpeg1), std::end(kMpeg1), kbps) != std::end(kMpeg1);
    return std::find(std::begin(kMpeg2), std::end(kMpeg2), kbps) != std::end(kMpeg2);
}

void applyFilters(lame_global_flags *flags, const EncoderSettings &settings, int inputRate)
{
    if (settings.lowpass16k)
        lame_set_lowpassfreq(flags, kLowpass16kHz);
    if (settings.extFilter) {
        // Low and High bound the low-pass transition band, in percent of the source's Nyquist frequency.
        const int nyquist = inputRate / 2;
        const int passEnd = nyquist * settings.extFilter->first / 100;
        const int stopStart = nyquist * settings.extFilter->second / 100;
        lame_set_lowpassfreq(flags, (passEnd + stopStart) / 2);
        lame_set_lowpasswidth(flags, stopStart - passEnd);
    }
}

void applyMidSide(lame_global_flags *flags, const EncoderSettings &settings)
{
    if (settings.channelMode == ChannelMode::MidSide)
        lame_set_force_ms(flags, 1);
    if (settings.midSide) {
        lame_set_msfix(flags, settings.midSide->first / 25.0);
        lame_set_interChRatio(flags, static_cast<float>(settings.midSide->second / 1000.0));
    }
}

void applyRate(lame_global_flags *flags, const EncoderSettings &settings)
{
    if (!settings.vbrQuality) {
        lame_set_VBR(flags, vbr_off);
        lame_set_brate(flags, settings.bitrateKbps);
        return;
    }
    lame_set_VBR(flags, vbr_mtrh);
    lame_set_VBR_q(flags, *settings.vbrQuality);
    if (settings.vbrRange) {
        lame_set_VBR_min_bitrate_kbps(flags, settings.vbrRange->low);
        lame_set_VBR_max_bitrate_kbps(flags, settings.vbrRange->high);
    }
}

// What every LAME of this encode shares: input, channel mode, quality, bit rate.
void applyCore(lame_global_flags *flags, const EncoderSettings &settings, const PcmFormat &input)
{
    lame_set_msgf(flags, quiet);
    lame_set_debugf(flags, quiet);
    lame_set_num_channels(flags, encodedChannels(input));
    lame_set_in_samplerate(flags, input.sampleRate);
    lame_set_mode(flags, lameMode(settings.channelMode, encodedChannels(input)));
    lame_set_quality(flags, settings.psychoAcoustic ? kQualityWithPsycho : kQualityPlain);
    applyRate(flags, settings);
}

// The output rate LAME chooses for the input and bit rate alone.
int outputRateFor(const EncoderSettings &settings, const PcmFormat &input)
{
    const std::unique_ptr<lame_global_flags, int (*)(lame_global_flags *)> probe(lame_init(), lame_close);
    if (!probe)
        throw GogoError(GOGO_ERR_NO_MEMORY);
    applyCore(probe.get(), settings, input);
    if (lame_init_params(probe.get()) < 0)
        throw GogoError(GOGO_ERR_ENCODER);
    return lame_get_out_samplerate(probe.get());
}

// LAME fills tables shared by all its encoders while it sets one up: the
// encoders of one file, set up on several threads, are set up one at a time.
std::mutex &setUpMutex()
{
    static std::mutex mutex;
    return mutex;
}

lame_global_flags *lockedInit()
{
    const std::lock_guard lock(setUpMutex());
    return lame_init();
}

}  // namespace

void LameSession::Closer::operator()(lame_global_struct *flags) const
{
    lame_close(flags);
}

LameSession::LameSession(const EncoderSettings &settings, const PcmFormat &input, bool reserveInfoTag)
    : flags_(lockedInit())
    , inputChannels_(encodedChannels(input))
{
    const std::lock_guard lock(setUpMutex());
    lame_global_flags *flags = flags_.get();
    if (!flags)
        throw GogoError(GOGO_ERR_NO_MEMORY);
    applyCore(flags, settings, input);
    // LAME picks the output rate from the low-pass too; the filters must not
    // move it away from what rate and bit rate call for.
    if (settings.lowpass16k || settings.extFilter)
        lame_set_out_samplerate(flags, outputRateFor(settings, input));
    lame_set_emphasis(flags, settings.emphasis);
    lame_set_findReplayGain(flags, settings.replayGain ? 1 : 0);
    lame_set_bWriteVbrTag(flags, reserveInfoTag ? 1 : 0);
    applyFilters(flags, settings, input.sampleRate);
    applyMidSide(flags, settings);

    if (lame_init_params(flags) < 0)
        throw GogoError(GOGO_ERR_ENCODER);
    if (!settings.vbrQuality && !bitrateFitsVersion(settings.bitrateKbps, lame_get_version(flags)))
        throw GogoError(GOGO_ERR_SETTINGS);
    // Each call takes a frame's worth of source samples; resampled up (a
    // source far below the MP3 rates) they become many frames.
    const std::uint64_t inRate = static_cast<std::uint64_t>(input.sampleRate);
    const std::uint64_t outRate = static_cast<std::uint64_t>(lame_get_out_samplerate(flags));
    const std::uint64_t outSamples =
        std::max<std::uint64_t>(frameSamples(), (frameSamples() * outRate + inRate - 1) / inRate);
    mp3_.resize(static_cast<std::size_t>(outSamples * 5 / 4 + kMp3Slack));
}

LameSession::~LameSession() = default;

std::size_t LameSession::frameSamples() const
{
    return static_cast<std::size_t>(lame_get_framesize(flags_.get()));
}

StreamInfo LameSession::streamInfo() const
{
    const lame_global_flags *flags = flags_.get();
    return {lame_get_num_channels(flags) == 1 || lame_get_mode(flags) == MONO ? 1 : 2, lame_get_out_samplerate(flags),
            lame_get_VBR(flags) == vbr_off ? lame_get_brate(flags) : 0, lame_get_framesize(flags),
            lame_get_encoder_delay(flags)};
}

float LameSession::inputScale() const
{
    return lame_get_scale(flags_.get());
}

std::span<const unsigned char> LameSession::encode(const SampleBlock &block)
{
    lame_global_flags *flags = flags_.get();
    const int frames = static_cast<int>(block.frames);
    const int room = static_cast<int>(mp3_.size());
    unsigned char *out = mp3_.data();
    const bool stereo = inputChannels_ == 2;
    int written = 0;
    // Mono goes through the planar calls with the one channel as both.
    switch (block.type) {
    case LameSampleType::Int16: {
        const auto *pcm = static_cast<const short *>(block.samples);
        written = stereo ? lame_encode_buffer_interleaved(flags, const_cast<short *>(pcm), frames, out, room)
                         : lame_encode_buffer(flags, pcm, pcm, frames, out, room);
        break;
    }
    case LameSampleType::Int32: {
        const auto *pcm = static_cast<const int *>(block.samples);
        written = stereo ? lame_encode_buffer_interleaved_int(flags, pcm, frames, out, room)
                         : lame_encode_buffer_int(flags, pcm, pcm, frames, out, room);
        break;
    }
    case LameSampleType::Float32: {
        const auto *pcm = static_cast<const float *>(block.samples);
        written = stereo ? lame_encode_buffer_interleaved_ieee_float(flags, pcm, frames, out, room)
                         : lame_encode_buffer_ieee_float(flags, pcm, pcm, frames, out, room);
        break;
    }
    case LameSampleType::Float64: {
        const auto *pcm = static_cast<const double *>(block.samples);
        written = stereo ? lame_encode_buffer_interleaved_ieee_double(flags, pcm, frames, out, room)
                         : lame_encode_buffer_ieee_double(flags, pcm, pcm, frames, out, room);
        break;
    }
    }
    if (written < 0)
        throw GogoError(written == -2 ? GOGO_ERR_NO_MEMORY : GOGO_ERR_ENCODER);
    return {out, static_cast<std::size_t>(written)};
}

std::span<const unsigned char> LameSession::flush()
{
    const int written = lame_encode_flush(flags_.get(), mp3_.data(), static_cast<int>(mp3_.size()));
    if (written < 0)
        throw GogoError(GOGO_ERR_ENCODER);
    return {mp3_.data(), static_cast<std::size_t>(written)};
}

std::span<const unsigned char> LameSession::infoTag()
{
    const std::size_t needed = lame_get_lametag_frame(flags_.get(), mp3_.data(), mp3_.size());
    if (needed > mp3_.size()) {
        mp3_.resize(needed);
        return {mp3_.data(), lame_get_lametag_frame(flags_.get(), mp3_.data(), mp3_.size())};
    }
    return {mp3_.data(), needed};
}

std::optional<bool> LameSession::wroteInfoTag() const
{
    if (lame_get_frameNum(flags_.get()) <= 0)
        return std::nullopt;
    // Asked for the tag's size only, LAME answers 0 when it writes none.
    unsigned char none = 0;
    return lame_get_lametag_frame(flags_.get(), &none, 0) > 0;
}

std::optional<double> LameSession::radioGainDb() const
{
    if (!lame_get_findReplayGain(flags_.get()))
        return std::nullopt;
    return lame_get_RadioGain(flags_.get()) / 10.0;
}

}  // namespace gogo
