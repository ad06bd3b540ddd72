// Every named id points at the table row of the same name.

#include "params/tables/ParamIds.h"
#include "params/tables/ParamTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

namespace {

// Checks two hand-written views of the parameter numbering against each other: the id constants in
// the qx namespaces and the rows of the parameter tables. Each table test pairs its constants with
// their spelling and passes the list to ExpectRows, which looks every id up through RowName,
// compares the row's name with the spelling, and then compares the list's length with the expected
// number of rows. Names and length together catch a shifted id, a misspelt one and a row nobody
// listed. The last test takes the constants as given and checks the helpers that compute ids from
// a band number or index. No state is shared, so the tests can run in any order.
struct NamedId
{
    // Filled from the constant itself, so renumbering the constant changes what is looked up
    // without an edit here. Brace initialization rejects a constant that does not fit int32_t at
    // compile time.
    int32_t id;
    // The constant's identifier as text, typed by hand next to it because C++ cannot derive one
    // from the other here. Both halves of an entry must change together when an id is renamed.
    const char* name;
};

// The name of the row with this id among the given tables, or null.
const char* RowName(std::initializer_list<const ParamDesc*> tables, int32_t id)
{
    // Tables are searched in the order given and the first matching row wins. A table carries no
    // length: its end is a row with an empty name, so every table passed in needs that terminator
    // or the inner loop runs past the array. A table holding only the terminator simply
    // contributes nothing. The returned pointer refers to the table's own text, not a copy.
    for (const ParamDesc* table : tables)
        for (const ParamDesc* row = table; row->name[0] != 0; ++row)
            if (row->id == id)
                return row->name;
    // Null means that no row in any of the tables has the id. It cannot be confused with an empty
    // name, because a row with an empty name ends the scan before its id is compared.
    return nullptr;
}

// Runs both halves of the check. The lookup goes from id to row, so it proves that each listed id
// has a row of the right name but says nothing about rows that were left out; rowCount closes that
// gap. When several tables are given, rowCount must be their combined total. It returns void
// because ASSERT_NE can only be used in such a function.
void ExpectRows(std::initializer_list<const ParamDesc*> tables, std::initializer_list<NamedId> ids, int rowCount)
{
    // If two rows share an id, RowName reports the first one for both, so the entry for the second
    // row fails the name comparison. The loop therefore also finds duplicate ids among listed
    // rows, within a table or across tables.
    for (const NamedId& n : ids)
    {
        // Searches all the tables for every entry, so an entry does not say which table it belongs
        // to.
        const char* name = RowName(tables, n.id);
        // A missing row ends this call at once: later entries and the count check are skipped, and
        // only this id is reported. The message gives the constant's name and value, since the
        // null pointer alone would not tell which entry failed.
        ASSERT_NE(name, nullptr) << n.name << " = " << n.id;
        // Compares the characters, not the pointers, and case matters: the output list has
        // band1Type but Band1Bypass, and each must match its row exactly. A mismatch does not stop
        // the loop, so one inserted row that shifts many ids shows up as a full list of wrong
        // names.
        EXPECT_STREQ(name, n.name) << "id " << n.id;
    }
    // Every entry counts once, so list each id a single time; a repeated entry would pass the name
    // check and still raise the size. The cast avoids comparing the unsigned size with the signed
    // count.
    EXPECT_EQ(static_cast<int>(ids.size()), rowCount) << "a table row without a named id";
}

} // namespace

// The using directive stays inside the test body because the id namespaces reuse names: delayTime,
// delayBypass and Band1Bypass exist for inputs and for outputs, and at file level they would be
// ambiguous.
TEST(ParamIds, InputIdMatchesItsTable)
{
    using namespace qx::InputId;
    // The list has 130 entries: 1 meter, 6 fields for the HPF, 9 bands of 6 fields (54),
    // PEQAllBypass, 31 GEQ gains, 31 GEQ bypasses and 6 closing entries. The expected count is the
    // constant qx::kInputParamCount rather than a count of the rows, so adding a parameter means
    // changing that constant and this list together.
    ExpectRows({qx::kInputTable},
               {{inputMeter, "inputMeter"},
                {HPFType, "HPFType"},
                {HPFFreq, "HPFFreq"},
                {HPFQ, "HPFQ"},
                {HPFSlope, "HPFSlope"},
                {HPFGain, "HPFGain"},
                {HPFBypass, "HPFBypass"},
                {Band1Type, "Band1Type"},
                {Band1Freq, "Band1Freq"},
                {Band1Q, "Band1Q"},
                {Band1Slope, "Band1Slope"},
                {Band1Gain, "Band1Gain"},
                {Band1Bypass, "Band1Bypass"},
                {Band2Type, "Band2Type"},
                {Band2Freq, "Band2Freq"},
                {Band2Q, "Band2Q"},
                {Band2Slope, "Band2Slope"},
                {Band2Gain, "Band2Gain"},
                {Band2Bypass, "Band2Bypass"},
                {Band3Type, "Band3Type"},
                {Band3Freq, "Band3Freq"},
                {Band3Q, "Band3Q"},
                {Band3Slope, "Band3Slope"},
                {Band3Gain, "Band3Gain"},
                {Band3Bypass, "Band3Bypass"},
                {Band4Type, "Band4Type"},
                {Band4Freq, "Band4Freq"},
                {Band4Q, "Band4Q"},
                {Band4Slope, "Band4Slope"},
                {Band4Gain, "Band4Gain"},
                {Band4Bypass, "Band4Bypass"},
                {Band5Type, "Band5Type"},
                {Band5Freq, "Band5Freq"},
                {Band5Q, "Band5Q"},
                {Band5Slope, "Band5Slope"},
                {Band5Gain, "Band5Gain"},
                {Band5Bypass, "Band5Bypass"},
                {Band6Type, "Band6Type"},
                {Band6Freq, "Band6Freq"},
                {Band6Q, "Band6Q"},
                {Band6Slope, "Band6Slope"},
                {Band6Gain, "Band6Gain"},
                {Band6Bypass, "Band6Bypass"},
                {Band7Type, "Band7Type"},
                {Band7Freq, "Band7Freq"},
                {Band7Q, "Band7Q"},
                {Band7Slope, "Band7Slope"},
                {Band7Gain, "Band7Gain"},
                {Band7Bypass, "Band7Bypass"},
                {Band8Type, "Band8Type"},
                {Band8Freq, "Band8Freq"},
                {Band8Q, "Band8Q"},
                {Band8Slope, "Band8Slope"},
                {Band8Gain, "Band8Gain"},
                {Band8Bypass, "Band8Bypass"},
                {Band9Type, "Band9Type"},
                {Band9Freq, "Band9Freq"},
                {Band9Q, "Band9Q"},
                {Band9Slope, "Band9Slope"},
                {Band9Gain, "Band9Gain"},
                {Band9Bypass, "Band9Bypass"},
                {PEQAllBypass, "PEQAllBypass"},
                {GEQgain1, "GEQgain1"},
                {GEQgain2, "GEQgain2"},
                {GEQgain3, "GEQgain3"},
                {GEQgain4, "GEQgain4"},
                {GEQgain5, "GEQgain5"},
                {GEQgain6, "GEQgain6"},
                {GEQgain7, "GEQgain7"},
                {GEQgain8, "GEQgain8"},
                {GEQgain9, "GEQgain9"},
                {GEQgain10, "GEQgain10"},
                {GEQgain11, "GEQgain11"},
                {GEQgain12, "GEQgain12"},
                {GEQgain13, "GEQgain13"},
                {GEQgain14, "GEQgain14"},
                {GEQgain15, "GEQgain15"},
                {GEQgain16, "GEQgain16"},
                {GEQgain17, "GEQgain17"},
                {GEQgain18, "GEQgain18"},
                {GEQgain19, "GEQgain19"},
                {GEQgain20, "GEQgain20"},
                {GEQgain21, "GEQgain21"},
                {GEQgain22, "GEQgain22"},
                {GEQgain23, "GEQgain23"},
                {GEQgain24, "GEQgain24"},
                {GEQgain25, "GEQgain25"},
                {GEQgain26, "GEQgain26"},
                {GEQgain27, "GEQgain27"},
                {GEQgain28, "GEQgain28"},
                {GEQgain29, "GEQgain29"},
                {GEQgain30, "GEQgain30"},
                {GEQgain31, "GEQgain31"},
                {GEQbypass01, "GEQbypass01"},
                {GEQbypass02, "GEQbypass02"},
                {GEQbypass03, "GEQbypass03"},
                {GEQbypass04, "GEQbypass04"},
                {GEQbypass05, "GEQbypass05"},
                {GEQbypass06, "GEQbypass06"},
                {GEQbypass07, "GEQbypass07"},
                {GEQbypass08, "GEQbypass08"},
                {GEQbypass09, "GEQbypass09"},
                {GEQbypass10, "GEQbypass10"},
                {GEQbypass11, "GEQbypass11"},
                {GEQbypass12, "GEQbypass12"},
                {GEQbypass13, "GEQbypass13"},
                {GEQbypass14, "GEQbypass14"},
                {GEQbypass15, "GEQbypass15"},
                {GEQbypass16, "GEQbypass16"},
                {GEQbypass17, "GEQbypass17"},
                {GEQbypass18, "GEQbypass18"},
                {GEQbypass19, "GEQbypass19"},
                {GEQbypass20, "GEQbypass20"},
                {GEQbypass21, "GEQbypass21"},
                {GEQbypass22, "GEQbypass22"},
                {GEQbypass23, "GEQbypass23"},
                {GEQbypass24, "GEQbypass24"},
                {GEQbypass25, "GEQbypass25"},
                {GEQbypass26, "GEQbypass26"},
                {GEQbypass27, "GEQbypass27"},
                {GEQbypass28, "GEQbypass28"},
                {GEQbypass29, "GEQbypass29"},
                {GEQbypass30, "GEQbypass30"},
                {GEQbypass31, "GEQbypass31"},
                {GEQBandBypass, "GEQBandBypass"},
                {GEQAllBypass, "GEQAllBypass"},
                {delayTime, "delayTime"},
                {delayBypass, "delayBypass"},
                {PEQDrawEnable, "PEQDrawEnable"},
                {GEQBandBypassFlag, "GEQBandBypassFlag"}},
               qx::kInputParamCount);
}

// An identifier dropped from qx::OutputId breaks the build here instead of failing at run time,
// since the list names each constant directly.
TEST(ParamIds, OutputIdMatchesItsTable)
{
    using namespace qx::OutputId;
    // 56 entries, compared with qx::kOutputParamCount. The five bands are listed field by field,
    // all types first, then frequencies and so on, where the input list goes band by band. The
    // order of entries has no effect on the result, as each one is looked up on its own.
    ExpectRows({qx::kOutputTable},
               {{outputMeter, "outputMeter"},
                {outputGuiMeter, "outputGuiMeter"},
                {source, "source"},
                {label, "label"},
                {hipassTypeQ, "hipassTypeQ"},
                {hipassFreq, "hipassFreq"},
                {hipassBypass, "hipassBypass"},
                {lopassTypeQ, "lopassTypeQ"},
                {lopassFreq, "lopassFreq"},
                {lopassBypass, "lopassBypass"},
                {linkedChannel, "linkedChannel"},
                {xoverDelayTime, "xoverDelayTime"},
                {xoverDelayBypass, "xoverDelayBypass"},
                {outputPolarity, "outputPolarity"},
                {band1Type, "band1Type"},
                {band2Type, "band2Type"},
                {band3Type, "band3Type"},
                {band4Type, "band4Type"},
                {band5Type, "band5Type"},
                {band1Freq, "band1Freq"},
                {band2Freq, "band2Freq"},
                {band3Freq, "band3Freq"},
                {band4Freq, "band4Freq"},
                {band5Freq, "band5Freq"},
                {band1Q, "band1Q"},
                {band2Q, "band2Q"},
                {band3Q, "band3Q"},
                {band4Q, "band4Q"},
                {band5Q, "band5Q"},
                {band1Slope, "band1Slope"},
                {band2Slope, "band2Slope"},
                {band3Slope, "band3Slope"},
                {band4Slope, "band4Slope"},
                {band5Slope, "band5Slope"},
                {band1Gain, "band1Gain"},
                {band2Gain, "band2Gain"},
                {band3Gain, "band3Gain"},
                {band4Gain, "band4Gain"},
                {band5Gain, "band5Gain"},
                {Band1Bypass, "Band1Bypass"},
                {Band2Bypass, "Band2Bypass"},
                {Band3Bypass, "Band3Bypass"},
                {Band4Bypass, "Band4Bypass"},
                {Band5Bypass, "Band5Bypass"},
                {ChEQBypass, "ChEQBypass"},
                {delayTime, "delayTime"},
                {delayBypass, "delayBypass"},
                {gainReduction, "gainReduction"},
                {outputGain, "outputGain"},
                {outputMute, "outputMute"},
                {limitThreshold, "limitThreshold"},
                {limitRelease, "limitRelease"},
                {limitBypass, "limitBypass"},
                {OutChLimAmpIndex, "OutChLimAmpIndex"},
                {chFilterMode, "chFilterMode"},
                {chPeak, "chPeak"}},
               qx::kOutputParamCount);
}

// One id namespace covers three tables here, so an id must be unique across all of them, not just
// within its own table.
TEST(ParamIds, AppIdMatchesItsTable)
{
    using namespace qx::AppId;
    // The 62 entries are checked against the sum of the three row counts. A row that moves from
    // one of these tables to another with its id and name unchanged still passes; a row added to
    // any of them needs an entry here. A fourth table would have to be added both to the first
    // argument and to the sum.
    ExpectRows({qx::kQX1Table, qx::kQX1ZeblTable, qx::kGlobalTable},
               {{Status, "Status"},
                {ToolbarAB, "ToolbarAB"},
                {WndOverview, "WndOverview"},
                {WndCrossover, "WndCrossover"},
                {WndMasterEQ, "WndMasterEQ"},
                {WndGraphicEQ, "WndGraphicEQ"},
                {WndConfig, "WndConfig"},
                {WndOutputLevels, "WndOutputLevels"},
                {WndInputDelay, "WndInputDelay"},
                {WndChanDelay, "WndChanDelay"},
                {WndChanEQ, "WndChanEQ"},
                {WndOutputFreqResp, "WndOutputFreqResp"},
                {WndLinkInputDelay, "WndLinkInputDelay"},
                {WndLinkInputPEQ, "WndLinkInputPEQ"},
                {WndLinkInputGEQ, "WndLinkInputGEQ"},
                {documentDirty, "documentDirty"},
                {presetDirty, "presetDirty"},
                {enableChannelLinking, "enableChannelLinking"},
                {storeMemLocation, "storeMemLocation"},
                {recallMemLocation, "recallMemLocation"},
                {usbActive, "usbActive"},
                {rs232Active, "rs232Active"},
                {inputChansLinked, "inputChansLinked"},
                {TempFarenheit, "TempFarenheit"},
                {TempCelcuis, "TempCelcuis"},
                {lockUIForEditCompare, "lockUIForEditCompare"},
                {currentPresetLockMode, "currentPresetLockMode"},
                {clearUserPreset, "clearUserPreset"},
                {compareeditdisplaybutton, "compareeditdisplaybutton"},
                {confirmchangelistenmode, "confirmchangelistenmode"},
                {CheckSendGetAllIsFromRecall, "CheckSendGetAllIsFromRecall"},
                {SaveUserPreset, "SaveUserPreset"},
                {SaveUserPresetPath, "SaveUserPresetPath"},
                {displayloading, "displayloading"},
                {keepSnapshots, "keepSnapshots"},
                {MSState, "MSState"},
                {DSPLoad, "DSPLoad"},
                {CurrentPreset, "CurrentPreset"},
                {RS232OrContacts, "RS232OrContacts"},
                {ContactsValue, "ContactsValue"},
                {Contact1Preset, "Contact1Preset"},
                {Contact2Preset, "Contact2Preset"},
                {Contact3Preset, "Contact3Preset"},
                {Contact4Preset, "Contact4Preset"},
                {Contact5Preset, "Contact5Preset"},
                {Contact6Preset, "Contact6Preset"},
                {Contact7Preset, "Contact7Preset"},
                {Contact8Preset, "Contact8Preset"},
                {MasterSlaveMode, "MasterSlaveMode"},
                {MSChanConfig, "MSChanConfig"},
                {globalEditMode, "globalEditMode"},
                {globalLockCode, "globalLockCode"},
                {globalVuMode, "globalVuMode"},
                {Temp, "Temp"},
                {TempUnits, "TempUnits"},
                {InDelayUnits, "InDelayUnits"},
                {XOverDelayUnits, "XOverDelayUnits"},
                {OutDelayUnits, "OutDelayUnits"},
                {ThresholdUnits, "ThresholdUnits"},
                {InputMode, "InputMode"},
                {ListenMode, "ListenMode"},
                {GlobalDirty, "GlobalDirty"}},
               qx::TableRowCount(qx::kQX1Table) + qx::TableRowCount(qx::kQX1ZeblTable) +
                   qx::TableRowCount(qx::kGlobalTable));
}

// Similar names such as author and authorStr, or revision and revisionStr, are separate rows with
// their own ids, and the full string comparison keeps them from being mistaken for one another.
TEST(ParamIds, PresetIdMatchesItsTable)
{
    using namespace qx::PresetId;
    // 24 entries against the rows counted in the table itself, so a new row makes the count differ
    // until its id is listed.
    ExpectRows({qx::kPresetTable},
               {{CurrentSessionName, "CurrentSessionName"},
                {programName, "programName"},
                {authorStr, "authorStr"},
                {revisionStr, "revisionStr"},
                {programDateStr, "programDateStr"},
                {PresetName1, "PresetName1"},
                {PresetName2, "PresetName2"},
                {PresetName3, "PresetName3"},
                {PresetName4, "PresetName4"},
                {PresetName5, "PresetName5"},
                {author, "author"},
                {revision, "revision"},
                {programDate1, "programDate1"},
                {programDate2, "programDate2"},
                {CurrentConfig, "CurrentConfig"},
                {ConfigLEDio, "ConfigLEDio"},
                {ColorChan1, "ColorChan1"},
                {ColorChan2, "ColorChan2"},
                {ColorChan3, "ColorChan3"},
                {ColorChan4, "ColorChan4"},
                {ColorChan5, "ColorChan5"},
                {ColorChan6, "ColorChan6"},
                {inputDelayBase, "inputDelayBase"},
                {outputDelayBase, "outputDelayBase"}},
               qx::TableRowCount(qx::kPresetTable));
}

// The slave ids follow one pattern for two inputs and six outputs, which makes a swapped pair easy
// to miss by eye; the name comparison reports both halves of such a swap.
TEST(ParamIds, SlaveIdMatchesItsTable)
{
    using namespace qx::SlaveId;
    // 17 entries: 8 meters, 8 slaved channels and slavedChanConfig.
    ExpectRows({qx::kSlaveTable},
               {{slaveMeterInA, "slaveMeterInA"},
                {slaveMeterInB, "slaveMeterInB"},
                {slaveMeterOut1, "slaveMeterOut1"},
                {slaveMeterOut2, "slaveMeterOut2"},
                {slaveMeterOut3, "slaveMeterOut3"},
                {slaveMeterOut4, "slaveMeterOut4"},
                {slaveMeterOut5, "slaveMeterOut5"},
                {slaveMeterOut6, "slaveMeterOut6"},
                {slavedChanInA, "slavedChanInA"},
                {slavedChanInB, "slavedChanInB"},
                {slavedChanOut1, "slavedChanOut1"},
                {slavedChanOut2, "slavedChanOut2"},
                {slavedChanOut3, "slavedChanOut3"},
                {slavedChanOut4, "slavedChanOut4"},
                {slavedChanOut5, "slavedChanOut5"},
                {slavedChanOut6, "slavedChanOut6"},
                {slavedChanConfig, "slavedChanConfig"}},
               qx::TableRowCount(qx::kSlaveTable));
}

// The helpers differ in where they start counting: input bands start at 0 with the HPF, GEQ
// indexes start at 0 for the first band, and output bands are checked from 1. Each helper is
// sampled at a few points, with every BandField used once for inputs and once for outputs. The
// expected values are the named constants, so the samples stay valid if the tables are renumbered
// and the helpers follow.
TEST(ParamIds, BandHelpersFollowTheTablesNumbering)
{
    using qx::BandField;
    // Band 0 is the HPF, which has the same six fields as the numbered bands; this is why band 3
    // below means Band3 and not the third entry.
    EXPECT_EQ(qx::InputBandId(BandField::Type, 0), qx::InputId::HPFType);
    EXPECT_EQ(qx::InputBandId(BandField::Freq, 3), qx::InputId::Band3Freq);
    // 9 is the highest input band in the table list, so this and the Gain check cover the upper
    // end of the range.
    EXPECT_EQ(qx::InputBandId(BandField::Q, 9), qx::InputId::Band9Q);
    EXPECT_EQ(qx::InputBandId(BandField::Slope, 5), qx::InputId::Band5Slope);
    EXPECT_EQ(qx::InputBandId(BandField::Gain, 9), qx::InputId::Band9Gain);
    EXPECT_EQ(qx::InputBandId(BandField::Bypass, 1), qx::InputId::Band1Bypass);
    // The argument is zero-based while the names count from 1: index 30 gives GEQgain31, the last
    // of the 31 gains.
    EXPECT_EQ(qx::InputGeqGainId(30), qx::InputId::GEQgain31);
    // Same offset for the switches, 30 giving GEQbypass31. An off-by-one here would land on a
    // neighbouring parameter that also exists.
    EXPECT_EQ(qx::InputGeqSwitchId(30), qx::InputId::GEQbypass31);
    // Output bands have no entry 0 in these checks: the argument equals the number in the name,
    // from 1 to 5.
    EXPECT_EQ(qx::OutputBandId(BandField::Type, 5), qx::OutputId::band5Type);
    EXPECT_EQ(qx::OutputBandId(BandField::Freq, 1), qx::OutputId::band1Freq);
    EXPECT_EQ(qx::OutputBandId(BandField::Q, 3), qx::OutputId::band3Q);
    EXPECT_EQ(qx::OutputBandId(BandField::Slope, 2), qx::OutputId::band2Slope);
    EXPECT_EQ(qx::OutputBandId(BandField::Gain, 4), qx::OutputId::band4Gain);
    // The bypass constants start with a capital B, unlike the other output band fields, but the
    // helper takes the same band number for them.
    EXPECT_EQ(qx::OutputBandId(BandField::Bypass, 5), qx::OutputId::Band5Bypass);
}
