/*
 * Repacks MP3 frames so that each one's main data starts as far back in the earlier frames' free
 * space as the format allows. Positions count main data area bytes alone, without headers and side
 * info, and the reservoir tracks where the areas and the data in them end. add() settles a frame's
 * size and back pointer, queues it, copies its data in and sends on frames that nothing can reach
 * any more. finish() has to follow the last add() to send the rest.
 */
#include "MainDataPacker.h"

#include <algorithm>
#include <cstring>

namespace gogo {
namespace {

std::size_t areaBytes(const FrameHeader &header)
{
    return header.frameBytes() - header.prefixBytes();
}

// Bytes of main data area free before a frame, as far back as it may reach.
std::size_t backlog(const MainDataPacker::Reservoir &r, const FrameHeader &header)
{
    return static_cast<std::size_t>(std::min<std::uint64_t>(header.maxMainDataBegin(), r.areaEnd - r.dataEnd));
}

}  // namespace

MainDataPacker::MainDataPacker(int maxKbps, Sink sink) : maxKbps_(maxKbps), sink_(std::move(sink))
{}

std::optional<int> MainDataPacker::indexToFit(const Mp3Frame &frame, std::size_t back) const
{
    FrameHeader header = frame.header;
    // A frame already above the cap keeps its own bitrate; without a cap no frame is raised.
    const int highest =
        maxKbps_ > 0 ? std::max(header.bitrateIndex, bitrateIndexAtMost(header.mpeg1, maxKbps_)) : header.bitrateIndex;
    while (frame.mainData.size() > back + areaBytes(header)) {
        if (header.bitrateIndex >= highest)
            return std::nullopt;
        ++header.bitrateIndex;
    }
    return header.bitrateIndex;
}

MainDataPacker::Fit MainDataPacker::tryAdd(Reservoir &r, const Mp3Frame &frame) const
{
    const std::size_t back = backlog(r, frame.header);
    const std::optional<int> index = indexToFit(frame, back);
    if (!index)
        return Fit::No;
    FrameHeader header = frame.header;
    header.bitrateIndex = *index;
    // Taken from the old areaEnd, so before it grows. The data fits in back plus the new area, so
    // dataEnd never passes areaEnd.
    r.dataEnd = r.areaEnd - back + frame.mainData.size();
    r.areaEnd += areaBytes(header);
    return back >= static_cast<std::size_t>(frame.side.mainDataBegin) ? Fit::AsItsEncoder : Fit::Yes;
}

// Tries the frames on a copy of the reservoir. Once a frame has at least the room its encoder gave
// it, the rest are taken to fit as they did there.
bool MainDataPacker::fitInTurn(Reservoir r, std::span<const Mp3Frame> frames) const
{
    for (const Mp3Frame &frame : frames) {
        switch (tryAdd(r, frame)) {
        case Fit::No: return false;
        case Fit::AsItsEncoder: return true;
        case Fit::Yes: break;
        }
    }
    return true;
}

void MainDataPacker::add(Mp3Frame frame)
{
    maxBack_ = frame.header.maxMainDataBegin();
    const std::size_t back = backlog(reservoir_, frame.header);
    const std::optional<int> index = indexToFit(frame, back);
    if (!index)
        throw StreamLayoutError("a frame's main data does not fit");
    if (*index != frame.header.bitrateIndex) {
        frame.header.bitrateIndex = *index;
        frame.header.writeBitrateIndex(frame.prefix.data());
    }
    // The CRC covers header bits and side info, so it comes after both are rewritten.
    const std::size_t sideOffset = frame.header.prefixBytes() - frame.header.sideInfoBytes();
    writeMainDataBegin(frame.header, frame.prefix.data() + sideOffset, static_cast<int>(back));
    if (frame.header.crc)
        writeFrameCrc(frame.header, frame.prefix);

    Pending pending{std::vector<unsigned char>(frame.header.frameBytes(), 0), frame.prefix.size(), reservoir_.areaEnd};
    std::memcpy(pending.bytes.data(), frame.prefix.data(), frame.prefix.size());
    pending_.push_back(std::move(pending));
    const std::uint64_t start = reservoir_.areaEnd - back;
    reservoir_.areaEnd += areaBytes(frame.header);
    // The frame is queued first because its data may run into its own area: 300 bytes with 100
    // free behind put 200 there.
    place(start, frame.mainData);
    reservoir_.dataEnd = start + frame.mainData.size();

    // Nothing later can reach back before this point: those frames are final.
    const std::uint64_t reach = std::max<std::uint64_t>(
        reservoir_.dataEnd, reservoir_.areaEnd - std::min<std::uint64_t>(maxBack_, reservoir_.areaEnd));
    // With areas ending at 1000, data at 900 and a reach of 511, frames whose area ends by 900 go
    // out.
    while (!pending_.empty()) {
        const Pending &front = pending_.front();
        const std::uint64_t frontEnd = front.areaStart + front.bytes.size() - front.prefixBytes;
        if (frontEnd > reach)
            break;
        sink_(front.bytes);
        pending_.pop_front();
    }
    frame.mainData.clear();
    frame.mainData.shrink_to_fit();
    last_ = std::move(frame);
}

void MainDataPacker::place(std::uint64_t start, const std::vector<unsigned char> &data)
{
    const std::uint64_t end = start + data.size();
    for (Pending &p : pending_) {
        const std::uint64_t areaEnd = p.areaStart + p.bytes.size() - p.prefixBytes;
        const std::uint64_t from = std::max(start, p.areaStart);
        const std::uint64_t to = std::min(end, areaEnd);
        if (from < to)
            std::memcpy(p.bytes.data() + p.prefixBytes + (from - p.areaStart), data.data() + (from - start), to - from);
    }
}

void MainDataPacker::finish()
{
    for (const Pending &p : pending_)
        sink_(p.bytes);
    pending_.clear();
}

}  // namespace gogo
