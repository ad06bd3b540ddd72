#pragma once
// Base of a document that lives in one file: its path, the modified flag, proposals for new
// file names and the open / save / new / reset protocol the document commands drive.
// It also reads the framework's chunked byte-stream container; the editor's own document
// replaces loading and writing with its XML form.

#include "documents/PosixNames.h"
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "runtime/XTypes.h"

class XMessage;

class XDocument
{
public:
    /** Magic number at the start of the container header ("odvh" in file order). */
    static constexpr int32_t kHeaderMagic = 0x6876646F;

    XDocument();
    virtual ~XDocument();

    XDocument(const XDocument&) = delete;
    XDocument& operator=(const XDocument&) = delete;

    virtual const char* GetExtension() const { return ""; }
    virtual const char* GetFileFilter() const { return ""; }

    /**
     * A path in folder (the default document folder when empty) that no file takes yet:
     * "<base>NN.<extension>" for the first free NN in 01 ... 10000, else "<base>Untitled.<ext>".
     */
    virtual XString MakeUniqueName(const XString& folder, const XString& extension, const XString& baseName);

    virtual XStatus New(const XString& path);
    virtual bool IsModified() const { return modified_; }
    virtual XStatus Open(const XString& path);
    virtual XStatus Load();
    virtual XStatus ReadHeader();
    virtual XStatus WriteHeader(int32_t version, const char* fileType, const char* vendor, const char* app,
                                const char* appVersion);
    virtual XStatus Reset();
    virtual XStatus SaveAs(const XString& path);
    virtual XStatus Save();
    virtual XStatus WriteFile(const XString& path);
    virtual XStatus HandleMsgChunk(int32_t id, const XMessage& message);
    virtual XStatus HandleRawChunk(int32_t id, const XList<uint8_t>& data);
    virtual void PathChanged() {}
    virtual void SetPath(const XString& path);

    XStatus SaveAsKeepPath(const XString& path);
    XStatus OpenKeepPath(const XString& path);

    /** Any thread may mark the document: parameters do it from the device link's threads. */
    void SetModified(bool modified) { modified_ = modified; }
    const XString& GetPath() const { return path_; }
    bool GetKeepPath() const { return keepPath; }

    int32_t GetHeaderFormat() const { return headerFormat; }
    int32_t GetFileVersion() const { return fileVersion_; }
    const XString& GetFileType() const { return fileType_; }
    const XString& GetVendor() const { return vendor_; }
    const XString& GetAppName() const { return appName; }
    const XString& GetAppVersion() const { return appVersion_; }
    bool HasOldHeader() const { return oldHeader; }

    /** Folder used by MakeUniqueName when none is given; the application chooses it. */
    static void SetDefaultDocumentFolder(const XString& folder);
    static XString GetDefaultDocumentFolder();

    /** Closes the container file if one is open (after WriteHeader and the caller's chunks). */
    void CloseFile();

protected:
    bool OpenFileForReading();
    bool OpenFileForWriting();

    int32_t headerFormat = -1;
    int32_t fileVersion_ = 0;
    XString fileType_;
    XString vendor_;
    XString appName;
    XString appVersion_;
    bool oldHeader = false;
    std::atomic<bool> modified_{false};
    XString path_;
    bool keepPath = false;
    std::FILE* file_ = nullptr;
};
