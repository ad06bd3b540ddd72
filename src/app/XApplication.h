#pragma once
// The core application object: the application looper (it has no thread of its own; the
// GUI's event loop pumps it), the preferences document, the root and System folders, and
// the names the rest of the program reads through the process-wide pointer.

#include "runtime/XLooper.h"
#include "runtime/XTypes.h"

#include <memory>

class XDocument;
class XPrefDoc;

class XApplication : public XLooper
{
public:
    explicit XApplication(const XString& appName);
    ~XApplication() override;

    /** The one application, or null. */
    static XApplication* Get();

    virtual bool IsGuiApp() const { return false; }
    /** System folder = FindRootFolder() + "/System". */
    virtual void InitSystemFolder();
    /** Module start hooks (none in this program). */
    virtual bool InitCore();
    /** Records the GUI thread and creates the preferences key. */
    virtual bool InitApplication();
    /** Once: "Exiting ZAVido...", the message ports destroyed. */
    virtual void ExitCore();
    virtual void LoadGlobalColors() {}
    virtual void ProcessOnce() { ProcessMessages(false); }
    /** Creates "SOFTWARE\Halvorn\<AppName>\Prefs" in the settings registry. */
    virtual void CreatePrefsKey();
    /** Writes the preferences document; clears the dirty mark. */
    virtual void FlushPrefs();
    virtual XString Vendor() const { return "Halvorn"; }
    virtual XString AppName() const { return appName; }
    /** The current directory. */
    virtual XString FindRootFolder();
    virtual XString Version() const { return "0.0.000"; }
    virtual XDocument* CurrentDocument() { return nullptr; }
    virtual XString DefaultDocumentType() const { return XString(); }

    /** Marks dirty, flushes, logs, sets the quitting flag and pauses ShutdownPauseMs. */
    void SaveSystemPrefs();

    XPrefDoc& Prefs() { return *prefs; }
    void SetPrefsDirty() { prefsDirty = true; }
    bool PrefsDirty() const { return prefsDirty; }
    const XString& SystemFolder() const { return systemFolder; }
    const XString& RootFolder() const { return rootFolder; }
    const XString& CommandLine() const { return commandLine; }
    void SetCommandLine(const XString& text) { commandLine = text; }
    int32_t GuiThreadId() const { return guiThreadId; }
    int32_t ReplyPort() const { return replyPort; }

    /** The pause of SaveSystemPrefs (1000 ms; tests shorten it). */
    static int ShutdownPauseMs;

protected:
    XString appName;
    XString rootFolder;
    XString systemFolder;
    XString commandLine;
    std::unique_ptr<XPrefDoc> prefs;
    int32_t guiThreadId = 0;
    int32_t replyPort = -1;
    bool prefsDirty = false;
    bool coreExited = false;
};
