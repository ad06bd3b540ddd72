/*
 * Mirrors the lock bits of the band switches into one mask per input and locks the input's bypass
 * when the mask is full. The watcher turns a notification's key back into input and band and
 * passes them to UpdateGeqFrontPanelBit, which reads the switch's current flags.
 */
#include "params/linking/GeqFrontPanelMask.h"

#include "params/XParamGroup.h"
#include "params/linking/Configuration.h"
#include "params/tables/ChannelInput.h"

namespace qx {
namespace {

constexpr int kBands = 31;
// Bits 0 to 30 set, one for each of the 31 bands.
constexpr uint32_t kAllBands = 0x7FFFFFFF;
const char* const kInputs[2] = {"InputA", "InputB"};

} // namespace

bool UpdateGeqFrontPanelBit(const char* input, int band)
{
    ChannelInput* channel = input != nullptr ? FindInputChannel(input) : nullptr;
    if (channel == nullptr || band < 0 || band >= kBands)
        return false;
    XParam* bandSwitch = channel->FindParam(kGeqBandSwitchId0 + band);
    XParam* flagMask = channel->FindParam(kGeqBandBypassFlagId);
    XParam* bypass = channel->FindParam(kGeqBandBypassId);
    if (bandSwitch == nullptr || flagMask == nullptr || bypass == nullptr)
        return false;

    // The other bands' bits are kept; band 2 changes just the bit 0x4.
    uint32_t bits = static_cast<uint32_t>(flagMask->GetValue());
    if ((bandSwitch->GetFlags() & kFrontPanelLockedFlag) != 0)
        bits |= 1u << band;
    else
        bits &= ~(1u << band);
    flagMask->SetValue(static_cast<double>(bits), true);

    const uint32_t flags = bypass->GetFlags();
    // Reads the mask back, so the value the parameter really holds decides.
    const bool allLocked = static_cast<uint32_t>(flagMask->GetValue()) == kAllBands;
    bypass->SetFlags(allLocked ? (flags | kFrontPanelLockedFlag) : (flags & ~kFrontPanelLockedFlag));
    return true;
}

GeqFrontPanelMask::GeqFrontPanelMask() : XHandler("GeqFrontPanelMask")
{
    for (int input = 0; input < 2; ++input)
        for (int band = 0; band < kBands; ++band)
        {
            // Input and band packed into one number: InputB, band 2 gives 1 * 31 + 2 = 33, and
            // ParamChanged unpacks 33 / 31 = 1 and 33 % 31 = 2. The parameter name counts from 1,
            // here GEQbypass03.
            const int key = input * kBands + band;
            switches_[key] = ::FindParam("%s\\GEQbypass%02d", kInputs[input], band + 1);
            if (switches_[key] != nullptr)
                switches_[key]->AddWatcher(this, key, false);
        }
}

GeqFrontPanelMask::~GeqFrontPanelMask()
{
    // The switches may be gone unannounced when the groups went first during shutdown.
    XParam::RemoveWatcherEverywhere(this);
}

void GeqFrontPanelMask::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (key < 0 || key >= 2 * kBands || param == nullptr || param != switches_[key])
        return;
    if (code == PN_DESTROYED)
    {
        switches_[key] = nullptr;
        return;
    }
    // The code is not examined further, because the lock bit comes from the flags and not from the
    // value.
    UpdateGeqFrontPanelBit(kInputs[key / kBands], key % kBands);
}

} // namespace qx
