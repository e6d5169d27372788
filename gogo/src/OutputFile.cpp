#include "OutputFile.h"

#include "GogoError.h"
#include "gogo.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace gogo {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

std::string temporaryPattern(const std::string &destination)
{
    const std::size_t slash = destination.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : destination.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

int createTemporary(std::string &path)
{
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
        throw GogoError(GOGO_ERR_OUTPUT_CREATE);
    return fd;
}

// mkstemp creates the file for its owner only; a finished file gets the
// permissions any newly created file of this process would get.
mode_t newFileMode()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
    }
    return 0644;
}

}  // namespace

OutputFile::OutputFile(std::string destination)
    : destination_(std::move(destination))
    , tempPath_(temporaryPattern(destination_))
    , fd_(createTemporary(tempPath_))
{
    buffer_.reserve(kBufferBytes);
}

OutputFile::~OutputFile()
{
    if (!committed_)
        discard();
}

void OutputFile::append(std::span<const unsigned char> bytes)
{
    if (buffer_.size() + bytes.size() > kBufferBytes)
        flushBuffer();
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    size_ += bytes.size();
}

void OutputFile::overwrite(std::uint64_t offset, std::span<const unsigned char> bytes)
{
    if (offset + bytes.size() > size_)
        throw GogoError(GOGO_ERR_FAULT);
    flushBuffer();
    writeAt(fd_.get(), bytes.data(), bytes.size(), offset);
}

void OutputFile::flushBuffer()
{
    writeAt(fd_.get(), buffer_.data(), buffer_.size(), flushed_);
    flushed_ += buffer_.size();
    buffer_.clear();
}

void OutputFile::commit()
{
    try {
        flushBuffer();
        if (::fchmod(fd_.get(), newFileMode()) != 0 || ::fsync(fd_.get()) != 0 || !fd_.close()
            || std::rename(tempPath_.c_str(), destination_.c_str()) != 0)
            throw GogoError(GOGO_ERR_WRITE);
    } catch (...) {
        discard();
        throw;
    }
    committed_ = true;
}

void OutputFile::discard()
{
    // Already on a failure or abort path: the temporary file is going away
    // either way, and there is no one left to tell about a failed close.
    (void)fd_.close();
    (void)::unlink(tempPath_.c_str());
}

}  // namespace gogo
