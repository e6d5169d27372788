/*
 * Holds the one loaded copy of the encoder library for the whole process. The first
 * LoadGogoLibrary tries the plain library name, then the path in the registry, and succeeds only
 * if every entry point resolves; later calls just raise the count. Each call is paired with an
 * UnloadGogoLibrary, even one that failed, and the library is freed when the count leaves 1. The
 * entry pointers may be called only while the count is at least 1.
 */
#include "GogoDefs.h"

#include "Registry.h"

#include <QFile>

namespace GogoDefs {

platform::LibraryHandle GogoLibraryHandle = nullptr;
int32_t GogoLoadCount = 0;
// Stays empty when the library was found by its plain name; it is set only when the registry's
// path was used.
QString GogoInstallPath;

MPGE_initializeWork_fn MPGE_initializeWork = nullptr;
MPGE_setConfigure_fn MPGE_setConfigure = nullptr;
MPGE_getConfigure_fn MPGE_getConfigure = nullptr;
MPGE_detectConfigure_fn MPGE_detectConfigure = nullptr;
MPGE_processFrame_fn MPGE_processFrame = nullptr;
MPGE_closeCoder_fn MPGE_closeCoder = nullptr;
MPGE_endCoder_fn MPGE_endCoder = nullptr;
MPGE_getUnitStates_fn MPGE_getUnitStates = nullptr;
MPGE_getVersion_fn MPGE_getVersion = nullptr;

namespace {

// Gives an empty path when the key cannot be opened or the value cannot be read as a string; the
// caller then skips the second attempt.
QString installPathFromRegistry()
{
    platform::Registry registry;
    QString path;
    if (registry.openKey(GogoRegistryKey, false)) {
        try {
            path = registry.readString(GogoRegistryValue);
        } catch (const platform::RegistryError &) {
            // A value of another type is no usable path.
            path.clear();
        }
        registry.closeKey();
    }
    return path;
}

template <typename Fn>
bool resolve(Fn &entry, const char *name)
{
    entry = reinterpret_cast<Fn>(platform::resolveSymbol(GogoLibraryHandle, name));
    return entry != nullptr;
}

bool resolveEntryPoints()
{
    // In this order; all nine are mandatory.
    return resolve(MPGE_initializeWork, "MPGE_initializeWork") && resolve(MPGE_setConfigure, "MPGE_setConfigure")
           && resolve(MPGE_getConfigure, "MPGE_getConfigure") && resolve(MPGE_detectConfigure, "MPGE_detectConfigure")
           && resolve(MPGE_processFrame, "MPGE_processFrame") && resolve(MPGE_closeCoder, "MPGE_closeCoder")
           && resolve(MPGE_endCoder, "MPGE_endCoder") && resolve(MPGE_getUnitStates, "MPGE_getUnitStates")
           && resolve(MPGE_getVersion, "MPGE_getVersion");
}

void freeLibrary()
{
    if (GogoLibraryHandle)
        platform::freeLibrary(GogoLibraryHandle);
    GogoLibraryHandle = nullptr;
}

}  // namespace

bool LoadGogoLibrary()
{
    if (GogoLoadCount >= 1) {
        ++GogoLoadCount;
        return true;
    }

    // Cleared before the attempt, so a load that fails leaves no path from an earlier one.
    GogoInstallPath.clear();
    QString workingPath;
    GogoLibraryHandle = platform::loadLibrary(GogoLibraryName);
    if (!GogoLibraryHandle) {
        workingPath = installPathFromRegistry();
        if (!workingPath.isEmpty())
            GogoLibraryHandle = platform::loadLibrary(QFile::encodeName(workingPath).toStdString());
    }
    if (!GogoLibraryHandle)
        return false;

    if (!resolveEntryPoints()) {
        // A library that lacks an entry point is released at once, so the handle is null whenever
        // the load has failed.
        freeLibrary();
        GogoLoadCount = 0;
        return false;
    }
    // Set rather than incremented, since failed loads that gave their reference back leave the
    // count below zero: one such failure makes it -1, and the next success must still start at 1.
    GogoLoadCount = 1;
    GogoInstallPath = workingPath;
    return true;
}

void UnloadGogoLibrary()
{
    // Tested before the decrement: from 2 the library stays, from 1 it is freed, and from 0, after
    // a failed load, only the count moves.
    if (GogoLoadCount == 1)
        freeLibrary();
    --GogoLoadCount;
}

void ShutdownGogoLibrary()
{
    // Pretending that one user is left makes the next call free the library, whatever the real
    // count was.
    GogoLoadCount = 1;
    UnloadGogoLibrary();
    GogoInstallPath.clear();
}

namespace {
// Module shut-down at program end; defined after the state it touches, so it
// runs before that state is destroyed.
struct ModuleShutdown {
    ~ModuleShutdown() { ShutdownGogoLibrary(); }
} moduleShutdown;
}  // namespace

}  // namespace GogoDefs
