#pragma once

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
