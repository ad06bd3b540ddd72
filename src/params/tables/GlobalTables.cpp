/*
 * Holds the rows from which the global parameter groups are filled, as constant arrays that
 * GlobalParamGroups hands to AddParams. The first three tables end up in one group looked up by
 * id, so an id may appear just once across them, while the preset and slave tables go to groups of
 * their own and can use the same numbers again. The preset table fills both the preset header and
 * its compare copy, so a row added there shows up in both. Rows are not sorted by id, and a table
 * ends at its row with an empty name, which TableRowCount looks for.
 */
#include "params/tables/HookRecords.h"
#include "params/tables/ParamTables.h"

namespace qx {

// Editor state; nothing here is ever saved.
const ParamDesc kQX1Table[] = {
    // id, name, type, min, max, default, steps, flags, hooks
    {62, "Status", 1001, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {63, "ToolbarAB", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksSuspendLinking},
    {71, "WndOverview", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksWindowSwitch},
    {73, "WndCrossover", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksWindowSwitch},
    {74, "WndMasterEQ", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksWindowSwitch},
    {75, "WndGraphicEQ", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksWindowSwitch},
    {72, "WndConfig", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksWindowSwitch},
    {79, "WndOutputLevels", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksWindowSwitch},
    {76, "WndInputDelay", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksWindowSwitch},
    {78, "WndChanDelay", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksWindowSwitch},
    {77, "WndChanEQ", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksWindowSwitch},
    {80, "WndOutputFreqResp", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksWindowSwitch},
    {117, "WndLinkInputDelay", 2, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {118, "WndLinkInputPEQ", 2, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {119, "WndLinkInputGEQ", 2, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {88, "documentDirty", 2, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {89, "presetDirty", 2, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {90, "enableChannelLinking", 2, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {92, "storeMemLocation", 1, 1.0, 20.0, 1.0, 20, 0x1, &kHooksPresetWithName},
    {93, "recallMemLocation", 1, 1.0, 80.0, 1.0, 80, 0x1, &kHooksPresetWithName},
    {111, "usbActive", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksConnectionLost},
    {112, "rs232Active", 2, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {113, "inputChansLinked", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksLinkWindow},
    {114, "TempFarenheit", 0, -4.0, 140.0, 68.0, 145, 0x1, &kHooksTempFahrenheitView},
    {115, "TempCelcuis", 0, -20.0, 60.0, 20.0, 81, 0x1, &kHooksTempCelsiusView},
    {120, "lockUIForEditCompare", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksUiLock},
    {121, "currentPresetLockMode", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksPresetLock},
    {122, "clearUserPreset", 2, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {123, "compareeditdisplaybutton", 2, 0.0, 1.0, 1.0, 1, 0x1, nullptr},
    {124, "confirmchangelistenmode", 2, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {125, "CheckSendGetAllIsFromRecall", 2, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {126, "SaveUserPreset", 2, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {127, "SaveUserPresetPath", 1001, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {128, "displayloading", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksLoadingIndicator},
    // Before a write that replaces many of the unit's values, keep what it held (a preference).
    {129, "keepSnapshots", 2, 0.0, 1.0, 1.0, 1, 0x21, nullptr},
    {0, "", 0, 0.0, 0.0, 0.0, 0, 0, nullptr},
};

// The unit's global state as last reported; never saved.
const ParamDesc kQX1ZeblTable[] = {
    // id, name, type, min, max, default, steps, flags, hooks
    {0, "MSState", 1, 0.0, 5.0, 1.0, 6, 0x1, nullptr},
    {28, "DSPLoad", 3, 0.0, 1.0, 0.0, 101, 0x1, nullptr},
    {14, "CurrentPreset", 1, 1.0, 80.0, 1.0, 80, 0x1, &kHooksCurrentPreset},
    {15, "RS232OrContacts", 1, 0.0, 1.0, 0.0, 2, 0x1, nullptr},
    {16, "ContactsValue", 1, 0.0, 2147483647.0, 0.0, 0, 0x1, nullptr},
    {17, "Contact1Preset", 1, 0.0, 80.0, 0.0, 81, 0x1, &kHooksPresetWithName},
    {18, "Contact2Preset", 1, 0.0, 80.0, 0.0, 81, 0x1, &kHooksPresetWithName},
    {19, "Contact3Preset", 1, 0.0, 80.0, 0.0, 81, 0x1, &kHooksPresetWithName},
    {20, "Contact4Preset", 1, 0.0, 80.0, 0.0, 81, 0x1, &kHooksPresetWithName},
    {21, "Contact5Preset", 1, 0.0, 80.0, 0.0, 81, 0x1, &kHooksPresetWithName},
    {22, "Contact6Preset", 1, 0.0, 80.0, 0.0, 81, 0x1, &kHooksPresetWithName},
    {23, "Contact7Preset", 1, 0.0, 80.0, 0.0, 81, 0x1, &kHooksPresetWithName},
    {24, "Contact8Preset", 1, 0.0, 80.0, 0.0, 81, 0x1, &kHooksPresetWithName},
    {25, "MasterSlaveMode", 1, 0.0, 1.0, 0.0, 2, 0x1, &kHooksMasterSlaveNames},
    {26, "MSChanConfig", 1, 0.0, 2147483647.0, 0.0, 0, 0x1, nullptr},
    {8, "globalEditMode", 2, 0.0, 1.0, 0.0, 1, 0x1, &kHooksEditMode},
    {11, "globalLockCode", 1, 0.0, 2.0, 0.0, 3, 0x1, nullptr},
    {10, "globalVuMode", 1, 0.0, 2.0, 0.0, 3, 0x1, nullptr},
    {0, "", 0, 0.0, 0.0, 0.0, 0, 0, nullptr},
};

// Global settings; the 0x20 rows live in the preferences document.
const ParamDesc kGlobalTable[] = {
    // id, name, type, min, max, default, steps, flags, hooks
    {1, "Temp", 0, -20.0, 60.0, 20.0, 145, 0x20, &kHooksTempText},
    {2, "TempUnits", 1, 0.0, 1.0, 0.0, 2, 0x20, &kHooksTempUnitNames},
    {3, "InDelayUnits", 1, 0.0, 5.0, 0.0, 6, 0x20, &kHooksDelayUnitNames},
    {4, "XOverDelayUnits", 1, 0.0, 5.0, 0.0, 6, 0x20, &kHooksDelayUnitNames},
    {5, "OutDelayUnits", 1, 0.0, 5.0, 0.0, 6, 0x20, &kHooksDelayUnitNames},
    {7, "ThresholdUnits", 1, 0.0, 1.0, 0.0, 2, 0x20, &kHooksThresholdUnitNames},
    {12, "InputMode", 1, 0.0, 1.0, 0.0, 2, 0x20, &kHooksInputModeNames},
    {6, "ListenMode", 2, 0.0, 1.0, 1.0, 1, 0x1, nullptr},
    {49, "GlobalDirty", 1, 0.0, 1.0, 0.0, 2, 0, nullptr},
    {0, "", 0, 0.0, 0.0, 0.0, 0, 0, nullptr},
};

// The preset header, saved with every preset file.
const ParamDesc kPresetTable[] = {
    // id, name, type, min, max, default, steps, flags, hooks
    {61, "CurrentSessionName", 1001, 0.0, 1.0, 0.0, 1, 0, nullptr},
    {65, "programName", 1001, 0.0, 1.0, 0.0, 1, 0, nullptr},
    {66, "authorStr", 1001, 0.0, 1.0, 0.0, 1, 0, nullptr},
    {67, "revisionStr", 1001, 0.0, 1.0, 0.0, 1, 0, nullptr},
    {68, "programDateStr", 1001, 0.0, 1.0, 0.0, 1, 0, nullptr},
    {0, "PresetName1", 1, 0.0, 2147483647.0, 538976288.0, 0, 0, nullptr},
    {1, "PresetName2", 1, 0.0, 2147483647.0, 538976288.0, 0, 0, nullptr},
    {2, "PresetName3", 1, 0.0, 2147483647.0, 538976288.0, 0, 0, nullptr},
    {3, "PresetName4", 1, 0.0, 2147483647.0, 538976288.0, 0, 0, nullptr},
    {4, "PresetName5", 1, 0.0, 2147483647.0, 538976288.0, 0, 0, nullptr},
    {7, "author", 1, 0.0, 2147483647.0, 0.0, 0, 0, nullptr},
    {8, "revision", 1, 0.0, 2147483647.0, 0.0, 0, 0, nullptr},
    {5, "programDate1", 1, 0.0, 2147483647.0, 0.0, 0, 0, nullptr},
    {6, "programDate2", 1, 0.0, 2147483647.0, 0.0, 0, 0, nullptr},
    {9, "CurrentConfig", 1, 0.0, 6.0, 4.0, 7, 0, &kHooksConfiguration},
    {12, "ConfigLEDio", 1, 0.0, 16777215.0, 0.0, 0, 0, nullptr},
    {82, "ColorChan1", 1, 0.0, 5.0, 0.0, 6, 0, nullptr},
    {83, "ColorChan2", 1, 0.0, 5.0, 1.0, 6, 0, nullptr},
    {84, "ColorChan3", 1, 0.0, 5.0, 2.0, 6, 0, nullptr},
    {85, "ColorChan4", 1, 0.0, 5.0, 3.0, 6, 0, nullptr},
    {86, "ColorChan5", 1, 0.0, 5.0, 4.0, 6, 0, nullptr},
    {87, "ColorChan6", 1, 0.0, 5.0, 5.0, 6, 0, nullptr},
    {10, "inputDelayBase", 5, -200.0, 0.0, 0.0, 201, 0, nullptr},
    {11, "outputDelayBase", 5, -200.0, 0.0, 0.0, 201, 0, nullptr},
    {0, "", 0, 0.0, 0.0, 0.0, 0, 0, nullptr},
};

// Values reported by a slave unit.
const ParamDesc kSlaveTable[] = {
    // id, name, type, min, max, default, steps, flags, hooks
    {94, "slaveMeterInA", 14, -100.0, 0.0, -100.0, 256, 0, nullptr},
    {95, "slaveMeterInB", 14, -100.0, 0.0, -100.0, 256, 0, nullptr},
    {96, "slaveMeterOut1", 14, -100.0, 0.0, -100.0, 256, 0, nullptr},
    {97, "slaveMeterOut2", 14, -100.0, 0.0, -100.0, 256, 0, nullptr},
    {98, "slaveMeterOut3", 14, -100.0, 0.0, -100.0, 256, 0, nullptr},
    {99, "slaveMeterOut4", 14, -100.0, 0.0, -100.0, 256, 0, nullptr},
    {100, "slaveMeterOut5", 14, -100.0, 0.0, -100.0, 256, 0, nullptr},
    {101, "slaveMeterOut6", 14, -100.0, 0.0, -100.0, 256, 0, nullptr},
    {102, "slavedChanInA", 2, 0.0, 1.0, 0.0, 1, 0, nullptr},
    {103, "slavedChanInB", 2, 0.0, 1.0, 0.0, 1, 0, nullptr},
    {104, "slavedChanOut1", 2, 0.0, 1.0, 0.0, 1, 0, nullptr},
    {105, "slavedChanOut2", 2, 0.0, 1.0, 0.0, 1, 0, nullptr},
    {106, "slavedChanOut3", 2, 0.0, 1.0, 0.0, 1, 0, nullptr},
    {107, "slavedChanOut4", 2, 0.0, 1.0, 0.0, 1, 0, nullptr},
    {108, "slavedChanOut5", 2, 0.0, 1.0, 0.0, 1, 0, nullptr},
    {109, "slavedChanOut6", 2, 0.0, 1.0, 0.0, 1, 0, nullptr},
    {110, "slavedChanConfig", 1, 0.0, 2147483647.0, 0.0, 0, 0, nullptr},
    {0, "", 0, 0.0, 0.0, 0.0, 0, 0, nullptr},
};

// Gives the number of real rows by walking from the first row to the one with the empty name,
// which is not counted. The name has to be the test because the other columns are no sign of the
// end: id 0 belongs to MSState and PresetName1, type 0 to Temp, and steps and flags are both 0 in
// PresetName1. A null table gives 0. The result bounds a row index and not an id: kQX1ZeblTable
// has 18 rows, yet its ids run up to 28.
int TableRowCount(const ParamDesc* table)
{
    // Counter and row index in one. Before each test it equals the number of named rows already
    // passed, so the row about to be read is the first one not yet counted, and a table that
    // starts with its end row gives 0.
    int count = 0;
    // The null test stands first because && stops there, so no row of a null table is read.
    // Nothing else limits the walk: a table passed in must keep its empty-named last row, or the
    // reads run on past the array. A new row has to go above that end row, since anything below it
    // is not counted, and a row with an empty name in the middle would cut the table short at that
    // point.
    while (table != nullptr && table[count].name[0] != '\0')
        ++count;
    // Here count is the index of the end row, which equals the number of rows before it. In
    // kGlobalTable, Temp is at index 0 and GlobalDirty at index 8, so the walk stops at index 9
    // and returns 9; the valid indexes are 0 to count - 1.
    return count;
}

} // namespace qx
