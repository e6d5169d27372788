#include "DynamicLibrary.h"

#include <dlfcn.h>

namespace platform {

LibraryHandle loadLibrary(const std::string &fileName)
{
    if (fileName.empty())
        return nullptr;
    // dlmopen into the main namespace is dlopen, except that sanitizer
    // runtimes do not wrap it: a wrapped dlopen searches the wrapper's RUNPATH
    // instead of ours, and the program would miss the libraries beside it.
    return dlmopen(LM_ID_BASE, fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void *resolveSymbol(LibraryHandle library, const char *name)
{
    return library ? dlsym(library, name) : nullptr;
}

void freeLibrary(LibraryHandle library)
{
    if (library)
        dlclose(library);
}

}  // namespace platform
