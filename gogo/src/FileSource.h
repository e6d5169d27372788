#pragma once

#include "FileIo.h"
#include "PcmSource.h"
#include "WavReader.h"

#include <string>
#include <vector>

namespace gogo {

// Streams the samples of a WAV file; nothing beyond one read is held.
class FileSource final : public PcmSource {
public:
    // Throws GogoError: GOGO_ERR_INPUT_OPEN, GOGO_ERR_INPUT_FORMAT, GOGO_ERR_READ.
    explicit FileSource(const std::string &path);

    const PcmFormat &format() const override { return layout_.format; }
    std::optional<std::uint64_t> totalFrames() const override { return totalFrames_; }
    std::size_t read(void *buffer, std::size_t frames) override;
    // Reads up to `frames` sample frames from sample frame `first` on, without
    // moving the position read() goes on from; safe from several threads.
    std::size_t readAt(void *buffer, std::uint64_t first, std::size_t frames) const;
    bool exhausted() const override { return framesRead_ == totalFrames_; }
    // The chunks that may carry tags, and the bytes of one.
    const TagChunks &tagChunks() const { return layout_.tags; }
    std::vector<unsigned char> bytesAt(std::uint64_t offset, std::size_t count) const;

private:
    FileDescriptor fd_;
    WavLayout layout_;
    std::uint64_t totalFrames_ = 0;
    std::uint64_t framesRead_ = 0;
};

}  // namespace gogo
