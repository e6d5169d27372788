#pragma once

#include "GogoDefs.h"
#include "gogo.h"

// A C++ exception escaping a library call stands for a fault inside the call,
// which counts as the result GOGO_ERR_FAULT.
inline int32_t CallCountingFault(int32_t (*entryPoint)())
{
    try {
        return entryPoint();
    } catch (...) {
        return GOGO_ERR_FAULT;
    }
}

// What the library says caused its last failure (GOGO_ITEM_ERROR_CAUSE); 0
// from a library that does not know the item, or when the call faults.
inline int32_t libraryErrorCause()
{
    int32_t cause = 0;
    try {
        if (GogoDefs::MPGE_getConfigure(GOGO_ITEM_ERROR_CAUSE, &cause) != GOGO_OK)
            return 0;
    } catch (...) {
        return 0;
    }
    return cause;
}
