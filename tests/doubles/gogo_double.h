/*
 * Scripted stand-in for the encoder library: exports the nine MPGE_ entry
 * points, answers as a test tells it to and logs every call with its
 * arguments. Everything here is guarded by one lock; the entry points may be
 * called from any thread.
 */
#ifndef WAVFORGE_GOGO_DOUBLE_H
#define WAVFORGE_GOGO_DOUBLE_H

#include "gogo.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GOGO_DOUBLE_TEXT_SIZE 1024

typedef struct GogoDoubleCall {
    char entry[32];                   /* "MPGE_setConfigure", ..., or "GogoInputCallback" */
    uint32_t item;                    /* setConfigure, getConfigure */
    uint32_t value1;                  /* setConfigure; the byte count of a callback */
    uintptr_t value2;                 /* setConfigure */
    char text[GOGO_DOUBLE_TEXT_SIZE]; /* file name of items 1 and 2, text of item 42, copied during the call */
    GogoMemoryInput memory;           /* descriptor of item 1 in memory mode, copied during the call */
    int32_t result;
    int trapsEnabled;    /* floating-point traps enabled when the call began */
    int idlePolicy;      /* the calling thread ran under SCHED_IDLE */
    int nice;            /* the calling thread's nice value */
    int32_t thread;      /* the calling thread's kernel id */
    uint64_t begin, end; /* order of entering and leaving, over all calls */
} GogoDoubleCall;

/* Back to the defaults: every call succeeds, 1 frame, version 0x0230,
 * all units reported, no pause, no exception, an empty log. */
GOGO_EXPORT void gogoDouble_reset(void);

GOGO_EXPORT void gogoDouble_setInitializeResult(int32_t result);
GOGO_EXPORT void gogoDouble_setDetectResult(int32_t result);
/* MPGE_processFrame returns 1 on call `frames` (0 before); item 15 reports it. */
GOGO_EXPORT void gogoDouble_setFrameTotal(int32_t frames);
/* MPGE_processFrame returns `code` on call `frame`. */
GOGO_EXPORT void gogoDouble_setFrameError(int32_t frame, int32_t code);
/* The named entry point throws a C++ exception (after logging the call). */
GOGO_EXPORT void gogoDouble_setThrowIn(const char *entry);
/* The named entry point sleeps this long inside each call. */
GOGO_EXPORT void gogoDouble_setPause(const char *entry, int32_t microseconds);
GOGO_EXPORT void gogoDouble_setVersion(int32_t result, uint32_t code, const char *text);
/* Answers of MPGE_getUnitStates in turn; the last one repeats. */
GOGO_EXPORT void gogoDouble_setUnitStates(const int32_t *results, const uint32_t *flags, int32_t count);
/* Memory mode: bytes pulled through the callback per frame. */
GOGO_EXPORT void gogoDouble_setPullBytes(uint32_t bytesPerFrame);
/* MPGE_processFrame enables the divide-by-zero trap, as a careless library might. */
GOGO_EXPORT void gogoDouble_setTrapInFrame(int enable);

/* While the gate is closed, MPGE_processFrame waits inside the call (after
 * it has begun) until the gate is opened again; the reset opens it. */
GOGO_EXPORT void gogoDouble_setFrameGate(int closed);
/* The same for MPGE_closeCoder. */
GOGO_EXPORT void gogoDouble_setCloseGate(int closed);
/* MPGE_processFrame calls begun since the reset, finished or not. */
GOGO_EXPORT int32_t gogoDouble_framesBegun(void);
/* MPGE_closeCoder calls begun since the reset, finished or not. */
GOGO_EXPORT int32_t gogoDouble_closesBegun(void);

GOGO_EXPORT int32_t gogoDouble_callCount(void);
/* Copies call `index` of the log; 0 when there is no such call. */
GOGO_EXPORT int gogoDouble_call(int32_t index, GogoDoubleCall *call);
/* Copies up to `capacity` of the bytes pulled so far; returns how many there are. */
GOGO_EXPORT uint64_t gogoDouble_pulledBytes(uint8_t *destination, uint64_t capacity);

#ifdef __cplusplus
}
#endif

#endif
