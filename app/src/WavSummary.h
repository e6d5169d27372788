#pragma once

// The texts of a file-list row, from the first 36 bytes of the file and its
// size. The header is read at fixed offsets and never validated, except
// where those offsets cannot describe the file (see Header::of).

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

namespace WavSummary {

inline constexpr int headerSize = 36;

// Header fields as the header's layout types them: the sizes and rates are
// signed 32-bit numbers, so the 0xFFFFFFFF that a streaming writer leaves as
// the RIFF size reads as -1. Bytes past the end of `header` count as zero.
struct Header {
    int32_t riffSize = 0;
    uint16_t formatTag = 0;
    int32_t sampleRate = 0;
    int32_t byteRate = 0;
    // The sample bytes, where the RIFF walker found them: the length then
    // comes from these instead of the RIFF size.
    std::optional<uint64_t> dataBytes;

    static Header parse(const QByteArray &header);
    // parse(start), unless the fixed offsets cannot describe the open file
    // `fd`: an RF64 or BW64 (its `fmt ` lies behind `ds64`) or a file of
    // 2 GiB or more (past the 32-bit fields). There the walker's `fmt ` and
    // sample bytes count, if it can read the file.
    static Header of(const QByteArray &start, int fd);
};

// "PCM 44100", or " 48000" for any other format tag.
QString formatText(const Header &header);
// Minutes and two-digit seconds of riffSize (or dataBytes) / byteRate,
// halves to even; "0:00" for a byte rate of zero.
QString lengthText(const Header &header);
// Megabytes to two significant digits (at most two decimals), "Mb" appended.
QString sizeText(uint64_t bytes, const QLocale &locale = QLocale());

}  // namespace WavSummary
