#pragma once

#include "EncoderSettings.h"
#include "LameSession.h"
#include "OutputFile.h"

#include <cstdint>
#include <memory>

namespace gogo {

// Wraps the MP3 stream in the chosen file format.
class ContainerWriter {
public:
    virtual ~ContainerWriter() = default;

    // Writes what precedes the MP3 stream.
    virtual void begin(OutputFile &out) = 0;
    // Writes what follows the stream and fills in the sizes, once the whole
    // stream (`mp3Bytes` long, `samples` per channel) is in.
    virtual void end(OutputFile &out, std::uint64_t mp3Bytes, std::uint64_t samples) = 0;
    // Where the MP3 stream starts in the file.
    virtual std::uint64_t streamOffset() const = 0;
};

std::unique_ptr<ContainerWriter> makeContainerWriter(OutputFormat format, const StreamInfo &stream);

}  // namespace gogo
