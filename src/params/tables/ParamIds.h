/*
 * Fixes the numbers by which parameters are looked up inside their group and computes the ids of
 * numbered bands from the first id of a run. An id has a meaning only together with its group: 0
 * is a meter in an input or output, a preset name in the preset header and MSState in the
 * application group. The constants are plain int32_t, so the compiler accepts an id from the wrong
 * namespace without complaint. The functions at the end hold no state and add a band number to a
 * run's first id, so they depend on the consecutive numbering of the constants above them.
 */
#pragma once
// Named ids of every row of the parameter tables, one namespace per group, each name spelt
// exactly as the row's name (so a search for the name finds the row and every user). Pass
// them to XParamGroup::FindParam or GetAppParam / GetPresetParam / GetSlaveParam.
// ParamIdsTest checks each against its table row; a new row gets its line here.

#include <cstdint>

namespace qx {

/** Parameters of "InputA" / "InputB" (and their compare copies). */
namespace InputId {
// Ids are not row positions. The input table has 130 named rows, while the ids here reach up to
// 140 and down to -65536, so neither an array index nor a loop from 0 to the row count can stand
// in for a lookup by id.
inline constexpr int32_t inputMeter = 0;
// The lines run filter by filter, but the ids run field by field, in blocks of ten with the
// high-pass first: Type 1 to 10, Gain 11 to 20, Freq 21 to 30, Q 31 to 40, Slope 41 to 50, Bypass
// 51 to 60. Band3Freq is therefore 21 + 3 = 24. InputBandId relies on these blocks staying
// unbroken.
inline constexpr int32_t HPFType = 1;
inline constexpr int32_t HPFFreq = 21;
inline constexpr int32_t HPFQ = 31;
inline constexpr int32_t HPFSlope = 41;
inline constexpr int32_t HPFGain = 11;
inline constexpr int32_t HPFBypass = 51;
inline constexpr int32_t Band1Type = 2;
inline constexpr int32_t Band1Freq = 22;
inline constexpr int32_t Band1Q = 32;
inline constexpr int32_t Band1Slope = 42;
inline constexpr int32_t Band1Gain = 12;
inline constexpr int32_t Band1Bypass = 52;
inline constexpr int32_t Band2Type = 3;
inline constexpr int32_t Band2Freq = 23;
inline constexpr int32_t Band2Q = 33;
inline constexpr int32_t Band2Slope = 43;
inline constexpr int32_t Band2Gain = 13;
inline constexpr int32_t Band2Bypass = 53;
inline constexpr int32_t Band3Type = 4;
inline constexpr int32_t Band3Freq = 24;
inline constexpr int32_t Band3Q = 34;
inline constexpr int32_t Band3Slope = 44;
inline constexpr int32_t Band3Gain = 14;
inline constexpr int32_t Band3Bypass = 54;
inline constexpr int32_t Band4Type = 5;
inline constexpr int32_t Band4Freq = 25;
inline constexpr int32_t Band4Q = 35;
inline constexpr int32_t Band4Slope = 45;
inline constexpr int32_t Band4Gain = 15;
inline constexpr int32_t Band4Bypass = 55;
inline constexpr int32_t Band5Type = 6;
inline constexpr int32_t Band5Freq = 26;
inline constexpr int32_t Band5Q = 36;
inline constexpr int32_t Band5Slope = 46;
inline constexpr int32_t Band5Gain = 16;
inline constexpr int32_t Band5Bypass = 56;
inline constexpr int32_t Band6Type = 7;
inline constexpr int32_t Band6Freq = 27;
inline constexpr int32_t Band6Q = 37;
inline constexpr int32_t Band6Slope = 47;
inline constexpr int32_t Band6Gain = 17;
inline constexpr int32_t Band6Bypass = 57;
inline constexpr int32_t Band7Type = 8;
inline constexpr int32_t Band7Freq = 28;
inline constexpr int32_t Band7Q = 38;
inline constexpr int32_t Band7Slope = 48;
inline constexpr int32_t Band7Gain = 18;
inline constexpr int32_t Band7Bypass = 58;
inline constexpr int32_t Band8Type = 9;
inline constexpr int32_t Band8Freq = 29;
inline constexpr int32_t Band8Q = 39;
inline constexpr int32_t Band8Slope = 49;
inline constexpr int32_t Band8Gain = 19;
inline constexpr int32_t Band8Bypass = 59;
inline constexpr int32_t Band9Type = 10;
inline constexpr int32_t Band9Freq = 30;
inline constexpr int32_t Band9Q = 40;
inline constexpr int32_t Band9Slope = 50;
inline constexpr int32_t Band9Gain = 20;
inline constexpr int32_t Band9Bypass = 60;
inline constexpr int32_t PEQAllBypass = 61;
// The 31 gains take 62 to 92 without a gap, as InputGeqGainId needs. The names count from 1 and
// the function from 0, so GEQgain1 is m = 0 and GEQgain31 is m = 30.
inline constexpr int32_t GEQgain1 = 62;
inline constexpr int32_t GEQgain2 = 63;
inline constexpr int32_t GEQgain3 = 64;
inline constexpr int32_t GEQgain4 = 65;
inline constexpr int32_t GEQgain5 = 66;
inline constexpr int32_t GEQgain6 = 67;
inline constexpr int32_t GEQgain7 = 68;
inline constexpr int32_t GEQgain8 = 69;
inline constexpr int32_t GEQgain9 = 70;
inline constexpr int32_t GEQgain10 = 71;
inline constexpr int32_t GEQgain11 = 72;
inline constexpr int32_t GEQgain12 = 73;
inline constexpr int32_t GEQgain13 = 74;
inline constexpr int32_t GEQgain14 = 75;
inline constexpr int32_t GEQgain15 = 76;
inline constexpr int32_t GEQgain16 = 77;
inline constexpr int32_t GEQgain17 = 78;
inline constexpr int32_t GEQgain18 = 79;
inline constexpr int32_t GEQgain19 = 80;
inline constexpr int32_t GEQgain20 = 81;
inline constexpr int32_t GEQgain21 = 82;
inline constexpr int32_t GEQgain22 = 83;
inline constexpr int32_t GEQgain23 = 84;
inline constexpr int32_t GEQgain24 = 85;
inline constexpr int32_t GEQgain25 = 86;
inline constexpr int32_t GEQgain26 = 87;
inline constexpr int32_t GEQgain27 = 88;
inline constexpr int32_t GEQgain28 = 89;
inline constexpr int32_t GEQgain29 = 90;
inline constexpr int32_t GEQgain30 = 91;
inline constexpr int32_t GEQgain31 = 92;
// The switches count upward from -65536 (0xFFFF0000 as 32 bits), so GEQbypass31 is -65536 + 30 =
// -65506. Being negative, they cannot meet the other input ids, which start at 0. Code that tests
// for a valid id with "id >= 0" would drop these rows.
inline constexpr int32_t GEQbypass01 = -65536;
inline constexpr int32_t GEQbypass02 = -65535;
inline constexpr int32_t GEQbypass03 = -65534;
inline constexpr int32_t GEQbypass04 = -65533;
inline constexpr int32_t GEQbypass05 = -65532;
inline constexpr int32_t GEQbypass06 = -65531;
inline constexpr int32_t GEQbypass07 = -65530;
inline constexpr int32_t GEQbypass08 = -65529;
inline constexpr int32_t GEQbypass09 = -65528;
inline constexpr int32_t GEQbypass10 = -65527;
inline constexpr int32_t GEQbypass11 = -65526;
inline constexpr int32_t GEQbypass12 = -65525;
inline constexpr int32_t GEQbypass13 = -65524;
inline constexpr int32_t GEQbypass14 = -65523;
inline constexpr int32_t GEQbypass15 = -65522;
inline constexpr int32_t GEQbypass16 = -65521;
inline constexpr int32_t GEQbypass17 = -65520;
inline constexpr int32_t GEQbypass18 = -65519;
inline constexpr int32_t GEQbypass19 = -65518;
inline constexpr int32_t GEQbypass20 = -65517;
inline constexpr int32_t GEQbypass21 = -65516;
inline constexpr int32_t GEQbypass22 = -65515;
inline constexpr int32_t GEQbypass23 = -65514;
inline constexpr int32_t GEQbypass24 = -65513;
inline constexpr int32_t GEQbypass25 = -65512;
inline constexpr int32_t GEQbypass26 = -65511;
inline constexpr int32_t GEQbypass27 = -65510;
inline constexpr int32_t GEQbypass28 = -65509;
inline constexpr int32_t GEQbypass29 = -65508;
inline constexpr int32_t GEQbypass30 = -65507;
inline constexpr int32_t GEQbypass31 = -65506;
// Follows directly on the last graphic gain (92), so a gain index of 31 would land here instead of
// failing.
inline constexpr int32_t GEQBandBypass = 93;
inline constexpr int32_t GEQAllBypass = 94;
inline constexpr int32_t delayTime = 96;
inline constexpr int32_t delayBypass = 97;
inline constexpr int32_t PEQDrawEnable = 140;
// Directly follows the last graphic switch, -65506, and is the id a switch index of 31 would
// produce.
inline constexpr int32_t GEQBandBypassFlag = -65505;
} // namespace InputId

/** Parameters of "Output1" ... "Output6" (and their compare copies). */
namespace OutputId {
inline constexpr int32_t outputMeter = 0;
inline constexpr int32_t outputGuiMeter = 574;
inline constexpr int32_t source = 1;
inline constexpr int32_t label = 116;
// CrossoverCoupling treats the two hipass ids as the lower edge of an output's band. With a filter
// mode from 3 to 5 it writes the same value to the matching lopass id of the output one number
// below: in mode 4, setting hipassFreq on Output3 also sets lopassFreq on Output2.
inline constexpr int32_t hipassTypeQ = 2;
inline constexpr int32_t hipassFreq = 3;
inline constexpr int32_t hipassBypass = 4;
// The counterpart at the upper edge: from mode 5 upward, CrossoverCoupling writes the value to the
// matching hipass id of the output one number above.
inline constexpr int32_t lopassTypeQ = 5;
inline constexpr int32_t lopassFreq = 6;
inline constexpr int32_t lopassBypass = 7;
// Holds the number of the output that receives this output's edits. The link copy does nothing
// when it is 0 or the output's own number. The link is followed in one direction: 2 on Output1
// sends its edits to Output2, and the reverse needs a 1 on Output2.
inline constexpr int32_t linkedChannel = 11;
inline constexpr int32_t xoverDelayTime = 8;
inline constexpr int32_t xoverDelayBypass = 9;
inline constexpr int32_t outputPolarity = 10;
// Output bands are numbered from 1 and lie in blocks of five: Type 12 to 16, Gain 17 to 21, Freq
// 22 to 26, Q 27 to 31, Slope 32 to 36, Bypass 37 to 41. OutputBandId relies on this layout, which
// differs from the input's in both start and step.
inline constexpr int32_t band1Type = 12;
inline constexpr int32_t band2Type = 13;
inline constexpr int32_t band3Type = 14;
inline constexpr int32_t band4Type = 15;
inline constexpr int32_t band5Type = 16;
inline constexpr int32_t band1Freq = 22;
inline constexpr int32_t band2Freq = 23;
inline constexpr int32_t band3Freq = 24;
inline constexpr int32_t band4Freq = 25;
inline constexpr int32_t band5Freq = 26;
inline constexpr int32_t band1Q = 27;
inline constexpr int32_t band2Q = 28;
inline constexpr int32_t band3Q = 29;
inline constexpr int32_t band4Q = 30;
inline constexpr int32_t band5Q = 31;
inline constexpr int32_t band1Slope = 32;
inline constexpr int32_t band2Slope = 33;
inline constexpr int32_t band3Slope = 34;
inline constexpr int32_t band4Slope = 35;
inline constexpr int32_t band5Slope = 36;
inline constexpr int32_t band1Gain = 17;
inline constexpr int32_t band2Gain = 18;
inline constexpr int32_t band3Gain = 19;
inline constexpr int32_t band4Gain = 20;
inline constexpr int32_t band5Gain = 21;
// The input namespace has a constant of the same name with the value 52, so the namespace must
// match the group being searched.
inline constexpr int32_t Band1Bypass = 37;
inline constexpr int32_t Band2Bypass = 38;
inline constexpr int32_t Band3Bypass = 39;
inline constexpr int32_t Band4Bypass = 40;
inline constexpr int32_t Band5Bypass = 41;
inline constexpr int32_t ChEQBypass = 42;
inline constexpr int32_t delayTime = 43;
inline constexpr int32_t delayBypass = 44;
inline constexpr int32_t gainReduction = 46;
inline constexpr int32_t outputGain = 51;
inline constexpr int32_t outputMute = 45;
inline constexpr int32_t limitThreshold = 47;
inline constexpr int32_t limitRelease = 48;
inline constexpr int32_t limitBypass = 49;
inline constexpr int32_t OutChLimAmpIndex = 50;
// Decides which crossover edges are shared with neighbours. Below 3 there is no coupling, and a
// missing parameter counts as 0; 3 to 5 couples the high-pass downward and 5 upward couples the
// low-pass, so mode 5 does both.
inline constexpr int32_t chFilterMode = 572;
inline constexpr int32_t chPeak = 573;
} // namespace OutputId

/** Parameters of the application group: "QX1\\", "QX1_ZEBL\\" and "global\\" rows. */
namespace AppId {
// Rows with three prefixes share this one group, so a new id must differ from every other id in
// the namespace, whichever prefix its row has. The default table host writes status messages to
// this parameter.
inline constexpr int32_t Status = 62;
inline constexpr int32_t ToolbarAB = 63;
inline constexpr int32_t WndOverview = 71;
inline constexpr int32_t WndCrossover = 73;
inline constexpr int32_t WndMasterEQ = 74;
inline constexpr int32_t WndGraphicEQ = 75;
inline constexpr int32_t WndConfig = 72;
inline constexpr int32_t WndOutputLevels = 79;
inline constexpr int32_t WndInputDelay = 76;
inline constexpr int32_t WndChanDelay = 78;
inline constexpr int32_t WndChanEQ = 77;
inline constexpr int32_t WndOutputFreqResp = 80;
inline constexpr int32_t WndLinkInputDelay = 117;
inline constexpr int32_t WndLinkInputPEQ = 118;
inline constexpr int32_t WndLinkInputGEQ = 119;
inline constexpr int32_t documentDirty = 88;
inline constexpr int32_t presetDirty = 89;
// A zero stops the crossover coupling between neighbouring outputs as well as the copy to the
// linked output, since both ask ChannelLinkingOn first.
inline constexpr int32_t enableChannelLinking = 90;
inline constexpr int32_t storeMemLocation = 92;
inline constexpr int32_t recallMemLocation = 93;
inline constexpr int32_t usbActive = 111;
inline constexpr int32_t rs232Active = 112;
inline constexpr int32_t inputChansLinked = 113;
inline constexpr int32_t TempFarenheit = 114;
inline constexpr int32_t TempCelcuis = 115;
inline constexpr int32_t lockUIForEditCompare = 120;
inline constexpr int32_t currentPresetLockMode = 121;
inline constexpr int32_t clearUserPreset = 122;
inline constexpr int32_t compareeditdisplaybutton = 123;
inline constexpr int32_t confirmchangelistenmode = 124;
inline constexpr int32_t CheckSendGetAllIsFromRecall = 125;
inline constexpr int32_t SaveUserPreset = 126;
inline constexpr int32_t SaveUserPresetPath = 127;
inline constexpr int32_t displayloading = 128;
inline constexpr int32_t keepSnapshots = 129;
// The ids above this line are 62 or higher; from here to the end of the namespace they are 49 or
// lower.
inline constexpr int32_t MSState = 0;
inline constexpr int32_t DSPLoad = 28;
inline constexpr int32_t CurrentPreset = 14;
inline constexpr int32_t RS232OrContacts = 15;
inline constexpr int32_t ContactsValue = 16;
inline constexpr int32_t Contact1Preset = 17;
inline constexpr int32_t Contact2Preset = 18;
inline constexpr int32_t Contact3Preset = 19;
inline constexpr int32_t Contact4Preset = 20;
inline constexpr int32_t Contact5Preset = 21;
inline constexpr int32_t Contact6Preset = 22;
inline constexpr int32_t Contact7Preset = 23;
inline constexpr int32_t Contact8Preset = 24;
inline constexpr int32_t MasterSlaveMode = 25;
inline constexpr int32_t MSChanConfig = 26;
inline constexpr int32_t globalEditMode = 8;
inline constexpr int32_t globalLockCode = 11;
inline constexpr int32_t globalVuMode = 10;
inline constexpr int32_t Temp = 1;
inline constexpr int32_t TempUnits = 2;
inline constexpr int32_t InDelayUnits = 3;
inline constexpr int32_t XOverDelayUnits = 4;
inline constexpr int32_t OutDelayUnits = 5;
inline constexpr int32_t ThresholdUnits = 7;
inline constexpr int32_t InputMode = 12;
inline constexpr int32_t ListenMode = 6;
inline constexpr int32_t GlobalDirty = 49;
} // namespace AppId

/** Parameters of the preset header ("preset\\", compare copy "presetComapreMode\\"). */
namespace PresetId {
inline constexpr int32_t CurrentSessionName = 61;
inline constexpr int32_t programName = 65;
inline constexpr int32_t authorStr = 66;
inline constexpr int32_t revisionStr = 67;
inline constexpr int32_t programDateStr = 68;
// Ids 0 to 12 of this namespace are all taken, though not in line order, and the application group
// uses most of the same numbers for other parameters.
inline constexpr int32_t PresetName1 = 0;
inline constexpr int32_t PresetName2 = 1;
inline constexpr int32_t PresetName3 = 2;
inline constexpr int32_t PresetName4 = 3;
inline constexpr int32_t PresetName5 = 4;
inline constexpr int32_t author = 7;
inline constexpr int32_t revision = 8;
inline constexpr int32_t programDate1 = 5;
inline constexpr int32_t programDate2 = 6;
// CrossoverCoupling reads this before every coupled edit: at 4 each output keeps its own crossover
// points.
inline constexpr int32_t CurrentConfig = 9;
inline constexpr int32_t ConfigLEDio = 12;
// The colours run without a gap, so channel n has id 81 + n, for example 87 for channel 6.
inline constexpr int32_t ColorChan1 = 82;
inline constexpr int32_t ColorChan2 = 83;
inline constexpr int32_t ColorChan3 = 84;
inline constexpr int32_t ColorChan4 = 85;
inline constexpr int32_t ColorChan5 = 86;
inline constexpr int32_t ColorChan6 = 87;
inline constexpr int32_t inputDelayBase = 10;
inline constexpr int32_t outputDelayBase = 11;
} // namespace PresetId

/** Parameters mirrored from a slave unit ("QX1_slave\\"). */
namespace SlaveId {
// Meters and slavedChan rows list the channels in the same order, A, B, then 1 to 6, so a
// channel's slavedChan id is its meter id plus 8: slaveMeterOut1 is 96 and slavedChanOut1 is 104.
inline constexpr int32_t slaveMeterInA = 94;
inline constexpr int32_t slaveMeterInB = 95;
inline constexpr int32_t slaveMeterOut1 = 96;
inline constexpr int32_t slaveMeterOut2 = 97;
inline constexpr int32_t slaveMeterOut3 = 98;
inline constexpr int32_t slaveMeterOut4 = 99;
inline constexpr int32_t slaveMeterOut5 = 100;
inline constexpr int32_t slaveMeterOut6 = 101;
inline constexpr int32_t slavedChanInA = 102;
inline constexpr int32_t slavedChanInB = 103;
inline constexpr int32_t slavedChanOut1 = 104;
inline constexpr int32_t slavedChanOut2 = 105;
inline constexpr int32_t slavedChanOut3 = 106;
inline constexpr int32_t slavedChanOut4 = 107;
inline constexpr int32_t slavedChanOut5 = 108;
inline constexpr int32_t slavedChanOut6 = 109;
inline constexpr int32_t slavedChanConfig = 110;
} // namespace SlaveId

/** Band fields of the input's ten filters (band 0 is the high-pass, 1..9 the parametric bands)
    and of the output's five bands (1..5); ids follow the tables' numbering. */
enum class BandField
{
    // The order here is not the order of the id blocks, where Gain comes second. Computing an id
    // from the enumerator's value would go wrong: Freq has the value 1, and 1 + 10 * 1 is 11, the
    // high-pass gain. The switches below map each field by name instead.
    Type,
    Freq,
    Q,
    Slope,
    Gain,
    Bypass
};

// Adds the band to the high-pass id of the field's block, so band 0 needs no special case: Q of
// band 4 is 31 + 4 = 35. The band must be 0 to 9 and is not checked; Freq with band 10 would give
// 31, the high-pass Q.
constexpr int32_t InputBandId(BandField field, int band)
{
    switch (field)
    {
    case BandField::Type: return InputId::HPFType + band;
    case BandField::Gain: return InputId::HPFGain + band;
    case BandField::Freq: return InputId::HPFFreq + band;
    case BandField::Q: return InputId::HPFQ + band;
    case BandField::Slope: return InputId::HPFSlope + band;
    case BandField::Bypass: return InputId::HPFBypass + band;
    }
    // Reached when field holds a value that is no enumerator, for example after a cast. No id in
    // this namespace or the output's is -1.
    return -1;
}

/** Graphic band m (0..30): its gain and its switch (the switch row's id). */
constexpr int32_t InputGeqGainId(int m) { return InputId::GEQgain1 + m; }
// Adding counts toward zero from a negative start: m = 2 gives -65536 + 2 = -65534, GEQbypass03.
// The range of m is not checked.
constexpr int32_t InputGeqSwitchId(int m) { return InputId::GEQbypass01 + m; }

// Bands count from 1 here, hence the - 1 in each case: Gain of band 3 is 17 + 3 - 1 = 19. The band
// must be 1 to 5. Passing an input-style band 0 gives the id before the block, which for Type is
// 11, linkedChannel, and band 6 runs into the next block.
constexpr int32_t OutputBandId(BandField field, int band)
{
    switch (field)
    {
    case BandField::Type: return OutputId::band1Type + band - 1;
    case BandField::Gain: return OutputId::band1Gain + band - 1;
    case BandField::Freq: return OutputId::band1Freq + band - 1;
    case BandField::Q: return OutputId::band1Q + band - 1;
    case BandField::Slope: return OutputId::band1Slope + band - 1;
    // Band 6 would give 42 here, the bypass of the whole channel equaliser.
    case BandField::Bypass: return OutputId::Band1Bypass + band - 1;
    }
    return -1;
}

} // namespace qx
