#pragma once

#include "FileIo.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gogo {

// The destination under construction: a hidden temporary file beside it that
// replaces the destination only when committed. Until then an earlier file of
// that name stays untouched; dropping the object without a commit removes the
// temporary file.
class OutputFile {
public:
    // Throws GogoError(GOGO_ERR_OUTPUT_CREATE).
    explicit OutputFile(std::string destination);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    void append(std::span<const unsigned char> bytes);
    // Overwrites bytes already appended.
    void overwrite(std::uint64_t offset, std::span<const unsigned char> bytes);

    // Makes the file the destination; throws GogoError(GOGO_ERR_WRITE), and
    // then the temporary file is gone.
    void commit();

private:
    void flushBuffer();
    void discard();

    std::string destination_;
    std::string tempPath_;
    FileDescriptor fd_;
    std::vector<unsigned char> buffer_;
    std::uint64_t flushed_ = 0;
    std::uint64_t size_ = 0;
    bool committed_ = false;
};

}  // namespace gogo
