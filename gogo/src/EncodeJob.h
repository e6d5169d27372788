#pragma once

#include "ContainerWriter.h"
#include "EncoderSettings.h"
#include "Id3Tag.h"
#include "LameSession.h"
#include "OutputFile.h"
#include "PcmSource.h"
#include "SampleDecoder.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace gogo {

// One encode from source to committed destination, a step at a time.
// Destroying an unfinished encode leaves no trace of its output.
class Encode {
public:
    virtual ~Encode() = default;
    // Steps encodeNextFrame() will take; 0 when the source does not tell its length.
    virtual int32_t frameTotal() const = 0;
    // Takes one frame's worth of source samples further. Returns true when
    // the input is exhausted and the destination is complete.
    virtual bool encodeNextFrame() = 0;
};

// Steps for a source of `frames` sample frames taken `framesPerStep` at a time:
// the step that takes the last samples also finishes; with none, one step finishes.
int32_t stepCount(std::optional<std::uint64_t> frames, std::size_t framesPerStep);

// The encode the settings call for: several encoders when item 19 asks for
// them and the source can be split, else one.
std::unique_ptr<Encode> startEncode(const EncoderSettings &settings);

// One encoder on the calling thread, a frame per step.
class EncodeJob final : public Encode {
public:
    // Opens and checks the source, looks at the destination, sets up LAME and
    // starts the output.
    // Throws GogoError with the detect-time codes.
    explicit EncodeJob(const EncoderSettings &settings);

    int32_t frameTotal() const override { return frameTotal_; }
    bool encodeNextFrame() override;

private:
    void finish();

    std::unique_ptr<PcmSource> source_;
    DestinationKind destinationKind_;
    LameSession lame_;
    std::size_t framesPerStep_;
    SampleDecoder decoder_;
    std::unique_ptr<Id3Tag> tag_;
    PeakMeter peak_;
    std::unique_ptr<OutputFile> output_;
    std::unique_ptr<ContainerWriter> container_;
    int32_t frameTotal_ = 0;
    std::uint64_t framesIn_ = 0;
    std::uint64_t mp3Bytes_ = 0;
};

}  // namespace gogo
