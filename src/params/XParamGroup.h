#pragma once
// Parameter groups: own the parameters made from descriptor tables, find them by id or name,
// watch, serialise and list them as a set. XABGroup adds two value memories swapped by a
// selector parameter. Also the process-wide registries of parameters and groups.
//
// Threads: groups and registrations are made on the main thread at start-up; afterwards they
// are only read, from any thread.

#include "params/XParam.h"
#include "runtime/XHandler.h"
#include "runtime/XTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

class XMessage;
namespace juce {
class XmlElement;
}

/** One entry of a group. */
struct ParamRec
{
    XParam* param = nullptr;
    int32_t id = -1;    // -1 when the parameter has no id
    bool owned = false; // the group deletes the parameter
};

/** Write flags of WriteState/ReadState. */
enum ParamStateFlags : uint32_t
{
    PSF_WITH_RANGE = 0x2, // each record also carries name, min and max
    PSF_VALUES = 0x4,     // values only
};

class XParamGroup : public XHandler
{
public:
    explicit XParamGroup(const XString& name);
    ~XParamGroup() override;
    XParamGroup(const XParamGroup&) = delete;
    XParamGroup& operator=(const XParamGroup&) = delete;

    virtual void AddParam(XParam* param, int32_t id, bool owned);
    virtual void AddSubGroup(XParamGroup* group);
    /** Creates, adds (owned) and registers one parameter per row, up to the first unnamed row. */
    virtual void AddParams(const ParamDesc* table, const char* pathPrefix);
    /** Writes the listed ids (ended by -1; null = all) as "version" and "serialMem" into message. */
    virtual XStatus WriteState(XMessage* message, uint32_t flags, const int32_t* ids);
    virtual XStatus WriteAllState(XMessage* message, uint32_t flags);
    virtual XStatus ReadState(const XMessage* message, uint32_t flags);
    /** Type 1000 -> TimeParam, 1001 -> StringParam, 1002 -> XProxyParam, else FloatParam. */
    virtual XParam* CreateParam(const ParamDesc* desc);
    virtual XStatus ReadXml(const juce::XmlElement& element);
    virtual XStatus WriteXml(juce::XmlElement& element);

    XParam* FindParam(int32_t id) const;
    int32_t GetParamCount() const { return int32_t(entries.size()); }
    XParam* GetParamAt(int32_t index) const;
    XParam* GetParamAt(int32_t index, int32_t* id) const;
    /** By registered path or name, ignoring case; hits are cached. */
    XParam* FindParamByName(const char* name);
    /** Adds every parameter whose last change time is at or after time, in entry order. */
    void CollectChangedSince(XList<XParam*>& list, uint32_t time, bool append) const;
    /** Watches the listed ids (ended by -1) or, for null, every indexed parameter; notifies now. */
    void WatchParams(const int32_t* ids, XHandler* watcher, int32_t key);
    /** With bit 4 in flags, every parameter returns to its default. */
    void ResetParams(uint32_t flags);

    const XString& GetName() const { return name_; }
    const XString& GetAlias() const { return alias_; }
    void SetAlias(const XString& alias) { alias_ = alias; }
    XParamGroup* FindSubGroup(const XString& alias) const;
    const XList<ParamRec>& GetEntries() const { return entries; }

    /** Serialises state into a "serialMem" byte stream (the message's byte-block field). */
    XList<uint8_t> WriteStateBytes(uint32_t flags, const int32_t* ids);
    /** Applies a "serialMem" byte stream; stops at the first unknown record or read error. */
    XStatus ReadStateBytes(const uint8_t* data, size_t size);

private:
    XString alias_;
    XString name_;
    XList<ParamRec> entries;
    std::map<int32_t, XParam*> idIndex;
    std::unordered_map<XString, XParam*> nameCache;
    std::mutex nameCacheLock; // name look-ups fill the cache from any thread
    std::map<XString, XParamGroup*> subGroups;
    XString registeredPath;

    friend XStatus RegisterGroup(XParamGroup* group, const char* pathFormat, ...);
};

/** A group with two memories of its values, swapped when the selector parameter changes. */
class XABGroup : public XParamGroup
{
public:
    explicit XABGroup(const XString& name);
    ~XABGroup() override;

    /** Only once and only for a non-null selector: sizes the memories and watches it (notifies now). */
    void SetABSelector(XParam* selector);
    XParam* GetABSelector() const { return selector_; }
    void ResetMemories();
    void CopyCurrentToMemories();
    /** When the memories are sized, both take the current value of the entry with this id. */
    void CopyCurrentToMemories(int32_t id);
    const XList<float>& GetMemoryA() const { return memoryA; }
    const XList<float>& GetMemoryB() const { return memoryB; }

    /** The A/B swap. */
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    XList<float> memoryA;
    XList<float> memoryB;
    uint16_t memoryLength = 0;
    XParam* selector_ = nullptr;
    XParam* unusedSlot1 = nullptr;
    XParam* unusedSlot2 = nullptr;
    uint32_t lastCaptureTime = 0;
};

/** The parameter-registry look-up: printf-style path, single backslashes, case ignored. */
XParam* FindParam(const char* pathFormat, ...);
/** Enters a group in the group registry; 0, or 0x80000001 for a null group or a taken path. */
XStatus RegisterGroup(XParamGroup* group, const char* pathFormat, ...);
/** The group-registry look-up. */
XParamGroup* FindGroup(const char* pathFormat, ...);
/** Every registered parameter, in registration order (read it on the main thread). */
const XList<XParam*>& GetRegisteredParams();
