#pragma once
// The preset document: the parameter groups that make up a preset (both inputs, six outputs and
// the preset header), written and read as a "qx1" XML file, with the file's name in the window
// title and in "preset\CurrentSessionName", and dirty tracking of every saved parameter.
//
// Threads: saving, loading, New and Reset run on the main thread. ParamChanged may arrive on
// any thread that sets a watched parameter (the device link applies unit values).

#include "documents/PosixNames.h"
#include <atomic>
#include <mutex>
#include <set>

#include "documents/XDocument.h"
#include "runtime/XHandler.h"

class IParamDocHost;
class XParam;
namespace juce {
class XmlElement;
}
class XParamGroup;

class XParamDoc : public XDocument, public XHandler
{
public:
    XParamDoc();
    ~XParamDoc() override;

    const char* GetExtension() const override { return "qx1"; }
    const char* GetFileFilter() const override { return "Preset Files (*.qx1)"; }
    XStatus Open(const XString& path) override;
    XStatus Load() override;
    XStatus SaveAs(const XString& path) override;
    XStatus WriteFile(const XString& path) override;
    XStatus New(const XString& path) override;
    XStatus Reset() override;

    /** Appends a group and watches all its parameters (notified at once). */
    void AddGroup(XParamGroup* group);
    const XList<XParamGroup*>& GetGroups() const { return groups_; }

    /** Shows path's file name in "preset\CurrentSessionName" and the main window's title. */
    void UpdateTitle(const XString& path);

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

    /** The application's side; null means the harmless defaults. Must outlive the document. */
    void SetHost(IParamDocHost* host) { host_ = host; }
    bool IsLoading() const { return loading_; }
    const XString& GetRootName() const { return rootName; }

    /** Marks the document modified or unmodified, "QX1\\documentDirty" included (the edit
        history does when an undo or redo reaches or leaves the saved state). */
    void MarkModified(bool modified);

    /** The preset as the text SaveAs writes. */
    XString RenderXml();
    /** Applies preset text as Load does for a file, without the steps around it; X_FAILURE for
        text that is not a preset. */
    XStatus ApplyXml(const char* data, size_t size);

private:
    IParamDocHost& Host();
    /** Every channel group back to its defaults, both memories too, front-panel bits cleared. */
    void ResetChannelGroups();
    void ApplyRoot(const juce::XmlElement& root);
    void SetDocumentDirty(double value);

    XList<XParamGroup*> groups_;
    int32_t format = 0;
    XString rootName = "Qorvex";
    std::atomic<bool> loading_{false};
    IParamDocHost* host_ = nullptr;

    std::mutex watchedLock;
    std::set<XParam*> watched_;
};
