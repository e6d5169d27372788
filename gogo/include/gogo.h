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
    GOGO_ERR_INPUT_OPEN = 3,    /* source cannot be opened, or is not a regular file */
    GOGO_ERR_INPUT_FORMAT = 4,  /* source is not a WAV this library can encode */
    GOGO_ERR_OUTPUT_CREATE = 5, /* destination (its temporary file, or the device or FIFO) cannot be opened */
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
/* The highest result code: a code added above moves it. */
enum { GOGO_ERR_LAST = GOGO_ERR_OUTPUT_FOLDER };

/* The bit rates of MPEG audio layer III in kbit/s, for the frame header's bit
 * rate indexes 1 to 14: MPEG-1 (32 to 48 kHz), MPEG-2 and 2.5 (8 to 24 kHz).
 * Initialisers for an array of int. */
#define GOGO_MPEG1_KBPS                                                                                                \
    {                                                                                                                  \
        32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320                                                  \
    }
#define GOGO_MPEG2_KBPS                                                                                                \
    {                                                                                                                  \
        8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160                                                      \
    }
/* Threads one encode runs on at most (item 19); a higher count is taken as this. */
enum { GOGO_MAX_PROCESSORS = 32 };

/* Configuration items of MPGE_setConfigure / MPGE_getConfigure, with what
 * value1 (and value2) may be and the default every item has after
 * MPGE_initializeWork. A value outside the range is refused with
 * GOGO_ERR_ITEM (and makes the next MPGE_detectConfigure fail). */
enum {
    GOGO_ITEM_INPUT = 1,        /* value1 0 (file): value2 the source file name, required;
                                   value1 2 (memory): value2 a GogoMemoryInput* */
    GOGO_ITEM_OUTPUT = 2,       /* value2: destination file name, required */
    GOGO_ITEM_CHANNEL_MODE = 3, /* 0 mono, 1 stereo, 2 joint (default), 3 mid/side, 4 dual channel */
    GOGO_ITEM_BITRATE = 4,      /* CBR kbit/s: 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128 (default),
                                   144, 160, 192, 224, 256, 320; the output's MPEG version must carry it */
    GOGO_ITEM_PSYCHO = 8,       /* 1: LAME quality 2; 0 (default): quality 5 */
    GOGO_ITEM_LOWPASS = 9,      /* 1: 16 kHz low-pass; 0 (default): LAME's own for the bit rate */
    GOGO_ITEM_UNIT_FIRST = 10,  /* 10 to 15: processor units, 0 (default) or 1, accepted and reported back */
    GOGO_ITEM_UNIT_LAST = 15,
    GOGO_ITEM_FRAME_TOTAL = 15,   /* MPGE_getConfigure after detect: calls of MPGE_processFrame that
                                     return 0 or 1; 0 when the length is not known */
    GOGO_ITEM_EMPHASIS = 17,      /* 0 none (default), 1 50/15 us, 3 CCITT J.17 */
    GOGO_ITEM_VBR = 18,           /* VBR quality 0 (best) to 9; passing it turns VBR on (default: CBR) */
    GOGO_ITEM_PROCESSORS = 19,    /* any count, default 1; above 1 a file source is encoded on that many
                                     threads (at most GOGO_MAX_PROCESSORS); memory input always on the calling thread */
    GOGO_ITEM_OUTPUT_FORMAT = 26, /* 0 MP3 (default), 1 RIFF WAVE with MPEG layer 3, 2 RIFF RMP3 */
    GOGO_ITEM_VBR_RANGE = 30,     /* value1 minimum, value2 maximum kbit/s, 8 <= min <= max <= 320;
                                     with item 18 only; default LAME's */
    GOGO_ITEM_EXT_FILTER = 31,    /* value1 Low, value2 High, percent of the source's Nyquist frequency,
                                     0 <= Low < High <= 100; overrides item 9; default off */
    GOGO_ITEM_MS_PARAM = 32,      /* value1 threshold, value2 power, percent 0 to 100 each; default LAME's */
    GOGO_ITEM_COPY_TAGS = 40,     /* 1 (default): the WAV's tags (LIST/INFO, bext, id3 chunk) and the cover
                                     picture beside it go into an ID3v2.3 tag at the start of the MP3;
                                     0: not. MP3 output (item 26 = 0) only */
    GOGO_ITEM_REPLAYGAIN = 41,    /* 1 (default): the track's ReplayGain goes into the info tag (and into
                                     TXXX frames when an ID3 tag is written); 0: not */
    GOGO_ITEM_TAG_FIELD = 42,     /* value1 a GOGO_TAG_* field, value2 its UTF-8 text (copied): sets or
                                     overrides that field of the ID3 tag, with item 40 on or off; an
                                     empty text removes it. Default: none. MP3 output only */
    GOGO_ITEM_ERROR_CAUSE = 50    /* MPGE_getConfigure only, in any phase after MPGE_initializeWork: what
                                     caused the last call that failed, as an errno value (ENAMETOOLONG,
                                     EACCES, EROFS, ENOSPC, ...) or a GOGO_CAUSE_ value; 0 when nothing
                                     more is known or nothing failed since MPGE_initializeWork */
};

/* Fields of GOGO_ITEM_TAG_FIELD value1. Year takes a year or a date
 * (yyyy-mm-dd); track a number or number/total; genre a name or an ID3v1
 * genre number (0 to 191). */
enum {
    GOGO_TAG_TITLE = 1,
    GOGO_TAG_ARTIST = 2,
    GOGO_TAG_ALBUM = 3,
    GOGO_TAG_YEAR = 4,
    GOGO_TAG_TRACK = 5,
    GOGO_TAG_GENRE = 6,
    GOGO_TAG_COMMENT = 7
};

/* Causes of a failure of the library's own (GOGO_ITEM_ERROR_CAUSE), negative
 * so that they never meet an errno value. */
enum {
    GOGO_CAUSE_WRITE_PROTECTED = -1,         /* the destination exists and its permission bits allow no writing */
    GOGO_CAUSE_SOURCE_CUT_SHORT = -2,        /* the source ended before the length its header gives */
    GOGO_CAUSE_EARLIER_FILE_NOT_SYNCED = -3, /* bringing a file finished earlier to disk failed (the file
                                               is in place, but the disk reported an error); reported
                                               once, by the MPGE_detectConfigure that follows */
    /* Why GOGO_ERR_INPUT_FORMAT: */
    GOGO_CAUSE_EMPTY_SOURCE = -4,       /* the source holds no byte at all */
    GOGO_CAUSE_NOT_RIFF_WAVE = -5,      /* it does not open with RIFF (or RF64, BW64) and WAVE */
    GOGO_CAUSE_HEADER_CUT_SHORT = -6,   /* it ends before its samples begin */
    GOGO_CAUSE_NO_FORMAT = -7,          /* no fmt chunk */
    GOGO_CAUSE_NO_DATA = -8,            /* no data chunk */
    GOGO_CAUSE_FORMAT_TOO_SHORT = -9,   /* a fmt chunk too short for its format */
    GOGO_CAUSE_SIZES_MISMATCH = -10,    /* block align or byte rate not what channels, bits and rate make */
    GOGO_CAUSE_TOO_MANY_CHUNKS = -11,   /* no data chunk among the first 1024 chunks */
    GOGO_CAUSE_UNKNOWN_SUBFORMAT = -12, /* an extensible format with a sub-format GUID not PCM's or float's */
    GOGO_CAUSE_ZERO_RATE = -13,         /* a sample rate of 0 */
    /* Causes that carry a number n from 0 to 65535: BASE - n. */
    GOGO_CAUSE_FORMAT_TAG_BASE = -0x10000, /* a format tag n that is neither PCM nor float */
    GOGO_CAUSE_CHANNELS_BASE = -0x20000,   /* n channels, not 1 to 8 */
    GOGO_CAUSE_BIT_DEPTH_BASE = -0x30000   /* samples of n bits, not taken for their kind */
};
#define GOGO_CAUSE_NUMBER_SPAN 0x10000

/* Input modes of GOGO_ITEM_INPUT value1. */
enum { GOGO_INPUT_FILE = 0, GOGO_INPUT_MEMORY = 2 };

/* Unit flags of MPGE_getUnitStates. */
enum { GOGO_UNIT_MMX = 0x02, GOGO_UNIT_3DNOW = 0x04, GOGO_UNIT_KNI = 0x08, GOGO_UNIT_EX_3DNOW = 0x20 };

/* The callback fills `buffer` with exactly `count` bytes and returns 0, or
 * returns 1 when no input is left. */
typedef int32_t (*GogoInputCallbackFn)(void *buffer, uint32_t count);

/* Memory input: PCM described here, pulled through `callback`. Needed only
 * during the MPGE_setConfigure call that carries it. bits 8 (unsigned), 16,
 * 24 or 32 (signed integer); rate above 0; channels 1 or 2. */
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

/* Starts a new encode from the defaults, in any phase: an earlier encode not
 * yet ended is abandoned (its temporary file removed). Returns GOGO_OK. */
GOGO_EXPORT int32_t MPGE_initializeWork(void);

/* Sets one item (see above) while configuring, i.e. after
 * MPGE_initializeWork and before a successful MPGE_detectConfigure; else
 * GOGO_ERR_SEQUENCE. Returns GOGO_OK, GOGO_ERR_ITEM or GOGO_ERR_ARGUMENT (a
 * null name, descriptor or tag text). File names, tag texts and the
 * GogoMemoryInput are copied: they need only live during the call. The
 * callback itself must stay callable until the encode ends (MPGE_closeCoder,
 * MPGE_endCoder or MPGE_initializeWork). */
GOGO_EXPORT int32_t MPGE_setConfigure(uint32_t item, uint32_t value1, uintptr_t value2);

/* Stores the value of an item in the int32_t at `value`, in any phase but
 * idle; item 15 (the frame total) only after a successful detect. Returns
 * GOGO_OK, GOGO_ERR_SEQUENCE, GOGO_ERR_ITEM (an item that cannot be read
 * back) or GOGO_ERR_ARGUMENT (null). `value` need only live during the call. */
GOGO_EXPORT int32_t MPGE_getConfigure(uint32_t item, void *value);

/* While configuring: opens and checks the source, looks at the destination,
 * sets up LAME and starts the output. Returns GOGO_OK (the library is then
 * encoding) or a code from 2 to 15, and then stays configuring with nothing
 * written. */
GOGO_EXPORT int32_t MPGE_detectConfigure(void);

/* While encoding: encodes one frame's worth of source samples. Returns
 * GOGO_OK (more follow), GOGO_END (input exhausted, destination complete) or
 * an error code (the output is then gone); after anything but GOGO_OK only
 * MPGE_getConfigure, MPGE_closeCoder and MPGE_endCoder are taken. */
GOGO_EXPORT int32_t MPGE_processFrame(void);

/* Ends the encode, in any phase after MPGE_initializeWork until it is
 * called once: before GOGO_END this is an abort, and the temporary file is
 * removed. Returns GOGO_OK or GOGO_ERR_SEQUENCE. */
GOGO_EXPORT int32_t MPGE_closeCoder(void);

/* Releases everything (aborting an unfinished encode) in any phase but idle,
 * and leaves the library idle. Returns GOGO_OK or GOGO_ERR_SEQUENCE. */
GOGO_EXPORT int32_t MPGE_endCoder(void);

/* In any phase: stores the GOGO_UNIT_* flags of this processor in `*flags`.
 * Returns GOGO_OK or GOGO_ERR_ARGUMENT (null). */
GOGO_EXPORT int32_t MPGE_getUnitStates(uint32_t *flags);

/* In any phase: stores the version code (0x0230) in `*code` and a
 * zero-terminated text of at most 512 bytes, naming LAME's version, in
 * `text512`, which must hold 512 bytes. Returns GOGO_OK or GOGO_ERR_ARGUMENT
 * (either null). Both need only live during the call. */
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
