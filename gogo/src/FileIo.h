#pragma once

#include "FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace gogo {

using platform::FileDescriptor;

// Reads up to `count` bytes at `offset`, retrying short reads until end of
// file; returns the bytes read. Throws GogoError(GOGO_ERR_READ) on an I/O error.
std::size_t readAt(int fd, void *buffer, std::size_t count, std::uint64_t offset);

// Writes all `count` bytes at `offset`; throws GogoError(GOGO_ERR_WRITE).
void writeAt(int fd, const void *buffer, std::size_t count, std::uint64_t offset);

// True when both names exist and are the same file (any spelling, links included).
bool sameExistingFile(const std::string &a, const std::string &b);

}  // namespace gogo
