#include "EncoderErrors.h"

#include "gogo.h"

QString encoderErrorText(int code)
{
    switch (code) {
    case GOGO_ERR_SEQUENCE: return QStringLiteral("the encoder was used out of order");
    case GOGO_ERR_INPUT_OPEN: return QStringLiteral("cannot open the file");
    case GOGO_ERR_INPUT_FORMAT:
        return QStringLiteral("not a WAV file the encoder can read (PCM or float, mono or stereo)");
    case GOGO_ERR_OUTPUT_CREATE: return QStringLiteral("cannot create the output file");
    case GOGO_ERR_WRITE: return QStringLiteral("writing the output failed (disk full?)");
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
