#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace gogo {

// Where the encoded bytes go, buffered.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    void append(std::span<const unsigned char> bytes);
    // Overwrites bytes already appended. An output that cannot go back (a
    // pipe, a device) keeps what it was given.
    void overwrite(std::uint64_t offset, std::span<const unsigned char> bytes);
    // The output is complete; throws GogoError(GOGO_ERR_WRITE), and then
    // leaves no output. A file that replaces another is on disk before it
    // does; a new one is synced in the background (see platform::AtomicFile).
    void commit();

    virtual bool canGoBack() const = 0;

protected:
    OutputFile();

private:
    // Writes at `offset`; an output that cannot go back is only ever given its end.
    virtual void put(std::uint64_t offset, std::span<const unsigned char> bytes) = 0;
    virtual void complete() = 0;
    void flushBuffer();

    std::vector<unsigned char> buffer_;
    std::uint64_t flushed_ = 0;
    std::uint64_t size_ = 0;
};

enum class DestinationKind {
    File,   // new or regular: written beside it, replacing it only when complete
    Stream  // a character device or a FIFO: written directly
};

// Looks at the destination before anything is encoded. Throws GogoError:
// GOGO_ERR_OUTPUT_FOLDER for a folder, GOGO_ERR_OUTPUT_CREATE for a kind of
// file that cannot be written (a block device, a socket).
DestinationKind destinationKind(const std::string &destination);

// A File destination becomes a new file in its folder, unnamed where the file
// system allows (else hidden beside it), that takes its place only when
// committed: until then an earlier file of that name stays untouched, and
// dropping the output without a commit leaves nothing. A Stream destination is opened without waiting: a FIFO nobody
// reads is refused. Throws GogoError(GOGO_ERR_OUTPUT_CREATE).
std::unique_ptr<OutputFile> openOutput(const std::string &destination, DestinationKind kind);

}  // namespace gogo
