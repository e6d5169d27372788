// The nine C entry points: each maps the library's state to a result code and
// lets no exception out.
#include "EncoderLibrary.h"
#include "GogoError.h"
#include "SystemInfo.h"
#include "gogo.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace {

// Runs the body of one entry point and turns whatever it throws into a result code, because an
// exception must not cross into C callers.
template <typename Call>
int32_t guarded(Call &&call) noexcept
{
    try {
        return call();
    } catch (const gogo::GogoError &error) {
        // The cause is noted apart from the returned code, so that it can be asked for after the
        // call has returned.
        gogo::library().noteFailure(error.cause());
        return error.code();
    } catch (const std::bad_alloc &) {
        gogo::library().noteFailure(ENOMEM);
        return GOGO_ERR_NO_MEMORY;
    } catch (...) {
        // Nothing is known of an exception of another type, hence cause 0.
        gogo::library().noteFailure(0);
        return GOGO_ERR_FAULT;
    }
}

constexpr std::size_t kVersionTextSize = 512;

}  // namespace

extern "C" {

int32_t MPGE_initializeWork(void)
{
    return guarded([] { return gogo::library().initializeWork(); });
}

int32_t MPGE_setConfigure(uint32_t item, uint32_t value1, uintptr_t value2)
{
    return guarded([=] { return gogo::library().setConfigure(item, value1, value2); });
}

int32_t MPGE_getConfigure(uint32_t item, void *value)
{
    return guarded([=] { return gogo::library().getConfigure(item, static_cast<int32_t *>(value)); });
}

int32_t MPGE_detectConfigure(void)
{
    return guarded([] { return gogo::library().detectConfigure(); });
}

int32_t MPGE_processFrame(void)
{
    return guarded([] { return gogo::library().processFrame(); });
}

int32_t MPGE_closeCoder(void)
{
    return guarded([] { return gogo::library().closeCoder(); });
}

int32_t MPGE_endCoder(void)
{
    return guarded([] { return gogo::library().endCoder(); });
}

int32_t MPGE_getUnitStates(uint32_t *flags)
{
    // The returns spell out int32_t because the lambda's return type is deduced from them and they
    // must all agree.
    return guarded([=] {
        if (!flags)
            return int32_t{GOGO_ERR_ARGUMENT};
        *flags = gogo::processorUnits();
        return int32_t{GOGO_OK};
    });
}

int32_t MPGE_getVersion(uint32_t *code, char *text512)
{
    return guarded([=] {
        // Both pointers are checked before either is written through, so a refused call leaves the
        // caller's memory as it was.
        if (!code || !text512)
            return int32_t{GOGO_ERR_ARGUMENT};
        *code = gogo::kVersionCode;
        const std::string text = gogo::versionText();
        // Leaves room for the terminator in the caller's 512-byte buffer: a text of 600 bytes is
        // cut to 511, and the zero goes to index 511.
        const std::size_t length = std::min(text.size(), kVersionTextSize - 1);
        std::memcpy(text512, text.data(), length);
        text512[length] = '\0';
        return int32_t{GOGO_OK};
    });
}

}  // extern "C"
