#include "MspackSystem.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <mspack.h>

namespace hhctrl {

namespace {

// libmspack asks for its window (2 MiB at most), its input buffer and one
// directory chunk at a time; a larger request comes from a damaged header.
constexpr std::size_t kMaxAllocation = 16u * 1024u * 1024u;

// Damaged files are told apart by the results, not by libmspack's words.
void dropMessage(mspack_file *, const char *, ...)
{}

}  // namespace

// What libmspack's callbacks are handed: the table first, so that the
// pointer it passes back leads to the system.
struct MspackSystem::Table : mspack_system {
    MspackSystem *owner = nullptr;
};

// One open "file": the help file at a position of its own, or the memory.
struct MspackSystem::Handle {
    MspackSystem *owner;
    bool memory;
    std::uint64_t position = 0;
};

MspackSystem::MspackSystem(platform::FileDescriptor file, std::uint64_t size)
    : file_(std::move(file))
    , size_(size)
    , table_(std::make_unique<Table>())
{
    Table &t = *table_;
    t.owner = this;
    t.open = [](mspack_system *self, const char *name, int mode) -> mspack_file * {
        MspackSystem *owner = static_cast<Table *>(self)->owner;
        const bool archive = mode == MSPACK_SYS_OPEN_READ && std::strcmp(name, kArchive) == 0;
        const bool memory = mode == MSPACK_SYS_OPEN_WRITE && std::strcmp(name, kMemory) == 0 && owner->memory_;
        if (!archive && !memory)
            return nullptr;
        return reinterpret_cast<mspack_file *>(new (std::nothrow) Handle{owner, memory});
    };
    t.close = [](mspack_file *file) { delete reinterpret_cast<Handle *>(file); };
    t.read = [](mspack_file *file, void *buffer, int bytes) -> int {
        auto *handle = reinterpret_cast<Handle *>(file);
        if (handle->memory || bytes < 0)
            return -1;
        MspackSystem *owner = handle->owner;
        const long long got = platform::readFullyAt(owner->file_.get(), buffer, std::size_t(bytes), handle->position);
        if (got < 0)
            return -1;
        if (owner->overlay_ && owner->overlay_->first - handle->position < std::uint64_t(got))
            static_cast<unsigned char *>(buffer)[owner->overlay_->first - handle->position] = owner->overlay_->second;
        handle->position += std::uint64_t(got);
        return int(got);
    };
    t.write = [](mspack_file *file, void *buffer, int bytes) -> int {
        auto *handle = reinterpret_cast<Handle *>(file);
        MspackSystem *owner = handle->owner;
        if (!handle->memory || bytes < 0 || !owner->memory_ || bytes > owner->limit_ - owner->memory_->size())
            return -1;
        try {
            owner->memory_->append(static_cast<const char *>(buffer), bytes);
        } catch (...) {
            return -1;
        }
        return bytes;
    };
    t.seek = [](mspack_file *file, off_t offset, int mode) -> int {
        auto *handle = reinterpret_cast<Handle *>(file);
        const auto size = off_t(handle->owner->size_);
        const off_t base = mode == MSPACK_SYS_SEEK_START ? 0
                           : mode == MSPACK_SYS_SEEK_CUR ? off_t(handle->position)
                                                         : size;
        off_t target = 0;
        // Offsets come from the file: one outside it is damage.
        if (handle->memory || __builtin_add_overflow(base, offset, &target) || target < 0 || target > size)
            return -1;
        handle->position = std::uint64_t(target);
        return 0;
    };
    t.tell = [](mspack_file *file) -> off_t { return off_t(reinterpret_cast<Handle *>(file)->position); };
    t.message = dropMessage;
    t.alloc = [](mspack_system *, size_t bytes) -> void * {
        return bytes <= kMaxAllocation ? std::malloc(bytes) : nullptr;
    };
    t.free = [](void *memory) { std::free(memory); };
    t.copy = [](void *from, void *to, size_t bytes) { std::memmove(to, from, bytes); };
    t.null_ptr = nullptr;
}

MspackSystem::~MspackSystem() = default;

bool MspackSystem::usable()
{
    int result = MSPACK_ERR_OK;
    MSPACK_SYS_SELFTEST(result);
    return result == MSPACK_ERR_OK;
}

mspack_system *MspackSystem::table()
{
    return table_.get();
}

void MspackSystem::overlay(std::uint64_t offset, unsigned char byte)
{
    overlay_.emplace(offset, byte);
}

void MspackSystem::collectInto(QByteArray *memory, qsizetype limit)
{
    memory_ = memory;
    limit_ = limit;
}

}  // namespace hhctrl
