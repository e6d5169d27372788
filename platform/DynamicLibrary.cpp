/*
 * Thin wrappers over dlopen, dlsym and dlclose that accept a null handle.
 */
#include "DynamicLibrary.h"

#include <dlfcn.h>

namespace platform {

LibraryHandle loadLibrary(const std::string &fileName)
{
    if (fileName.empty())
        return nullptr;
    return dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void *resolveSymbol(LibraryHandle library, const char *name)
{
    // On glibc a null handle means RTLD_DEFAULT, a process-wide search.
    return library ? dlsym(library, name) : nullptr;
}

void freeLibrary(LibraryHandle library)
{
    if (library)
        dlclose(library);
}

}  // namespace platform
