#include "EncoderErrors.h"

#include "gogo.h"

#include <cerrno>
#include <cstring>

namespace {

// The causes people meet, in plain words; others in the system's words.
QString causeText(int cause)
{
    switch (cause) {
    case GOGO_CAUSE_WRITE_PROTECTED: return QStringLiteral("write-protected");
    case GOGO_CAUSE_SOURCE_CUT_SHORT: return QStringLiteral("the source was cut short");
    case GOGO_CAUSE_EARLIER_FILE_NOT_SYNCED:
        return QStringLiteral("the disk failed to store a file finished just before");
    case ENAMETOOLONG: return QStringLiteral("the name is too long for the file system");
    case EACCES:
    case EPERM: return QStringLiteral("permission denied");
    case EROFS: return QStringLiteral("read-only file system");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("the disk is full");
    case ENOENT: return QStringLiteral("no such file or folder");
    default: return QString::fromLocal8Bit(std::strerror(cause)).toLower();
    }
}

QString codeText(int code)
{
    switch (code) {
    case GOGO_ERR_SEQUENCE: return QStringLiteral("the encoder was used out of order");
    case GOGO_ERR_INPUT_OPEN: return QStringLiteral("cannot open the file");
    case GOGO_ERR_INPUT_FORMAT:
        return QStringLiteral("not a WAV file the encoder can read (PCM or float, mono or stereo)");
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
    default: return QStringLiteral("encoder error %1").arg(code);
    }
}

}  // namespace

QString encoderErrorText(int code, int cause)
{
    const QString text = codeText(code);
    return cause == 0 ? text : text + QStringLiteral(": ") + causeText(cause);
}
