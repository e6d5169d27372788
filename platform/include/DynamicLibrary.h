#pragma once

#include <string>

namespace platform {

// Opaque handle of a loaded shared library; nullptr means none.
using LibraryHandle = void *;

// A plain name (no '/') goes through the dynamic linker's search, which starts
// with the RUNPATH of the executable; a name with a '/' is used as it stands.
LibraryHandle loadLibrary(const std::string &fileName);
void *resolveSymbol(LibraryHandle library, const char *name);
void freeLibrary(LibraryHandle library);

}  // namespace platform
