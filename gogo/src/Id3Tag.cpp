/*
 * Builds an ID3v2.3 tag from the source's own tags, the caller's fields and a cover picture, and
 * keeps it as rendered bytes. compose() merges the texts, settles the cover, reserves room for
 * gain and peak where asked, and renders once, which fixes the tag's length. setReplayGain() later
 * puts the measured texts in place of the reserved ones and renders again at that same length.
 * Both work on the same parsed frames, so the second rendering still holds everything compose()
 * put in.
 */
#include "Id3Tag.h"

#include "GogoError.h"
#include "Id3Chunk.h"
#include "gogo.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/unsynchronizedlyricsframe.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace gogo {
namespace {

using TagLib::ByteVector;
using TagLib::String;
namespace ID3v2 = TagLib::ID3v2;

constexpr const char *kGainField = "REPLAYGAIN_TRACK_GAIN";
constexpr const char *kPeakField = "REPLAYGAIN_TRACK_PEAK";
constexpr double kMaxGainDb = 99.99;
constexpr std::size_t kHeaderSize = 10;

String utf8(const std::string &text)
{
    return {text, String::UTF8};
}

// The caller's fields are applied last, so they win over the chunk's and the WAV's other fields;
// an empty text drops the field altogether.
TagLib::PropertyMap mergedFields(const TagLib::PropertyMap &chunk, const TagSources &sources)
{
    TagLib::PropertyMap fields = carriedFields(chunk, sources.wav.fields);
    for (const auto &[key, text] : sources.overrides) {
        if (text.empty())
            fields.erase(utf8(key));
        else
            fields.replace(utf8(key), TagLib::StringList(utf8(text)));
    }
    return fields;
}

void addCover(ID3v2::Tag &tag, const std::optional<Picture> &cover)
{
    std::vector<ID3v2::AttachedPictureFrame *> pictures;
    for (ID3v2::Frame *frame : tag.frameList("APIC")) {
        if (auto *picture = dynamic_cast<ID3v2::AttachedPictureFrame *>(frame))
            pictures.push_back(picture);
    }
    if (!pictures.empty()) {
        // The WAV's own picture wins; one of them is the front cover.
        const auto isFront = [](const ID3v2::AttachedPictureFrame *picture) {
            return picture->type() == ID3v2::AttachedPictureFrame::FrontCover;
        };
        if (std::none_of(pictures.begin(), pictures.end(), isFront))
            pictures.front()->setType(ID3v2::AttachedPictureFrame::FrontCover);
        return;
    }
    if (!cover)
        return;
    auto *frame = new ID3v2::AttachedPictureFrame;
    frame->setMimeType(cover->mimeType);
    frame->setType(ID3v2::AttachedPictureFrame::FrontCover);
    frame->setPicture(ByteVector(reinterpret_cast<const char *>(cover->bytes.data()),
                                 static_cast<unsigned int>(cover->bytes.size())));
    // The tag owns the frame from here on and deletes it, so nothing here may.
    tag.addFrame(frame);
}

// Latin-1 where every character fits; TagLib writes UTF-16 with a BOM in
// ID3v2.3 for a text that does not.
void preferLatin1(ID3v2::Tag &tag)
{
    // User text frames derive from text identification frames, so the first cast covers the
    // ReplayGain texts too.
    for (ID3v2::Frame *frame : tag.frameList()) {
        if (auto *text = dynamic_cast<ID3v2::TextIdentificationFrame *>(frame))
            text->setTextEncoding(String::Latin1);
        else if (auto *comment = dynamic_cast<ID3v2::CommentsFrame *>(frame))
            comment->setTextEncoding(String::Latin1);
        else if (auto *picture = dynamic_cast<ID3v2::AttachedPictureFrame *>(frame))
            picture->setTextEncoding(String::Latin1);
        else if (auto *lyrics = dynamic_cast<ID3v2::UnsynchronizedLyricsFrame *>(frame))
            lyrics->setTextEncoding(String::Latin1);
    }
}

// A gain of 3.456 gives "+3.46 dB"; one of -120 is held at "-99.99 dB", the nine characters
// compose() reserves.
std::string gainText(double gainDb)
{
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%+.2f dB", std::clamp(gainDb, -kMaxGainDb, kMaxGainDb));
    return text.data();
}

// The text has eight characters whether the peak is 0.5 or 1.25, which is held to "1.000000".
std::string peakText(double peak)
{
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%.6f", std::clamp(peak, 0.0, 1.0));
    return text.data();
}

// Reuses a frame with the same description, so a measured value replaces the reserved one instead
// of adding a second frame.
void setUserText(ID3v2::Tag &tag, const char *description, const std::string &value)
{
    auto *frame = ID3v2::UserTextIdentificationFrame::find(&tag, description);
    if (!frame) {
        frame = new ID3v2::UserTextIdentificationFrame(String::Latin1);
        frame->setDescription(description);
        tag.addFrame(frame);
    }
    frame->setText(value);
}

}  // namespace

struct Id3Tag::Frames : Id3Chunk {
    using Id3Chunk::Id3Chunk;
};

std::unique_ptr<Id3Tag> Id3Tag::compose(const TagSources &sources, bool withReplayGain)
{
    auto frames = std::make_unique<Frames>(sources.wav.id3);
    ID3v2::Tag &tag = frames->tag;
    tag.setProperties(mergedFields(tag.properties(), sources));
    addCover(tag, sources.cover);
    // Checked before the ReplayGain texts go in, so that they alone never make a tag.
    if (tag.frameList().isEmpty())
        return nullptr;
    if (withReplayGain) {
        // The widest values, so that the measured ones fit in the same bytes.
        setUserText(tag, kGainField, gainText(-kMaxGainDb));
        setUserText(tag, kPeakField, peakText(1.0));
    }
    preferLatin1(tag);
    auto id3 = std::unique_ptr<Id3Tag>(new Id3Tag(std::move(frames)));
    id3->withReplayGain_ = withReplayGain;
    id3->render();
    return id3;
}

Id3Tag::Id3Tag(std::unique_ptr<Frames> frames) : frames_(std::move(frames))
{}

// Defined here, where Frames is a complete type, because unique_ptr needs that to delete it.
Id3Tag::~Id3Tag() = default;

void Id3Tag::setReplayGain(const ReplayGain &gain)
{
    if (!withReplayGain_)
        return;
    setUserText(frames_->tag, kGainField, gainText(gain.gainDb));
    setUserText(frames_->tag, kPeakField, peakText(gain.peak));
    render();
}

void Id3Tag::render()
{
    const ByteVector rendered = frames_->tag.render(ID3v2::v3);
    std::vector<unsigned char> bytes(rendered.begin(), rendered.end());
    if (bytes_.empty()) {
        bytes_ = std::move(bytes);
        return;
    }
    // A shorter text leaves more padding: the tag keeps its place in the file.
    if (bytes.size() > bytes_.size() || bytes.size() < kHeaderSize)
        throw GogoError(GOGO_ERR_FAULT);
    bytes.resize(bytes_.size(), 0);
    // The header states the tag's size without its own ten bytes, as four bytes of seven bits
    // each, highest first. A tag of 1010 bytes stores 1000 as 0, 0, 7, 104, since 7 * 128 + 104 =
    // 1000.
    const std::size_t size = bytes.size() - kHeaderSize;
    for (int i = 0; i < 4; ++i)
        bytes[6 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(size >> (7 * (3 - i)) & 0x7F);
    bytes_ = std::move(bytes);
}

}  // namespace gogo
