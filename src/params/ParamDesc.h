#pragma once
// Static description of a parameter: the descriptor record every parameter table is made of,
// the hook record the rows point to, and the numbers (types, flags, notifications) they use.

#include <cstdint>

class XParam;

/** Kind and display unit of a parameter (descriptor field "type"). Any other code acts as PT_NUMBER. */
enum ParamType : int32_t
{
    PT_NUMBER = 0,       // "%.2f", linear
    PT_INTEGER = 1,      // "%d", integer law, steps = max - min + 1
    PT_SWITCH = 2,       // "Off"/"On", switch law, steps = 1
    PT_PERCENT = 3,      // "%d%%" of v * 100
    PT_SECONDS = 4,      // "%.2f s"
    PT_MILLISECONDS = 5, // "%.1f ms"
    PT_FREQUENCY = 9,    // "%.2f Hz" / "%.2f kHz"
    PT_LEVEL_DB = 14,    // "%.2f dB" / "-oo dB", cube law when min <= -96 and max == 0
    PT_FADER_DB = 18,    // as PT_LEVEL_DB, fader law
    PT_PAN = 19,         // "L n" / "C" / "R n"
    PT_TIME = 1000,      // TimeParam
    PT_TEXT = 1001,      // StringParam
    PT_PROXY = 1002,     // XProxyParam
};

/** What GetValueKind answers; serialisation and comparison branch on it. */
enum ParamValueKind : int32_t
{
    PVK_NUMERIC = 0,
    PVK_TIME = 1,
    PVK_TEXT = 2,
    PVK_PROXY = 3,
};

/** Flag bits the parameter classes and the application give meaning to. */
enum ParamFlags : uint32_t
{
    PF_TRANSIENT = 0x1,   // never saved or sent as state; does not mark the document modified
    PF_PREFERENCE = 0x20, // kept in the preferences document
    PF_REGION_FIRST = 0x10000,
    PF_REGION_MASK = 0xFF0000,
};

/** Notification codes handed to watchers with the parameter and the watcher's key. */
enum ParamNotification : int32_t
{
    PN_VALUE_CHANGED = 1000000, // set by program, document or unit
    PN_VALUE_EDITED = 1000001,  // set through the edit path (a user gesture)
    PN_DESTROYED = 1000006,     // the parameter goes away; forget it
    PN_FLAGS_CHANGED = 1000007, // sent by a FloatParam whose flags change
    PN_STATE_CHANGED = 1000008, // flags or derived state changed by application code
};

/** Phases handed to validate hooks. */
enum ParamEditPhase : int32_t
{
    PEP_BEGIN = 0,
    PEP_SET = 1,
    PEP_END = 2,
};

/** Directions handed to position-map hooks. */
enum ParamMapDirection : int32_t
{
    PMD_POSITION_TO_VALUE = 0, // read *position, write *value
    PMD_VALUE_TO_POSITION = 1, // read *value, write *position
};

/** Event types of ParamControlEvent. */
enum ParamControlType : int32_t
{
    PCE_BEGIN_EDIT = 0,
    PCE_SET_VALUE = 1,
    PCE_SET_POSITION = 2,
    PCE_SET_NORMALISED = 3,
    PCE_ADD_VALUE = 4,
    PCE_STEP = 5,
    PCE_END_EDIT = 6,
};

/** What a control sends to its parameter. */
struct ParamControlEvent
{
    int32_t type = PCE_SET_VALUE;
    float value = 0.0f; // value, position, normalised value, delta or signed step count
    uint32_t time = 0;  // tick count when the event was made
    int32_t reserved = 0;
};

/** Opaque word a hook record hands back to its hook (band numbers, pointers, ...). */
using ParamUserWord = intptr_t;

/** Replaces the built-in value text. The text must stay valid until the next call on the same thread. */
using ParamFormatHook = const char* (*)(XParam* param, double value, ParamUserWord user);
/** Phase PEP_SET may change *value; false refuses. Phases PEP_BEGIN/PEP_END bracket a gesture. */
using ParamValidateHook = bool (*)(XParam* param, double* value, ParamUserWord user, int32_t phase);
/** Replaces the built-in position law; see ParamMapDirection. */
using ParamPositionMapHook = void (*)(XParam* param, double* value, uint32_t* position, int32_t direction);
/** What GetValue reports instead of the stored value. */
using ParamReadHook = double (*)(XParam* param, double stored, ParamUserWord user);
/** Consulted before control events and edit-path sets; false refuses. */
using ParamControlHook = bool (*)(XParam* param, ParamControlEvent* event, ParamUserWord user);
/** Reads a text a person typed (a number, perhaps with a unit word) into a value in the
    parameter's own unit; false when it cannot. */
using ParamTextReader = bool (*)(XParam* param, const char* text, double* value);
/** Short display text of a value; both user words are handed back. */
using ParamLabelHook = const char* (*)(XParam* param, double value, ParamUserWord user1, ParamUserWord user2);

/** Nine optional words, and the typed-text reader of rows whose texts need one (without it
    the reader of the parameter's kind serves); table rows of one kind share one record, each
    parameter keeps a copy. */
struct ParamHooks
{
    ParamFormatHook format = nullptr;
    ParamUserWord formatUser = 0;
    ParamValidateHook validate = nullptr;
    ParamUserWord validateUser = 0;
    ParamPositionMapHook positionMap = nullptr;
    ParamReadHook read = nullptr;
    ParamUserWord readUser = 0;
    ParamControlHook control = nullptr;
    ParamUserWord controlUser = 0;
    ParamTextReader textReader = nullptr;
};

/** One row of a parameter table. A table ends at the first row whose name is empty. */
struct ParamDesc
{
    int32_t id = -1;
    char name[52] = {};
    int32_t type = PT_NUMBER;
    double min = 0.0;
    double max = 1.0;
    double def = 0.0;
    int32_t steps = 1;
    uint32_t flags = 0;
    const ParamHooks* hooks = nullptr;
};
