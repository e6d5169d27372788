#pragma once

#include "ContainerWriter.h"
#include "EncoderSettings.h"
#include "LameSession.h"
#include "OutputFile.h"
#include "PcmSource.h"
#include "SampleDecoder.h"

#include <cstdint>
#include <memory>

namespace gogo {

// One encode from source to committed destination, a frame per step.
// Destroying an unfinished job leaves no trace of its output.
class EncodeJob {
public:
    // Opens and checks the source, looks at the destination, sets up LAME and
    // starts the output.
    // Throws GogoError with the detect-time codes.
    explicit EncodeJob(const EncoderSettings &settings);

    // Steps encodeNextFrame() will take; 0 when the source does not tell its length.
    int32_t frameTotal() const { return frameTotal_; }

    // Reads one frame's worth of samples and encodes them. Returns true when
    // the input is exhausted and the destination is complete.
    bool encodeNextFrame();

private:
    void finish();

    std::unique_ptr<PcmSource> source_;
    DestinationKind destinationKind_;
    LameSession lame_;
    std::size_t framesPerStep_;
    SampleDecoder decoder_;
    std::unique_ptr<OutputFile> output_;
    std::unique_ptr<ContainerWriter> container_;
    int32_t frameTotal_ = 0;
    std::uint64_t framesIn_ = 0;
    std::uint64_t mp3Bytes_ = 0;
};

}  // namespace gogo
