#include "ParallelEncodeJob.h"

#include "EncodeTag.h"
#include "FileIo.h"
#include "GogoError.h"
#include "LameSession.h"

#include <algorithm>
#include <optional>
#include <pthread.h>
#include <system_error>

namespace gogo {
namespace {

// Joins that fail in a row before the encoder before goes on alone: content
// on which encoders started apart do not meet again.
constexpr std::size_t kFailedJoinsToGoAlone = 2;
// Samples a channel in the shortest MP3 frame (MPEG-2 and 2.5).
constexpr std::size_t kShortestFrameSamples = 576;

int workersFor(const EncoderSettings &settings)
{
    // More threads than this would only cut the file finer.
    return std::min(settings.processors, static_cast<int>(GOGO_MAX_PROCESSORS));
}

std::uint64_t framesOf(const FileSource &source, std::size_t frameSamples)
{
    return (source.totalFrames().value_or(0) + frameSamples - 1) / frameSamples;
}

// The highest bit rate a joined VBR frame may grow to; 0 for CBR.
int growthCeilingKbps(const EncoderSettings &settings)
{
    if (!settings.vbrQuality)
        return 0;
    return settings.vbrRange ? settings.vbrRange->high : 320;
}

}  // namespace

std::unique_ptr<Encode> ParallelEncodeJob::create(const EncoderSettings &settings)
{
    const auto *path = std::get_if<std::string>(&settings.input);
    if (workersFor(settings) < 2 || !path || !settings.destination)
        return nullptr;
    std::unique_ptr<FileSource> source;
    std::optional<StreamInfo> stream;
    float inputScale = 1;
    try {
        source = std::make_unique<FileSource>(*path);
        if (sameExistingFile(*path, *settings.destination))
            return nullptr;
        // Only a file can be encoded again from its start if a join goes wrong.
        if (destinationKind(*settings.destination) != DestinationKind::File)
            return nullptr;
        // Too short for two chunks even in the shortest frames: no encoder
        // need be set up to learn the frame length.
        if (ChunkPlan(framesOf(*source, kShortestFrameSamples), workersFor(settings)).count() < 2)
            return nullptr;
        const LameSession probe(settings, source->format(), false);
        // Frames line up with the source's samples only when LAME does not resample.
        if (probe.streamInfo().sampleRate != source->format().sampleRate)
            return nullptr;
        stream = probe.streamInfo();
        inputScale = probe.inputScale();
    } catch (const GogoError &) {
        return nullptr;  // the single encoder finds the same fault and reports it
    }
    const auto frameSamples = static_cast<std::size_t>(stream->frameSamples);
    if (ChunkPlan(framesOf(*source, frameSamples), workersFor(settings)).count() < 2)
        return nullptr;
    return std::unique_ptr<Encode>(new ParallelEncodeJob(settings, std::move(source), *stream, inputScale));
}

ParallelEncodeJob::ParallelEncodeJob(const EncoderSettings &settings, std::unique_ptr<FileSource> source,
                                     const StreamInfo &stream, float inputScale)
    : settings_(settings)
    , chunkSettings_(settings)
    , source_(std::move(source))
    , frameSamples_(static_cast<std::size_t>(stream.frameSamples))
    , plan_(framesOf(*source_, frameSamples_), workersFor(settings))
    , frameTotal_(stepCount(source_->totalFrames(), frameSamples_))
    , tag_(encodeTag(settings, source_.get(), true))
    , packer_(growthCeilingKbps(settings),
              [this](std::span<const unsigned char> frame) {
                  check_.add(frame);
                  tally_.add(frame);
                  output_->append(frame);
              })
    , joiner_(plan_, packer_)
    , window_(2 * static_cast<std::size_t>(workersFor(settings)))
{
    chunkSettings_.replayGain = false;
    if (settings.replayGain)
        loudness_ = std::make_unique<TrackLoudness>(*source_, stream, inputScale, plan_);
    // Created last, so that a refused setting leaves no file behind.
    output_ = openOutput(*settings.destination, DestinationKind::File);
    if (tag_)
        output_->append(tag_->bytes());
    container_ = makeContainerWriter(settings.outputFormat, stream);
    container_->begin(*output_);
}

ParallelEncodeJob::~ParallelEncodeJob()
{
    stopWorkers();
}

void ParallelEncodeJob::stopWorkers()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    endWorkers();
}

void ParallelEncodeJob::endWorkers()
{
    changed_.notify_all();
    for (std::thread &worker : workers_)
        worker.join();
    workers_.clear();
}

bool ParallelEncodeJob::startWorkers()
{
    const std::size_t threads = std::min(plan_.count(), static_cast<std::size_t>(workersFor(settings_)));
    for (std::size_t i = 0; i < threads; ++i) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error &) {
            break;  // a thread limit: the threads that started share the chunks
        }
    }
    return !workers_.empty();
}

void ParallelEncodeJob::work()
{
    pthread_setname_np(pthread_self(), "gogo chunk");
    SchedulingFollower::Following following;
    const auto keepGoing = [&] {
        scheduling_.follow(following);
        return !stop_.load(std::memory_order_relaxed);
    };
    for (;;) {
        std::size_t k = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock,
                          [this] { return stop_ || nextChunk_ >= plan_.count() || nextChunk_ < joined_ + window_; });
            if (stop_ || nextChunk_ >= plan_.count())
                return;
            k = nextChunk_++;
        }
        try {
            EncodedChunk chunk = encodeChunk(chunkSettings_, *source_, plan_.span(k), k == 0, keepGoing);
            {
                const std::lock_guard lock(mutex_);
                ready_.emplace(k, std::move(chunk));
            }
            changed_.notify_all();
            // After the frames are out, so that the join does not wait for it.
            if (loudness_)
                loudness_->measure(k, keepGoing);
        } catch (...) {
            // Any failure fails the encode: the other workers stop too.
            const std::lock_guard lock(mutex_);
            if (!failure_)
                failure_ = std::current_exception();
            stop_ = true;
        }
        changed_.notify_all();
    }
}

EncodedChunk ParallelEncodeJob::take(std::size_t k)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || ready_.contains(k); });
    if (failure_)
        std::rethrow_exception(failure_);
    EncodedChunk chunk = std::move(ready_.at(k));
    ready_.erase(k);
    joined_ = k + 1;
    lock.unlock();
    changed_.notify_all();
    return chunk;
}

std::uint64_t ParallelEncodeJob::stepsJoined() const
{
    if (joined_ >= plan_.count())
        return static_cast<std::uint64_t>(frameTotal_);
    return joined_ == 0 ? 0 : plan_.boundary(joined_);
}

bool ParallelEncodeJob::encodeNextFrame()
{
    ++steps_;
    scheduling_.lead();
    if (steps_ == 1 && !startWorkers())
        startSingle();
    if (!single_) {
        try {
            return joinStep();
        } catch (const StreamLayoutError &) {
            startSingle();
        }
    }
    return singleStep();
}

bool ParallelEncodeJob::joinStep()
{
    if (steps_ < frameTotal_) {
        while (stepsJoined() < static_cast<std::uint64_t>(steps_))
            joinNext();
        return false;
    }
    while (joined_ < plan_.count())
        joinNext();
    finish();
    return true;
}

void ParallelEncodeJob::joinNext()
{
    const std::size_t k = joined_;
    if (alone_) {
        joiner_.continueInstead(k);
        joined_ = k + 1;
        return;
    }
    EncodedChunk chunk = take(k);
    if (k == 0) {
        // Stands in for the info tag until the stream is complete.
        infoTag_ = std::move(chunk.infoTag);
        output_->append(infoTag_);
    }
    joiner_.add(k, std::move(chunk));
    if (joiner_.continuedInARow() >= kFailedJoinsToGoAlone) {
        stopWorkers();
        alone_ = true;
    }
}

void ParallelEncodeJob::finish()
{
    packer_.finish();
    // Every chunk is taken: the workers end once they have measured theirs.
    endWorkers();
    joiner_.dropEncoder();
    ready_.clear();
    const std::optional<ReplayGain> gain = loudness_ ? std::optional(loudness_->result()) : std::nullopt;
    const std::uint64_t samples = source_->totalFrames().value_or(0);
    const std::uint64_t tagBytes = tag_ ? tag_->bytes().size() : 0;
    if (!infoTag_.empty()) {
        tally_.writeTag(infoTag_, samples, static_cast<int>(frameSamples_),
                        gain ? std::optional(gain->gainDb) : std::nullopt);
        output_->overwrite(tagBytes + container_->streamOffset(), infoTag_);
    }
    if (tag_ && gain) {
        tag_->setReplayGain(*gain);
        output_->overwrite(0, tag_->bytes());
    }
    container_->end(*output_, infoTag_.size() + tally_.bytes(), samples);
    output_->commit();
}

void ParallelEncodeJob::startSingle()
{
    stopWorkers();
    // Dropped uncommitted, the joined output leaves nothing behind.
    container_.reset();
    output_.reset();
    single_ = std::make_unique<EncodeJob>(settings_);
    singleFrom_ = steps_ - 1;
}

bool ParallelEncodeJob::singleStep()
{
    // The single encoder takes all its steps within the caller's remaining
    // ones, an even share each, and finishes at the caller's last.
    const std::int64_t calls = frameTotal_ - singleFrom_;
    const std::int64_t done = steps_ - singleFrom_;
    const auto target = static_cast<int32_t>((done * frameTotal_ + calls - 1) / calls);
    bool finished = false;
    while (singleSteps_ < target && !finished) {
        finished = single_->encodeNextFrame();
        ++singleSteps_;
    }
    return finished;
}

}  // namespace gogo
