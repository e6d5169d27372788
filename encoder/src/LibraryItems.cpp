// How the component's settings become the library's configuration items.

#include "GogoDefs.h"
#include "GogoTea.h"

namespace {

// The processor units the library reports, with their flag in UnitStates.
struct ReportedUnit {
    TGogoTea::TUseUnit unit;
    uint32_t flag;
};
constexpr ReportedUnit ReportedUnits[] = {
    {TGogoTea::_USE_MMX, GOGO_UNIT_MMX},
    {TGogoTea::_USE_3DNOW, GOGO_UNIT_3DNOW},
    {TGogoTea::_USE_KNI, GOGO_UNIT_KNI},
    {TGogoTea::_USE_EX_3DNOW, GOGO_UNIT_EX_3DNOW},
};

// Library emphasis codes: CCITT J.17 is 3, not 2.
constexpr uint32_t EmphasisCodes[] = {0, 1, 3};

// Its result is not looked at: a refused item fails the detect that follows.
void setItem(uint32_t item, uint32_t value1, uintptr_t value2 = 0)
{
    GogoDefs::MPGE_setConfigure(item, value1, value2);
}

uintptr_t addressOf(const QByteArray &zeroTerminated)
{
    return reinterpret_cast<uintptr_t>(zeroTerminated.constData());
}

}  // namespace

void TGogoTea::PassItems(const QByteArray &sourceName, const QByteArray &destinationName)
{
    PassInputItem(sourceName);
    setItem(GOGO_ITEM_OUTPUT, 0, addressOf(destinationName));
    setItem(GOGO_ITEM_PSYCHO, usePsyAnalize_ ? 1 : 0);
    setItem(GOGO_ITEM_BITRATE, uint32_t(bitRate_));
    setItem(GOGO_ITEM_LOWPASS, useLpf_ ? 1 : 0);
    if (useVbr_)
        setItem(GOGO_ITEM_VBR, uint32_t(vbrLevel_));
    PassUnitItems();
    setItem(GOGO_ITEM_EMPHASIS, EmphasisCodes[emphasis_]);
    setItem(GOGO_ITEM_CHANNEL_MODE, uint32_t(encodeType_));
    setItem(GOGO_ITEM_PROCESSORS, uint32_t(processors_));
    PassVersionGatedItems();
    PassTagItems();
}

void TGogoTea::PassInputItem(const QByteArray &sourceName)
{
    if (encodeMode_ == _FILE) {
        setItem(GOGO_ITEM_INPUT, GOGO_INPUT_FILE, addressOf(sourceName));
        return;
    }
    // Open-ended 16-bit stereo PCM at 44100 Hz; needed only during the call.
    GogoMemoryInput input{&GogoInputCallback, -1, 16, 44100, 2};
    setItem(GOGO_ITEM_INPUT, GOGO_INPUT_MEMORY, reinterpret_cast<uintptr_t>(&input));
}

void TGogoTea::PassUnitItems()
{
    TSetOfUseUnit units = optimization_;
    for (const ReportedUnit &reported : ReportedUnits) {
        if ((UnitStates() & reported.flag) == 0)
            units.Exclude(reported.unit);
    }
    for (int unit = _USE_MMX; unit <= _USE_SPC2; ++unit)
        setItem(GOGO_ITEM_UNIT_FIRST + uint32_t(unit), units.Contains(TUseUnit(unit)) ? 1 : 0);
}

void TGogoTea::PassVersionGatedItems()
{
    // Each test reads the version afresh; the low byte is compared on its own.
    const auto versionAtLeast = [this](uint32_t minor) {
        return (VersionCode() & 0xFF00) >= 0x0200 && (VersionCode() & 0x00FF) >= minor;
    };
    if (versionAtLeast(0x30)) {
        if (extFilter_->Enabled)
            setItem(GOGO_ITEM_EXT_FILTER, uint32_t(extFilter_->Low), uint32_t(extFilter_->High));
        if (vbrBitrate_->Enabled && useVbr_)
            setItem(GOGO_ITEM_VBR_RANGE, uint32_t(vbrBitrate_->Low), uint32_t(vbrBitrate_->High));
        if (msSetting_->Enabled)
            setItem(GOGO_ITEM_MS_PARAM, uint32_t(msSetting_->Threshold), uint32_t(msSetting_->Power));
    }
    if (versionAtLeast(0x26))
        setItem(GOGO_ITEM_OUTPUT_FORMAT, uint32_t(encodeFormat_));
}

void TGogoTea::PassTagItems()
{
    // Left at the library's defaults unless asked: a library without these
    // items still takes every encode it took before.
    if (!copyTags_)
        setItem(GOGO_ITEM_COPY_TAGS, 0);
    if (!replayGain_)
        setItem(GOGO_ITEM_REPLAYGAIN, 0);
    for (const auto &[field, text] : tagFields_)
        setItem(GOGO_ITEM_TAG_FIELD, uint32_t(field), addressOf(text.toUtf8()));
}
