#include "MainDataPacker.h"

#include "GogoError.h"
#include "gogo.h"

#include <algorithm>
#include <cstring>

namespace gogo {
namespace {

constexpr int kHighestBitrateIndex = 14;

std::size_t areaBytes(const FrameHeader &header)
{
    return header.frameBytes() - header.prefixBytes();
}

}  // namespace

MainDataPacker::MainDataPacker(bool variableSize, Sink sink) : variableSize_(variableSize), sink_(std::move(sink))
{}

std::size_t MainDataPacker::backlog() const
{
    return static_cast<std::size_t>(std::min<std::uint64_t>(maxBack_, areaEnd_ - dataEnd_));
}

bool MainDataPacker::fits(const Mp3Frame &frame) const
{
    const std::size_t back = std::min(backlog(), frame.header.maxMainDataBegin());
    return frame.mainData.size() <= back + areaBytes(frame.header);
}

bool MainDataPacker::fitInTurn(std::span<const Mp3Frame> frames) const
{
    std::uint64_t areaEnd = areaEnd_;
    std::uint64_t dataEnd = dataEnd_;
    for (const Mp3Frame &frame : frames) {
        const std::size_t back =
            static_cast<std::size_t>(std::min<std::uint64_t>(frame.header.maxMainDataBegin(), areaEnd - dataEnd));
        if (back >= static_cast<std::size_t>(frame.side.mainDataBegin))
            return true;
        if (frame.mainData.size() > back + areaBytes(frame.header))
            return false;
        dataEnd = areaEnd - back + frame.mainData.size();
        areaEnd += areaBytes(frame.header);
    }
    return true;
}

void MainDataPacker::add(Mp3Frame frame)
{
    maxBack_ = frame.header.maxMainDataBegin();
    if (!fits(frame) && variableSize_) {
        // A bigger frame is the only way in; the smallest that takes the data.
        while (!fits(frame) && frame.header.bitrateIndex < kHighestBitrateIndex)
            ++frame.header.bitrateIndex;
        frame.header.writeBitrateIndex(frame.prefix.data());
    }
    if (!fits(frame))
        throw GogoError(GOGO_ERR_ENCODER);
    const std::size_t back = backlog();
    const std::size_t sideOffset = frame.header.prefixBytes() - frame.header.sideInfoBytes();
    writeMainDataBegin(frame.header, frame.prefix.data() + sideOffset, static_cast<int>(back));

    Pending pending{std::vector<unsigned char>(frame.header.frameBytes(), 0), frame.prefix.size(), areaEnd_};
    std::memcpy(pending.bytes.data(), frame.prefix.data(), frame.prefix.size());
    pending_.push_back(std::move(pending));
    const std::uint64_t start = areaEnd_ - back;
    areaEnd_ += areaBytes(frame.header);
    place(start, frame.mainData);
    dataEnd_ = start + frame.mainData.size();

    // Nothing later can reach back before this point: those frames are final.
    const std::uint64_t reach =
        std::max<std::uint64_t>(dataEnd_, areaEnd_ - std::min<std::uint64_t>(maxBack_, areaEnd_));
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
