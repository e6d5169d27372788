#pragma once

// Finds and loads the encoder library at run time, resolves its nine entry
// points and counts its users. Touched only on the user-interface thread; the
// worker calls through entry points resolved before it was started.

#include "DynamicLibrary.h"
#include "gogo.h"

#include <QString>

#include <cstdint>

namespace GogoDefs {

inline constexpr const char *GogoLibraryName = "libgogo.so";
inline constexpr const char *GogoRegistryKey = "Software\\MarineCat\\GOGO_DLL";
inline constexpr const char *GogoRegistryValue = "INSTPATH";

extern platform::LibraryHandle GogoLibraryHandle;
extern int32_t GogoLoadCount;
extern QString GogoInstallPath;

extern MPGE_initializeWork_fn MPGE_initializeWork;
extern MPGE_setConfigure_fn MPGE_setConfigure;
extern MPGE_getConfigure_fn MPGE_getConfigure;
extern MPGE_detectConfigure_fn MPGE_detectConfigure;
extern MPGE_processFrame_fn MPGE_processFrame;
extern MPGE_closeCoder_fn MPGE_closeCoder;
extern MPGE_endCoder_fn MPGE_endCoder;
extern MPGE_getUnitStates_fn MPGE_getUnitStates;
extern MPGE_getVersion_fn MPGE_getVersion;

// True when the library is loaded with all nine entry points.
bool LoadGogoLibrary();
// Gives back one reference; the library is freed when the count falls from 1.
void UnloadGogoLibrary();
// Program end: frees a library still loaded, whatever the count.
void ShutdownGogoLibrary();

}  // namespace GogoDefs
