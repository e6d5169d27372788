#include "CdAudioWav.h"

#include <algorithm>

namespace bench {

void putLe(std::ofstream &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>(value >> (8 * i)));
}

void writeCdAudioHeader(std::ofstream &out, std::uint64_t dataBytes)
{
    out.write("RIFF", 4);
    putLe(out, static_cast<std::uint32_t>(dataBytes + 36), 4);
    out.write("WAVEfmt ", 8);
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, CdChannels, 2);
    putLe(out, CdRate, 4);
    putLe(out, CdRate * CdChannels * 2, 4);
    putLe(out, CdChannels * 2, 2);
    putLe(out, 16, 2);
    out.write("data", 4);
    putLe(out, static_cast<std::uint32_t>(dataBytes), 4);
}

void putCdAudioFrame(std::ofstream &out, double left, double right)
{
    for (const double value : {left, right})
        putLe(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(std::clamp(value, -1.0, 1.0) * 32767)), 2);
}

}  // namespace bench
