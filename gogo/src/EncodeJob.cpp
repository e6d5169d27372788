/*
 * Runs one encode from opened source to committed output. The constructor chains the parts: the
 * source's format sets up LAME, LAME's frame size sets the step and the decoder, and the
 * destination's kind decides whether leading parts can be filled in later. encodeNextFrame() then
 * moves one step of samples through decoder, encoder and output, and once the source is exhausted
 * finish() flushes, completes the leading parts and commits.
 */
#include "EncodeJob.h"

#include "EncodeTag.h"
#include "FileIo.h"
#include "FileSource.h"
#include "GogoError.h"
#include "MemorySource.h"
#include "ParallelEncodeJob.h"

#include <algorithm>
#include <limits>

namespace gogo {
namespace {

std::unique_ptr<PcmSource> openSource(const EncoderSettings &settings)
{
    if (!settings.destination)
        throw GogoError(GOGO_ERR_SETTINGS);
    if (const auto *memory = std::get_if<GogoMemoryInput>(&settings.input))
        return std::make_unique<MemorySource>(*memory);
    const auto *path = std::get_if<std::string>(&settings.input);
    if (!path)
        throw GogoError(GOGO_ERR_SETTINGS);
    auto source = std::make_unique<FileSource>(*path);
    // Runs before the constructor opens the output, so an encode onto its own input is refused
    // while that file is still untouched.
    if (sameExistingFile(*path, *settings.destination))
        throw GogoError(GOGO_ERR_SAME_FILE);
    return source;
}

}  // namespace

int32_t stepCount(std::optional<std::uint64_t> frames, std::size_t framesPerStep)
{
    if (!frames)
        return 0;
    // Rounds up, with at least one step: at 1152 per step, 2305 frames give 3, and 0 frames give
    // 1.
    const std::uint64_t steps = std::max<std::uint64_t>(1, (*frames + framesPerStep - 1) / framesPerStep);
    if (steps > static_cast<std::uint64_t>(std::numeric_limits<int32_t>::max()))
        throw GogoError(GOGO_ERR_INPUT_FORMAT);
    return static_cast<int32_t>(steps);
}

std::unique_ptr<Encode> startEncode(const EncoderSettings &settings)
{
    if (auto parallel = ParallelEncodeJob::create(settings))
        return parallel;
    return std::make_unique<EncodeJob>(settings);
}

EncodeJob::EncodeJob(const EncoderSettings &settings)
    : source_(openSource(settings))
    , destinationKind_(destinationKind(*settings.destination))
    , lame_(settings, source_->format(), destinationKind_ == DestinationKind::File)
    , framesPerStep_(lame_.frameSamples())
    , decoder_(source_->format(), framesPerStep_)
    , tag_(encodeTag(settings, dynamic_cast<const FileSource *>(source_.get()),
                     destinationKind_ == DestinationKind::File))
    , frameTotal_(stepCount(source_->totalFrames(), framesPerStep_))
{
    // Created last, so that a refused source or setting leaves no file behind.
    output_ = openOutput(*settings.destination, destinationKind_);
    if (tag_)
        output_->append(tag_->bytes());
    container_ = makeContainerWriter(settings.outputFormat, lame_.streamInfo());
    container_->begin(*output_);
}

bool EncodeJob::encodeNextFrame()
{
    const std::size_t frames = source_->read(decoder_.raw(), framesPerStep_);
    if (frames > 0) {
        const SampleBlock block = decoder_.decode(frames);
        if (tag_)
            peak_.add(block, encodedChannels(source_->format()));
        const auto mp3 = lame_.encode(block);
        output_->append(mp3);
        mp3Bytes_ += mp3.size();
        framesIn_ += frames;
    }
    if (!source_->exhausted())
        return false;
    finish();
    return true;
}

void EncodeJob::finish()
{
    const auto tail = lame_.flush();
    output_->append(tail);
    mp3Bytes_ += tail.size();
    // The info tag takes the place of the frame LAME reserved at the start.
    const std::uint64_t tagBytes = tag_ ? tag_->bytes().size() : 0;
    // Either term may be zero: a RIFF output has no tag, and a plain MP3 has no container header.
    output_->overwrite(tagBytes + container_->streamOffset(), lame_.infoTag());
    if (const auto gain = lame_.radioGainDb(); tag_ && gain) {
        tag_->setReplayGain({*gain, peak_.peak()});
        // Goes over the tag the constructor wrote, so its length must not have changed, or it
        // would run into the stream.
        output_->overwrite(0, tag_->bytes());
    }
    const StreamInfo stream = lame_.streamInfo();
    // Converts to the output rate: 44100 frames read at 44100 Hz count as 22050 when LAME puts out
    // 22050 Hz. Multiplying first keeps the integer division from losing precision.
    const std::uint64_t samplesOut = framesIn_ * static_cast<std::uint64_t>(stream.sampleRate)
                                     / static_cast<std::uint64_t>(source_->format().sampleRate);
    container_->end(*output_, mp3Bytes_, samplesOut);
    output_->commit();
}

}  // namespace gogo
