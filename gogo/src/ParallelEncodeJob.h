#pragma once

#include "ChunkEncoder.h"
#include "ChunkJoiner.h"
#include "ContainerWriter.h"
#include "EncodeJob.h"
#include "EncoderSettings.h"
#include "FileSource.h"
#include "Id3Tag.h"
#include "InfoTag.h"
#include "LameSession.h"
#include "MainDataPacker.h"
#include "OutputFile.h"
#include "SchedulingFollower.h"
#include "TrackLoudness.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace gogo {

// One file encoded by several LAME encoders at once: the source is cut into
// chunks (ChunkPlan), worker threads encode them, and the caller's steps join
// them in order (ChunkJoiner) into one stream whose bit reservoir runs across
// the joins.
// Only a few chunks wait at a time, so memory does not grow with the file.
// Several encoders never make a file fail that one would encode: where two
// joins in a row fail, the encoder before goes on alone to the end; a stream
// that cannot be laid out or fails the check of every frame written is
// encoded again by one encoder.
class ParallelEncodeJob final : public Encode {
public:
    // Null when the settings or the source give nothing to split (one
    // processor, memory input, a destination that cannot go back, a single
    // chunk, an output rate other than the input's, or a fault the single
    // encoder reports). Throws GogoError like
    // EncodeJob for what it finds about the destination.
    static std::unique_ptr<Encode> create(const EncoderSettings &settings);
    ~ParallelEncodeJob() override;

    int32_t frameTotal() const override { return frameTotal_; }
    bool encodeNextFrame() override;

private:
    // `stream` and `inputScale`: what LAME makes of the settings, asked once by create().
    ParallelEncodeJob(const EncoderSettings &settings, std::unique_ptr<FileSource> source, const StreamInfo &stream,
                      float inputScale);

    // Started from the first step, on the thread that drives the encode, so
    // that they begin with its scheduling. Returns false when none could start.
    bool startWorkers();
    void work();
    void stopWorkers();
    // Waits for the workers to end once every chunk is taken.
    void endWorkers();
    EncodedChunk take(std::size_t k);
    // Joins chunks until the current step's frames are out; finishes at the last step.
    bool joinStep();
    void joinNext();
    void finish();
    std::uint64_t stepsJoined() const;
    // The file from the start again, on one encoder, through the remaining steps.
    void startSingle();
    bool singleStep();

    EncoderSettings settings_;
    // The chunk encoders' settings: the track's gain is measured apart from them.
    EncoderSettings chunkSettings_;
    std::unique_ptr<FileSource> source_;
    std::size_t frameSamples_;
    ChunkPlan plan_;
    int32_t frameTotal_;
    StreamCheck check_;
    std::unique_ptr<TrackLoudness> loudness_;  // with ReplayGain only
    std::unique_ptr<Id3Tag> tag_;
    std::unique_ptr<OutputFile> output_;
    std::unique_ptr<ContainerWriter> container_;
    StreamTally tally_;
    MainDataPacker packer_;
    std::vector<unsigned char> infoTag_;

    ChunkJoiner joiner_;
    std::size_t joined_ = 0;  // chunks taken by the caller's steps
    int32_t steps_ = 0;
    bool alone_ = false;  // the encoder before goes on over every chunk left

    std::unique_ptr<Encode> single_;
    int32_t singleFrom_ = 0;  // the step at which the single encoder started
    int32_t singleSteps_ = 0;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t nextChunk_ = 0;                  // next chunk for a worker
    std::map<std::size_t, EncodedChunk> ready_;  // encoded, not yet joined
    std::exception_ptr failure_;
    std::atomic<bool> stop_{false};
    std::size_t window_;
    SchedulingFollower scheduling_;
    std::vector<std::thread> workers_;
};

}  // namespace gogo
