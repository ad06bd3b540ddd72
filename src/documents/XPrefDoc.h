#pragma once
// The preferences document: the parameters flagged as preferences (temperature, its unit, the
// delay units, the threshold unit, the input mode) and a list of named custom values, written
// as a small sectioned text file and read back at the next start.
//
// Threads: collecting, saving and reading run on the main thread; ParamChanged may arrive on
// any thread that sets a preference parameter.

#include "documents/PosixNames.h"
#include <atomic>
#include <functional>
#include <mutex>
#include <set>

#include "documents/CustomPrefNode.h"
#include "runtime/XHandler.h"
#include "runtime/XTypes.h"

class XParam;
class XParamGroup;

class XPrefDoc : public XHandler
{
public:
    /** Key under which the document watches its preference parameters. */
    static constexpr int32_t kWatchKey = 1234;

    XPrefDoc();
    ~XPrefDoc() override;

    /** Enters the group's preference parameters (flag 0x20, not proxies), each once. Null is ignored. */
    void CollectPreferences(XParamGroup* group);
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

    XStatus SaveHeader();
    XStatus SaveParams(bool force);
    XStatus SaveCustom();
    XStatus SaveAll();

    /**
     * Reads a file written by SaveAll and applies it: collected parameters found by their path
     * (case ignored) take the stored values, custom values replace those of the same name.
     * Unreadable lines are skipped. X_FAILURE when the path is empty or the file is missing or
     * too large; the document is unmodified afterwards.
     */
    XStatus ReadFile();

    /** Where the preferences live: $XDG_CONFIG_HOME (else ~/.config) + "/Brenvik/Qorvex Editor/prefs.txt". */
    static XString DefaultPath();

    void SetPath(const XString& path) { path_ = path; }
    const XString& GetPath() const { return path_; }
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }
    /** Called whenever a preference parameter changes (the application's prefsDirty). */
    void SetDirtyCallback(std::function<void()> callback) { dirtyCallback = std::move(callback); }

    const XList<XParam*>& GetPreferenceParams() const { return prefParams; }

    /** Adds a custom value, or replaces the one of the same name. */
    void SetCustom(const CustomPrefNode& node);
    const CustomPrefNode* FindCustom(const XString& name) const;
    const XList<CustomPrefNode>& GetCustomValues() const { return custom_; }

    /** The text SaveAll writes, built from the current sections. */
    const XString& GetFileText() const { return fileText; }
    /** Rebuilds all three sections and the whole-file text without writing. */
    const XString& RenderAll();

private:
    void BuildVersionSection();
    void BuildParamSection();
    void BuildCustomSection();
    XStatus JoinAndWrite();

    XList<XParam*> prefParams;
    std::atomic<bool> modified_{false};
    XList<CustomPrefNode> custom_;
    XString versionText;
    XString paramText;
    XString customText;
    XString fileText;
    XString path_;

    std::function<void()> dirtyCallback;
    std::atomic<bool> applying{false};
    mutable std::mutex watchedLock;
    std::set<XParam*> watched_;
};
