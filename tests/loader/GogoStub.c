/* A stand-in encoder library for the loader tests: the entry points do
 * nothing, MPGE_getVersion reports StubVersionCode. Built a second time
 * without MPGE_getVersion. */
#include "gogo.h"

#include <string.h>

#include "GogoStub.h"

int32_t MPGE_initializeWork(void)
{
    return GOGO_OK;
}

int32_t MPGE_setConfigure(uint32_t item, uint32_t value1, uintptr_t value2)
{
    (void)item;
    (void)value1;
    (void)value2;
    return GOGO_OK;
}

int32_t MPGE_getConfigure(uint32_t item, void *value)
{
    (void)item;
    (void)value;
    return GOGO_OK;
}

int32_t MPGE_detectConfigure(void)
{
    return GOGO_OK;
}

int32_t MPGE_processFrame(void)
{
    return GOGO_END;
}

int32_t MPGE_closeCoder(void)
{
    return GOGO_OK;
}

int32_t MPGE_endCoder(void)
{
    return GOGO_OK;
}

int32_t MPGE_getUnitStates(uint32_t *flags)
{
    *flags = 0;
    return GOGO_OK;
}

#ifndef GOGO_STUB_WITHOUT_VERSION
int32_t MPGE_getVersion(uint32_t *code, char *text512)
{
    *code = StubVersionCode;
    strcpy(text512, "loader stub");
    return GOGO_OK;
}
#endif
