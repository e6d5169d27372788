/*
 * libgogo: the MP3 encoder library behind the MPGE_ entry points.
 *
 * The library reads the source (a WAV file, or PCM pulled through a callback)
 * and writes the destination itself. Its state is process-wide: one encode at a
 * time, driven in this order:
 *
 *   MPGE_initializeWork, MPGE_setConfigure..., MPGE_detectConfigure,
 *   MPGE_getConfigure(GOGO_ITEM_FRAME_TOTAL) on one thread; then
 *   MPGE_processFrame until it returns non-zero (or the caller gives up),
 *   MPGE_closeCoder, MPGE_endCoder, possibly on another thread.
 *
 * The caller hands the library from one thread to the other with its own
 * synchronisation; the library takes no lock. Every entry point returns a
 * code from the table below; no C++ exception leaves the library.
 */
#ifndef WAVFORGE_GOGO_H
#define WAVFORGE_GOGO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. docs/encoder-library.md explains each. */
enum {
    GOGO_OK = 0,
    GOGO_END = 1,               /* MPGE_processFrame: input exhausted, output complete */
    GOGO_ERR_SEQUENCE = 2,      /* call out of order (e.g. processFrame before detectConfigure) */
    GOGO_ERR_INPUT_OPEN = 3,    /* source cannot be opened */
    GOGO_ERR_INPUT_FORMAT = 4,  /* source is not a WAV this library can encode */
    GOGO_ERR_OUTPUT_CREATE = 5, /* destination (its temporary file) cannot be created */
    GOGO_ERR_WRITE = 6,         /* writing the destination failed, e.g. disk full */
    GOGO_ERR_SETTINGS = 7,      /* the configuration is rejected */
    GOGO_ERR_SAME_FILE = 8,     /* the destination is the source file */
    GOGO_ERR_READ = 9,          /* reading the source failed mid-file */
    GOGO_ERR_FAULT = 10,        /* a fault inside a call */
    GOGO_ERR_ENCODER = 11,      /* LAME refused to initialise or encode */
    GOGO_ERR_ITEM = 12,         /* unknown configuration item or value */
    GOGO_ERR_NO_MEMORY = 13,    /* an allocation failed */
    GOGO_ERR_ARGUMENT = 14,     /* a null pointer where an address is needed */
    GOGO_ERR_OUTPUT_FOLDER = 15 /* the destination is a folder */
};

/* Configuration items of MPGE_setConfigure / MPGE_getConfigure. */
enum {
    GOGO_ITEM_INPUT = 1,        /* value1 0: file, value2 its name; value1 2: memory, value2 a GogoMemoryInput* */
    GOGO_ITEM_OUTPUT = 2,       /* value2: destination file name */
    GOGO_ITEM_CHANNEL_MODE = 3, /* 0 mono, 1 stereo, 2 joint, 3 mid/side, 4 dual channel */
    GOGO_ITEM_BITRATE = 4,      /* kbit/s, CBR */
    GOGO_ITEM_PSYCHO = 8,       /* 1: LAME quality 2, 0: quality 5 */
    GOGO_ITEM_LOWPASS = 9,      /* 1: 16 kHz low-pass, 0: LAME's own for the bit rate */
    GOGO_ITEM_UNIT_FIRST = 10,  /* 10 to 15: processor units, accepted and reported back */
    GOGO_ITEM_UNIT_LAST = 15,
    GOGO_ITEM_FRAME_TOTAL = 15,   /* MPGE_getConfigure: calls of MPGE_processFrame that return 0 or 1 */
    GOGO_ITEM_EMPHASIS = 17,      /* 0 none, 1 50/15 us, 3 CCITT J.17 */
    GOGO_ITEM_VBR = 18,           /* VBR quality 0 (best) to 9; passing it turns VBR on */
    GOGO_ITEM_PROCESSORS = 19,    /* processors to use; 1 = plain single-threaded encode */
    GOGO_ITEM_OUTPUT_FORMAT = 26, /* 0 MP3, 1 RIFF WAVE with MPEG layer 3, 2 RIFF RMP3 */
    GOGO_ITEM_VBR_RANGE = 30,     /* value1 minimum, value2 maximum kbit/s */
    GOGO_ITEM_EXT_FILTER = 31,    /* value1 Low, value2 High, percent 0 to 100 */
    GOGO_ITEM_MS_PARAM = 32       /* value1 threshold, value2 power, percent 0 to 100 */
};

/* Input modes of GOGO_ITEM_INPUT value1. */
enum { GOGO_INPUT_FILE = 0, GOGO_INPUT_MEMORY = 2 };

/* Unit flags of MPGE_getUnitStates. */
enum { GOGO_UNIT_MMX = 0x02, GOGO_UNIT_3DNOW = 0x04, GOGO_UNIT_KNI = 0x08, GOGO_UNIT_EX_3DNOW = 0x20 };

/* The callback fills `buffer` with exactly `count` bytes and returns 0, or
 * returns 1 when no input is left. */
typedef int32_t (*GogoInputCallbackFn)(void *buffer, uint32_t count);

/* Memory input: PCM described here, pulled through `callback`. Needed only
 * during the MPGE_setConfigure call that carries it. */
typedef struct GogoMemoryInput {
    GogoInputCallbackFn callback;
    int32_t length; /* total bytes, -1 when open-ended */
    int32_t bits;   /* bits per sample */
    int32_t rate;   /* samples per second */
    int32_t channels;
} GogoMemoryInput;

#if defined(__GNUC__)
#define GOGO_EXPORT __attribute__((visibility("default")))
#else
#define GOGO_EXPORT
#endif

GOGO_EXPORT int32_t MPGE_initializeWork(void);
GOGO_EXPORT int32_t MPGE_setConfigure(uint32_t item, uint32_t value1, uintptr_t value2);
GOGO_EXPORT int32_t MPGE_getConfigure(uint32_t item, void *value);
GOGO_EXPORT int32_t MPGE_detectConfigure(void);
GOGO_EXPORT int32_t MPGE_processFrame(void);
GOGO_EXPORT int32_t MPGE_closeCoder(void);
GOGO_EXPORT int32_t MPGE_endCoder(void);
GOGO_EXPORT int32_t MPGE_getUnitStates(uint32_t *flags);
GOGO_EXPORT int32_t MPGE_getVersion(uint32_t *code, char *text512);

/* Pointer types of the entry points, for run-time loading. */
typedef int32_t (*MPGE_initializeWork_fn)(void);
typedef int32_t (*MPGE_setConfigure_fn)(uint32_t, uint32_t, uintptr_t);
typedef int32_t (*MPGE_getConfigure_fn)(uint32_t, void *);
typedef int32_t (*MPGE_detectConfigure_fn)(void);
typedef int32_t (*MPGE_processFrame_fn)(void);
typedef int32_t (*MPGE_closeCoder_fn)(void);
typedef int32_t (*MPGE_endCoder_fn)(void);
typedef int32_t (*MPGE_getUnitStates_fn)(uint32_t *);
typedef int32_t (*MPGE_getVersion_fn)(uint32_t *, char *);

#ifdef __cplusplus
}
#endif

#endif
