#pragma once

#include "FileDescriptor.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

struct mspack_system;

namespace hhctrl {

// The file access libmspack is given for one help file: it reads only the
// file opened here, and writes only into the memory the next extraction is
// to fill, no more than that extraction may hold.
class MspackSystem {
public:
    // The names libmspack is handed for the help file and for the memory.
    static constexpr const char *kArchive = "archive";
    static constexpr const char *kMemory = "memory";

    MspackSystem(platform::FileDescriptor file, std::uint64_t size);
    ~MspackSystem();
    MspackSystem(const MspackSystem &) = delete;
    MspackSystem &operator=(const MspackSystem &) = delete;

    // False when libmspack was built with another idea of file offsets.
    static bool usable();

    mspack_system *table();
    std::uint64_t fileSize() const { return size_; }

    // Reads of the help file see `byte` at `offset` in place of what is there.
    void overlay(std::uint64_t offset, unsigned char byte);

    // Where the next extraction goes; a write past `limit` bytes fails it.
    void collectInto(QByteArray *memory, qsizetype limit);

private:
    struct Table;
    struct Handle;
    friend struct Table;

    platform::FileDescriptor file_;
    std::uint64_t size_;
    std::optional<std::pair<std::uint64_t, unsigned char>> overlay_;
    QByteArray *memory_ = nullptr;
    qsizetype limit_ = 0;
    std::unique_ptr<Table> table_;
};

}  // namespace hhctrl
