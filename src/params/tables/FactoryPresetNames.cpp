/*
 * Looks up the fixed list of factory presets by list index or by unit preset number, and gives the
 * channel label of an output. The list is constant data for the whole run, so the references and
 * pointers handed out stay valid and are not to be freed. A row's place in the list is its only
 * key: inserting or moving a row changes which preset number every row after it answers to.
 * FactoryChannelName goes through FindFactoryPreset and so shares its range check, while
 * FactoryPresetAt works on the bare index and replaces a bad one instead of reporting it.
 */
#include "params/tables/FactoryPresetNames.h"

namespace qx {
namespace {

// Labels follow the layout of each configuration: 0 and 1 are stereo pairs (outputs 1-3 left,
// 4-6 right), 2 and 3 are mono ways on input A with full-range outputs, 4 is free, 5 and 6
// have a mono sub on A+B followed by the left and right ways.
const FactoryPresetInfo kFactoryPresets[kFactoryPresetCount] = {
    {"2W 8in Stereo", 0, {"8in L", "HF L", "Fill L", "8in R", "HF R", "Fill R"}},                    // F01
    {"2W 10in Stereo", 0, {"10in L", "HF L", "Fill L", "10in R", "HF R", "Fill R"}},                 // F02
    {"2W 12in Stereo", 0, {"12in L", "HF L", "Fill L", "12in R", "HF R", "Fill R"}},                 // F03
    {"2W 15in Stereo", 0, {"15in L", "HF L", "Fill L", "15in R", "HF R", "Fill R"}},                 // F04
    {"2W 2x10 Stereo", 0, {"2x10 L", "HF L", "Fill L", "2x10 R", "HF R", "Fill R"}},                 // F05
    {"2W 2x12 Stereo", 0, {"2x12 L", "HF L", "Fill L", "2x12 R", "HF R", "Fill R"}},                 // F06
    {"2W 2x15 Stereo", 0, {"2x15 L", "HF L", "Fill L", "2x15 R", "HF R", "Fill R"}},                 // F07
    {"Monitor 12 2W", 0, {"Mon LF L", "Mon HF L", "Side L", "Mon LF R", "Mon HF R", "Side R"}},      // F08
    {"Monitor 15 2W", 0, {"Mon LF L", "Mon HF L", "Side L", "Mon LF R", "Mon HF R", "Side R"}},      // F09
    {"Column 2W+Fill", 0, {"Col LF L", "Col HF L", "Front L", "Col LF R", "Col HF R", "Front R"}},   // F10
    {"Install 6in 2W", 0, {"LF L", "HF L", "Zone L", "LF R", "HF R", "Zone R"}},                     // F11
    {"Install 8in 2W", 0, {"LF L", "HF L", "Zone L", "LF R", "HF R", "Zone R"}},                     // F12
    {"Coax 12 2W", 0, {"Coax LF L", "Coax HF L", "Fill L", "Coax LF R", "Coax HF R", "Fill R"}},     // F13
    {"Coax 15 2W", 0, {"Coax LF L", "Coax HF L", "Fill L", "Coax LF R", "Coax HF R", "Fill R"}},     // F14
    {"3W 15+10 Stereo", 1, {"Sub L", "Mid L", "HF L", "Sub R", "Mid R", "HF R"}},                    // F15
    {"3W 18+12 Stereo", 1, {"Sub L", "Mid L", "HF L", "Sub R", "Mid R", "HF R"}},                    // F16
    {"3W 2x18 Stereo", 1, {"2x18 L", "Mid L", "HF L", "2x18 R", "Mid R", "HF R"}},                   // F17
    {"3W 15+8 Stereo", 1, {"Sub L", "Mid L", "HF L", "Sub R", "Mid R", "HF R"}},                     // F18
    {"3W 18+10 Stereo", 1, {"Sub L", "Mid L", "HF L", "Sub R", "Mid R", "HF R"}},                    // F19
    {"3W Horn Stereo", 1, {"Sub L", "Horn L", "HF L", "Sub R", "Horn R", "HF R"}},                   // F20
    {"3W Club Stereo", 1, {"Sub L", "Lo-Mid L", "Hi L", "Sub R", "Lo-Mid R", "Hi R"}},               // F21
    {"3W Bi-Amp+Sub", 1, {"Sub L", "LF L", "HF L", "Sub R", "LF R", "HF R"}},                        // F22
    {"3W Dance Stereo", 1, {"Sub L", "Kick L", "Top L", "Sub R", "Kick R", "Top R"}},                // F23
    {"3W Live Stereo", 1, {"Sub L", "Mid L", "HF L", "Sub R", "Mid R", "HF R"}},                     // F24
    {"3W Cardioid Sub", 1, {"Sub L", "Mid L", "HF L", "Sub R", "Mid R", "HF R"}},                    // F25
    {"3W Theatre", 1, {"Sub L", "Lo-Mid L", "Hi L", "Sub R", "Lo-Mid R", "Hi R"}},                   // F26
    {"4W Mono 18+FR", 2, {"Sub", "Low", "Mid", "Hi", "FR 1", "FR 2"}},                               // F27
    {"4W Mono 2x18+FR", 2, {"Sub", "Low", "Mid", "Hi", "FR 1", "FR 2"}},                             // F28
    {"4W Cluster+FR", 2, {"Sub", "Low", "Mid", "Hi", "FR 1", "FR 2"}},                               // F29
    {"4W Horn+FR", 2, {"Sub", "Low", "Mid", "Hi", "FR 1", "FR 2"}},                                  // F30
    {"4W Club+FR", 2, {"Sub", "Low", "Mid", "Hi", "FR 1", "FR 2"}},                                  // F31
    {"4W Install+FR", 2, {"Sub", "Low", "Mid", "Hi", "FR 1", "FR 2"}},                               // F32
    {"5W Mono 18+FR", 3, {"Sub", "Low", "Lo-Mid", "Mid", "Hi", "FR"}},                               // F33
    {"5W Mono 2x18+FR", 3, {"Sub", "Low", "Lo-Mid", "Mid", "Hi", "FR"}},                             // F34
    {"5W Cluster+FR", 3, {"Sub", "Low", "Lo-Mid", "Mid", "Hi", "FR"}},                               // F35
    {"5W Horn+FR", 3, {"Sub", "Low", "Lo-Mid", "Mid", "Hi", "FR"}},                                  // F36
    {"Free 6x FR", 4, {"FR 1", "FR 2", "FR 3", "FR 4", "FR 5", "FR 6"}},                             // F37
    {"Free Zones", 4, {"Zone 1", "Zone 2", "Zone 3", "Zone 4", "Zone 5", "Zone 6"}},                 // F38
    {"Free Delay Line", 4, {"Main L", "Main R", "Delay 1", "Delay 2", "Delay 3", "Delay 4"}},        // F39
    {"Free Monitors", 4, {"Mon 1", "Mon 2", "Mon 3", "Mon 4", "Mon 5", "Mon 6"}},                    // F40
    {"Free Fills", 4, {"Front L", "Front R", "Side L", "Side R", "Rear L", "Rear R"}},               // F41
    {"Free Flat", 4, {"Out 1", "Out 2", "Out 3", "Out 4", "Out 5", "Out 6"}},                        // F42
    {"3W Mono Sub 15", 5, {"Sub Mono", "Lo-Mid L", "Mid-Hi L", "FR", "Lo-Mid R", "Mid-Hi R"}},       // F43
    {"3W Mono Sub 18", 5, {"Sub Mono", "Lo-Mid L", "Mid-Hi L", "FR", "Lo-Mid R", "Mid-Hi R"}},       // F44
    {"3W Mono 2x18", 5, {"Sub Mono", "Lo-Mid L", "Mid-Hi L", "FR", "Lo-Mid R", "Mid-Hi R"}},         // F45
    {"3W Mono Sub 12", 5, {"Sub Mono", "Lo-Mid L", "Mid-Hi L", "FR", "Lo-Mid R", "Mid-Hi R"}},       // F46
    {"3W Mono Sub Horn", 5, {"Sub Mono", "Horn L", "HF L", "FR", "Horn R", "HF R"}},                 // F47
    {"3W Mono Sub Club", 5, {"Sub Mono", "Low L", "Top L", "FR", "Low R", "Top R"}},                 // F48
    {"3W Mono Sub Live", 5, {"Sub Mono", "Mid L", "HF L", "FR", "Mid R", "HF R"}},                   // F49
    {"3W Mono Sub Inst", 5, {"Sub Mono", "LF L", "HF L", "FR", "LF R", "HF R"}},                     // F50
    {"3W Mono Sub Coax", 5, {"Sub Mono", "Coax LF L", "Coax HF L", "FR", "Coax LF R", "Coax HF R"}}, // F51
    {"4W Mono LF 18", 6, {"Sub Mono", "Low Mono", "Mid L", "Hi L", "Mid R", "Hi R"}},                // F52
    {"4W Mono LF 2x18", 6, {"Sub Mono", "Low Mono", "Mid L", "Hi L", "Mid R", "Hi R"}},              // F53
    {"4W Mono LF Horn", 6, {"Sub Mono", "Low Mono", "Horn L", "HF L", "Horn R", "HF R"}},            // F54
    {"4W Mono LF Club", 6, {"Sub Mono", "Low Mono", "Mid L", "Top L", "Mid R", "Top R"}},            // F55
    {"4W Mono LF Live", 6, {"Sub Mono", "Low Mono", "Mid L", "HF L", "Mid R", "HF R"}},              // F56
    {"4W Mono LF 15", 6, {"Sub Mono", "Low Mono", "Mid L", "Hi L", "Mid R", "Hi R"}},                // F57
    {"4W Mono LF Inst", 6, {"Sub Mono", "Low Mono", "Mid L", "HF L", "Mid R", "HF R"}},              // F58
    {"4W Mono LF Coax", 6, {"Sub Mono", "Low Mono", "Coax L", "HF L", "Coax R", "HF R"}},            // F59
    {"4W Mono LF Arena", 6, {"Sub Mono", "Low Mono", "Mid L", "Hi L", "Mid R", "Hi R"}},             // F60
};

} // namespace

// Takes the zero-based place in the list, not the unit's preset number: 21 here yields F22,
// whereas preset number 21 is F01. A reference can't say "not found", so a caller that must tell a
// bad number from the first preset needs FindFactoryPreset, which returns null.
const FactoryPresetInfo& FactoryPresetAt(int index)
{
    // A bad index falls back to the first entry and not to the nearest one: 59 gives F60, but 60
    // gives F01, as does -1.
    if (index < 0 || index >= kFactoryPresetCount)
        index = 0;
    // The array is declared with kFactoryPresetCount elements, so the check above matches its size
    // exactly. If the count were raised without adding rows, the extra entries would be
    // zero-filled, with null names and labels.
    return kFactoryPresets[index];
}

// Null is a normal answer here, since the editor's preset numbers also cover 1 to 20, which have
// no entry in this list. Callers have to test the result before reading it.
const FactoryPresetInfo* FindFactoryPreset(int presetNumber)
{
    // Number 21 becomes index 0 and 80 becomes 59; 20 gives -1 and 81 gives 60, the first values
    // refused on either side.
    const int index = presetNumber - kFirstFactoryPreset;
    // The index has to stay signed: numbers below 21 turn negative, and the first half of the test
    // is what catches them.
    if (index < 0 || index >= kFactoryPresetCount)
        return nullptr;
    // Points into the shared list, not to a copy, so two lookups of the same number return the
    // same address.
    return &kFactoryPresets[index];
}

// Both arguments count the way the unit does, presets from 21 and outputs from 1. For example,
// preset 63 is index 42, the row "3W Mono Sub 15", and output 4 reads labels[3], which is "FR".
const char* FactoryChannelName(int presetNumber, int output)
{
    // Uses the lookup that can fail. FactoryPresetAt would answer a number outside the factory
    // range with F01, and its labels would then pass for those of another preset.
    const FactoryPresetInfo* preset = FindFactoryPreset(presetNumber);
    // The 6 is the length of the labels array in FactoryPresetInfo and must change with it. Null
    // covers both a foreign preset number and a bad output, so the caller can't tell which one it
    // was, and must not build a string from the result untested.
    if (preset == nullptr || output < 1 || output > 6)
        return nullptr;
    // Output 1 is element 0. Each row fills all six labels, so a result from here is never null.
    return preset->labels[output - 1];
}

} // namespace qx
