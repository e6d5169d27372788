/*
 * Turns a numeric result code, with an optional cause, into one line of text for a person.
 * encoderErrorText takes the main phrase from codeText and, for a nonzero cause, appends a colon
 * and the phrase from causeText. causeText first tries the causes that carry a number inside their
 * value, then a fixed table, and last the system's own error text. Nothing here keeps state, and a
 * code or cause without a phrase of its own still yields some text.
 */
#include "EncoderErrors.h"

#include "gogo.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// Why a source is not a WAV the library reads, for the causes that carry a
// number; empty for the others.
QString numberedCauseText(int cause)
{
    // The number n of a cause BASE - n, when the cause is of that base's span.
    const auto numberBelow = [cause](int base) -> std::optional<int> {
        // The span is half-open: base itself gives 0 and base - GOGO_CAUSE_NUMBER_SPAN is already
        // outside. A cause of base - 3 gives 3.
        if (cause > base || cause <= base - GOGO_CAUSE_NUMBER_SPAN)
            return std::nullopt;
        return base - cause;
    };
    // Tests whether a number was found, not its value, so a number of 0 still counts as a match.
    // The number is shown in hexadecimal: 85 reads "tag 0x55". Only the digits are put in upper
    // case, which keeps the "0x" small.
    if (const auto tag = numberBelow(GOGO_CAUSE_FORMAT_TAG_BASE))
        return QStringLiteral("compressed format (tag 0x%1) not supported").arg(QString::number(*tag, 16).toUpper());
    if (const auto channels = numberBelow(GOGO_CAUSE_CHANNELS_BASE))
        return *channels == 0 ? QStringLiteral("no channels")
                              : QStringLiteral("%1 channels (at most 8)").arg(*channels);
    if (const auto bits = numberBelow(GOGO_CAUSE_BIT_DEPTH_BASE))
        return QStringLiteral("%1-bit samples not supported").arg(*bits);
    // The empty text tells causeText to go on to its table, so no branch above may return one for
    // a cause it recognises.
    return {};
}

// The causes people meet, in plain words; others in the system's words.
QString causeText(int cause)
{
    // Must come before the switch, whose default would hand such a cause to strerror and lose the
    // number in it.
    if (const QString text = numberedCauseText(cause); !text.isEmpty())
        return text;
    // Library causes and errno values share this switch, so their values must stay distinct: two
    // equal case labels do not compile.
    switch (cause) {
    case GOGO_CAUSE_WRITE_PROTECTED: return QStringLiteral("write-protected");
    case GOGO_CAUSE_SOURCE_CUT_SHORT: return QStringLiteral("the source was cut short");
    case GOGO_CAUSE_EARLIER_FILE_NOT_SYNCED:
        return QStringLiteral("the disk failed to store a file finished just before");
    case GOGO_CAUSE_EMPTY_SOURCE: return QStringLiteral("empty file");
    case GOGO_CAUSE_NOT_RIFF_WAVE: return QStringLiteral("not a RIFF/WAVE file");
    case GOGO_CAUSE_HEADER_CUT_SHORT: return QStringLiteral("truncated header");
    case GOGO_CAUSE_NO_FORMAT: return QStringLiteral("no fmt chunk");
    case GOGO_CAUSE_NO_DATA: return QStringLiteral("no data chunk");
    case GOGO_CAUSE_FORMAT_TOO_SHORT: return QStringLiteral("the fmt chunk is too short");
    case GOGO_CAUSE_SIZES_MISMATCH: return QStringLiteral("block align or byte rate does not match the format");
    case GOGO_CAUSE_TOO_MANY_CHUNKS: return QStringLiteral("no data chunk among the first 1024 chunks");
    case GOGO_CAUSE_UNKNOWN_SUBFORMAT: return QStringLiteral("unknown extensible sub-format");
    case GOGO_CAUSE_ZERO_RATE: return QStringLiteral("a sample rate of 0");
    case ENAMETOOLONG: return QStringLiteral("the name is too long for the file system");
    case EACCES:
    case EPERM: return QStringLiteral("permission denied");
    case EROFS: return QStringLiteral("read-only file system");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("the disk is full");
    case ENOENT: return QStringLiteral("no such file or folder");
    // strerror answers in the encoding of the current locale, hence fromLocal8Bit, which also
    // copies the text before a later call can overwrite it. Lower case suits its place after the
    // colon.
    default: return QString::fromLocal8Bit(std::strerror(cause)).toLower();
    }
}

// Phrases have no closing punctuation because a cause may follow them.
QString codeText(int code)
{
    switch (code) {
    case GOGO_ERR_SEQUENCE: return QStringLiteral("the encoder was used out of order");
    case GOGO_ERR_INPUT_OPEN: return QStringLiteral("cannot open the file");
    case GOGO_ERR_INPUT_FORMAT: return QStringLiteral("not a WAV file the encoder can read");
    case GOGO_ERR_OUTPUT_CREATE: return QStringLiteral("cannot create the output file");
    case GOGO_ERR_WRITE: return QStringLiteral("writing the output failed");
    case GOGO_ERR_SETTINGS: return QStringLiteral("the encoder does not accept these settings");
    case GOGO_ERR_SAME_FILE: return QStringLiteral("the output file would replace the source");
    case GOGO_ERR_READ: return QStringLiteral("reading the file failed");
    case GOGO_ERR_FAULT: return QStringLiteral("the encoder failed inside a call");
    case GOGO_ERR_ENCODER: return QStringLiteral("the encoder failed");
    case GOGO_ERR_ITEM: return QStringLiteral("the encoder does not know a setting");
    case GOGO_ERR_NO_MEMORY: return QStringLiteral("out of memory");
    case GOGO_ERR_ARGUMENT: return QStringLiteral("the encoder was given no address where it needs one");
    case GOGO_ERR_OUTPUT_FOLDER: return QStringLiteral("the output name is a folder");
    // Keeps the number in the text, so that an unlisted code can still be told apart.
    default: return QStringLiteral("encoder error %1").arg(code);
    }
}

}  // namespace

QString encoderErrorText(int code, int cause)
{
    const QString text = codeText(code);
    // A cause of 0 must not reach causeText, where strerror(0) would add a word of success to a
    // failure. GOGO_ERR_WRITE with ENOSPC reads "writing the output failed: the disk is full".
    return cause == 0 ? text : text + QStringLiteral(": ") + causeText(cause);
}
