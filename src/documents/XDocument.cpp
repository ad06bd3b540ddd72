/*
 * Keeps a document's path and reads a little-endian chunked container into it. Open stores the
 * path and calls Load, which opens the file, lets ReadHeader pick the chunk layout through
 * headerFormat, then passes each chunk to the virtual HandleMsgChunk or HandleRawChunk. The shared
 * FILE handle carries the read position from one step to the next, so the header must be consumed
 * before the chunks. Saving here only records the path, and writing a container goes through
 * WriteHeader, which leaves the handle open until CloseFile. The default folder is shared by all
 * documents behind a lock.
 */
#include "documents/PosixNames.h"
#include "documents/XDocument.h"

#include <cstring>
#include <mutex>
#include <sys/stat.h>

#include "documents/DocumentLog.h"
#include "runtime/XMessage.h"

using qx::DocumentLog;

namespace {
// A function-local static is built on first use, so the lock and the folder below are ready even
// for a call made during static initialisation.
std::mutex& FolderLock()
{
    static std::mutex lock;
    return lock;
}

XString& DefaultFolder()
{
    static XString folder;
    return folder;
}

// A directory counts as taken as well, while a path that stat cannot reach counts as free.
bool FileExists(const XString& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0;
}

// Little-endian reads of the container; every read reports whether the bytes were there.
bool ReadBytes(std::FILE* f, void* out, size_t n) { return std::fread(out, 1, n, f) == n; }

// Assembling the value byte by byte makes it independent of the host's byte order: 6F 64 76 68
// gives 0x6876646F. On a short read v keeps its old value.
bool ReadInt32(std::FILE* f, int32_t& v)
{
    uint8_t b[4];
    if (!ReadBytes(f, b, 4))
        return false;
    // The bytes are widened to unsigned first, because shifting a promoted int by 24 could run
    // into its sign bit.
    v = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

bool ReadInt16(std::FILE* f, int16_t& v)
{
    uint8_t b[2];
    if (!ReadBytes(f, b, 2))
        return false;
    // The cast brings back the sign: FF FF is read as -1.
    v = static_cast<int16_t>(uint16_t(b[0]) | uint16_t(b[1]) << 8);
    return true;
}

bool WriteInt32(std::FILE* f, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    const uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    return std::fwrite(b, 1, 4, f) == 4;
}

// Measures by seeking to the end and back, so the read position is kept. A failure gives a
// negative result, which makes the callers' "size > remaining" tests refuse.
long RemainingBytes(std::FILE* f)
{
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return end - here;
}

// A length-prefixed text (length counts the terminating zero). The length is checked against
// what is left of the file so that a damaged header cannot ask for gigabytes.
bool ReadText(std::FILE* f, XString& out)
{
    // "abc" is stored as length 4 followed by its three letters and a zero; length 0 is an empty
    // text with no bytes after it.
    int32_t n = 0;
    if (!ReadInt32(f, n) || n < 0 || n > RemainingBytes(f))
        return false;
    out.clear();
    if (n == 0)
        return true;
    XString raw(static_cast<size_t>(n), '\0');
    if (!ReadBytes(f, raw.data(), raw.size()))
        return false;
    // Assigning from c_str() stops at the first zero, which drops the stored terminator.
    out.assign(raw.c_str());
    return true;
}

bool WriteText(std::FILE* f, const char* text)
{
    // A null text becomes length 0, whereas "" becomes length 1 plus its zero; ReadText returns an
    // empty text for both.
    if (text == nullptr)
        return WriteInt32(f, 0);
    const size_t n = std::strlen(text);
    return WriteInt32(f, static_cast<int32_t>(n + 1)) && std::fwrite(text, 1, n + 1, f) == n + 1;
}
} // namespace

XDocument::XDocument() = default;

XDocument::~XDocument() { CloseFile(); }

void XDocument::SetDefaultDocumentFolder(const XString& folder)
{
    std::lock_guard<std::mutex> guard(FolderLock());
    DefaultFolder() = folder;
}

// Returns a copy made under the lock, and never an empty one: the chosen folder, then HOME, then
// ".". MakeUniqueName relies on this when it calls back() on the folder.
XString XDocument::GetDefaultDocumentFolder()
{
    std::lock_guard<std::mutex> guard(FolderLock());
    if (!DefaultFolder().empty())
        return DefaultFolder();
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? XString(home) : XString(".");
}

XString XDocument::MakeUniqueName(const XString& folderIn, const XString& extensionIn, const XString& baseName)
{
    XString folder = folderIn.empty() ? GetDefaultDocumentFolder() : folderIn;
    if (folder.back() != '/')
        folder += '/';

    XString extension = extensionIn;
    if (extension.empty() || extension.front() == '.')
        extension = GetExtension();
    // The candidate name adds its own dot, so one supplied by GetExtension is removed.
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);

    // Only the bare name is kept: "/x/Song.xml" becomes "Song", and with extension "abc" the first
    // proposal is "Song01.abc". The slash is handled first so that a dot in a folder name is not
    // taken for the extension.
    XString base = baseName.empty() ? XString("Project") : baseName;
    const auto slash = base.find_last_of('/');
    if (slash != XString::npos)
        base = base.substr(slash + 1);
    const auto dot = base.find_last_of('.');
    if (dot != XString::npos)
        base = base.substr(0, dot);

    // Numbers are padded to two digits but may grow longer, as in 99, 100. No file is created, so
    // the name is a proposal and not a reservation.
    for (int i = 1; i <= 10000; ++i)
    {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", i);
        XString candidate = folder + base + number + "." + extension;
        if (!FileExists(candidate))
            return candidate;
    }
    return folder + "Untitled." + extension;
}

XStatus XDocument::New(const XString& path)
{
    // Reset clears the path, so it has to run before SaveAs stores the new one.
    Reset();
    return SaveAs(path);
}

XStatus XDocument::Open(const XString& path)
{
    SetPath(path);
    return Load();
}

XStatus XDocument::Reset()
{
    DocumentLog("XDocument: Resetting...");
    SetPath("");
    return X_OK;
}

XStatus XDocument::SaveAs(const XString& path)
{
    SetPath(path);
    keepPath = false;
    return X_OK;
}

XStatus XDocument::Save()
{
    if (path_.empty())
        return X_FAILURE;
    // SaveAs takes a reference and assigns path_, so it is given a copy that cannot change
    // underneath it.
    const XString path = path_;
    return SaveAs(path);
}

XStatus XDocument::WriteFile(const XString&) { return X_OK; }

// PathChanged runs on every call, including the one from Reset with an empty path.
void XDocument::SetPath(const XString& path)
{
    path_ = path;
    PathChanged();
}

XStatus XDocument::SaveAsKeepPath(const XString& path)
{
    keepPath = true;
    return SaveAs(path);
}

XStatus XDocument::OpenKeepPath(const XString& path)
{
    keepPath = true;
    return Open(path);
}

void XDocument::CloseFile()
{
    if (file_ != nullptr)
    {
        std::fclose(file_);
        file_ = nullptr;
    }
}

// An open handle is reused at its current position, which is how ReadHeader continues on the file
// that Load opened.
bool XDocument::OpenFileForReading()
{
    if (file_ == nullptr)
        file_ = std::fopen(path_.c_str(), "rb");
    return file_ != nullptr;
}

// Mode "wb" empties an existing file as soon as it is opened.
bool XDocument::OpenFileForWriting()
{
    if (file_ == nullptr)
        file_ = std::fopen(path_.c_str(), "wb");
    return file_ != nullptr;
}

XStatus XDocument::WriteHeader(int32_t version, const char* fileType, const char* vendor, const char* app,
                               const char* appVersion)
{
    if (path_.empty() || !OpenFileForWriting())
        return X_FAILURE;
    // The 2 is the header format; ReadHeader stores it in headerFormat, which makes Load expect
    // 32-bit chunk ids and kinds. The && chain stops at the first failed write.
    const bool ok = WriteInt32(file_, kHeaderMagic) && WriteInt32(file_, 2) && WriteInt32(file_, version) &&
                    WriteText(file_, fileType) && WriteText(file_, vendor) && WriteText(file_, app) &&
                    WriteText(file_, appVersion);
    return ok ? X_OK : X_FAILURE;
}

XStatus XDocument::ReadHeader()
{
    if (path_.empty() || !OpenFileForReading())
        return X_FAILURE;
    int32_t magic = 0;
    if (!ReadInt32(file_, magic))
        return X_FAILURE;
    if (magic == kHeaderMagic)
    {
        // Fields are read into locals first, so a header that breaks off leaves the members
        // unchanged.
        int32_t format = 0;
        int32_t version = 0;
        XString type, vendor, app, appVersion;
        if (!ReadInt32(file_, format) || !ReadInt32(file_, version) || !ReadText(file_, type) ||
            !ReadText(file_, vendor) || !ReadText(file_, app) || !ReadText(file_, appVersion))
            return X_FAILURE;
        headerFormat = format;
        fileVersion_ = version;
        fileType_ = type;
        vendor_ = vendor;
        appName = app;
        appVersion_ = appVersion;
        oldHeader = false;
        return X_OK;
    }

    // The older header carries its fields in a flattened message.
    std::rewind(file_);
    // The first three values are read only to step over 8 bytes and reach the message length.
    int16_t a = 0;
    int16_t b = 0;
    int32_t c = 0;
    int32_t length = 0;
    if (!ReadInt16(file_, a) || !ReadInt16(file_, b) || !ReadInt32(file_, c) || !ReadInt32(file_, length) ||
        length <= 0 || length > RemainingBytes(file_))
        return X_FAILURE;
    XList<uint8_t> bytes(static_cast<size_t>(length));
    XMessage message;
    if (!ReadBytes(file_, bytes.data(), bytes.size()) || message.Unflatten(bytes.data(), length) != X_OK)
        return X_FAILURE;
    headerFormat = 1;
    fileVersion_ = message.FindInt32("fileVersion");
    fileType_ = message.FindString("fileType");
    vendor_ = message.FindString("vendorStr");
    appName = message.FindString("appStr");
    appVersion_ = message.FindString("appVersion");
    oldHeader = true;
    return X_OK;
}

XStatus XDocument::Load()
{
    if (path_.empty())
        return X_FAILURE;
    // A copy is needed because Reset empties path_ before the path is restored and logged.
    const XString loadedPath = path_;
    DocumentLog("XDocument: Loading Document: %s", loadedPath.c_str());
    if (!OpenFileForReading())
        return X_FAILURE;

    DocumentLog("XDocument: about to read file header...");
    const XStatus header = ReadHeader();
    if (header != X_OK)
    {
        CloseFile();
        return header;
    }

    // Reset forgets the path; the file stays open and is read on below.
    Reset();
    // With keepPath set, the path stays as Reset left it; the flag is used up by this load.
    if (!keepPath)
        SetPath(loadedPath);
    keepPath = false;

    // The container has no chunk count: running out of bytes fails the next chunk header read, and
    // that is the normal way out, ending in X_OK.
    for (;;)
    {
        int32_t id = 0;
        int32_t kind = 0;
        int32_t size = 0;
        bool ok;
        // Format 2 chunks start with 12 bytes (three 32-bit values), format 1 chunks with 8 (two
        // 16-bit values and a 32-bit size).
        if (headerFormat > 1)
            ok = ReadInt32(file_, id) && ReadInt32(file_, kind) && ReadInt32(file_, size);
        else
        {
            int16_t id16 = 0;
            int16_t kind16 = 0;
            ok = ReadInt16(file_, id16) && ReadInt16(file_, kind16) && ReadInt32(file_, size);
            id = id16;
            kind = kind16;
        }
        // A chunk that claims more bytes than the file holds ends the load like a read error.
        if (!ok || id < 0 || id >= 1000 || size <= 0 || size > RemainingBytes(file_))
            break;
        XList<uint8_t> bytes(static_cast<size_t>(size));
        if (!ReadBytes(file_, bytes.data(), bytes.size()))
            break;

        XMessage message;
        // An undecodable message chunk ends the load like a read error.
        if (kind == 1 && message.Unflatten(bytes.data(), size) != X_OK)
            break;

        XStatus result = X_OK;
        // Handlers are virtual and may throw; turning that into X_FAILURE lets the code below
        // still close the file.
        try
        {
            result = kind == 1 ? HandleMsgChunk(id, message) : HandleRawChunk(id, bytes);
        }
        catch (const std::exception& e)
        {
            DocumentLog("Exception %s : loading the document %s", e.what(), loadedPath.c_str());
            result = X_FAILURE;
        }
        catch (...)
        {
            DocumentLog("An exception occurred trying to load the document %s - Chunk: %d, size = %d",
                        loadedPath.c_str(), id, size);
            result = X_FAILURE;
        }
        if (result != X_OK)
        {
            DocumentLog("XDocument: An error occurred loading the file. Aborting...");
            CloseFile();
            return result;
        }
    }

    CloseFile();
    DocumentLog("XDocument::Load Complete");
    return X_OK;
}

XStatus XDocument::HandleMsgChunk(int32_t id, const XMessage& message)
{
    // Chunk 14 carries the same four texts as the older header's message and overwrites what
    // ReadHeader stored.
    if (id == 14)
    {
        fileType_ = message.FindString("fileType");
        vendor_ = message.FindString("vendorStr");
        appName = message.FindString("appStr");
        appVersion_ = message.FindString("appVersion");
        DocumentLog("XDocument::HandleMsgChunk: Version.");
    }
    else
        DocumentLog("XDocument::HandleMsgChunk: Unknown message chunk.");
    // Unknown ids also return X_OK, since any other status would make Load abort instead of moving
    // on to the next chunk.
    return X_OK;
}

XStatus XDocument::HandleRawChunk(int32_t, const XList<uint8_t>&)
{
    DocumentLog("XDocument::HandleRawChunk: Unknown raw chunk.");
    return X_OK;
}
