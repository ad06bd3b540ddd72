/*
 * Drives XDocument through ChunkRecorder, a subclass that notes which chunks reach its handlers.
 * The container tests let WriteHeader produce a genuine header, read those bytes back, append
 * chunks assembled by hand and open the result, so damage can be placed exactly. The other tests
 * cover the choice of free file names and the way the path changes over save, reset and open.
 */
#include "documents/XDocument.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "documents/DocumentLog.h"
#include "runtime/XMessage.h"

namespace {
class ChunkRecorder : public XDocument
{
public:
    const char* GetExtension() const override { return "qx1"; }
    XStatus HandleRawChunk(int32_t id, const XList<uint8_t>& data) override
    {
        // Recorded before the id is judged, so a refused chunk still counts; the "handler failure
        // aborts" case expects 1 for that reason.
        raw.emplace_back(id, data.size());
        return id == 666 ? X_FAILURE : X_OK;
    }
    XStatus HandleMsgChunk(int32_t id, const XMessage& message) override
    {
        // The base class still gets the message, so its own handling runs before the id is noted;
        // its status is dropped.
        XDocument::HandleMsgChunk(id, message);
        messages.push_back(id);
        return X_OK;
    }
    void PathChanged() override { ++pathChanges; }

    XList<std::pair<int32_t, size_t>> raw;
    XList<int32_t> messages;
    int pathChanges = 0;
};

// Appends the lowest byte first, so 0x7FFFFFFF becomes FF FF FF 7F. The cast to unsigned keeps the
// shift free of sign extension.
void AppendInt32(std::string& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

// A chunk is three 32-bit numbers, id, kind and payload size, followed by the payload: Chunk(3, 0,
// "abc") takes 12 + 3 = 15 bytes. Kind 0 reaches the raw handler and kind 1 carries a flattened
// message.
std::string Chunk(int32_t id, int32_t kind, const std::string& bytes)
{
    std::string out;
    AppendInt32(out, id);
    AppendInt32(out, kind);
    AppendInt32(out, static_cast<int32_t>(bytes.size()));
    return out + bytes;
}
} // namespace

TEST(XDocument, UniqueNamesSkipTakenFilesAndUseTheDocumentExtension)
{
    TempFolder dir;
    ChunkRecorder doc;
    TempFolder::Write(dir.File("Project01.qx1"), "");
    TempFolder::Write(dir.File("Project02.qx1"), "");

    struct Case
    {
        XString extension, base, expected;
    };
    // The number is the first free one for that name and extension, so "txt" starts at 01 although
    // Project01.qx1 exists. A base path loses its folder and only its last extension: "Live
    // Set.old.qx1" becomes "Live Set.old".
    const Case cases[] = {
        {"", "", "Project03.qx1"},
        {".wav", "", "Project03.qx1"}, // a leading dot means "the document's own"
        {"txt", "", "Project01.txt"},
        {"qx1", "/some/where/Live Set.old.qx1", "Live Set.old01.qx1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doc.MakeUniqueName(dir.Path(), c.extension, c.base), dir.Path() + "/" + c.expected) << c.base;
}

TEST(XDocument, PathProtocol)
{
    XList<XString> log;
    qx::SetDocumentLogSink([&](const XString& line) { log.push_back(line); });
    ChunkRecorder doc;
    EXPECT_EQ(doc.Save(), X_FAILURE) << "an untitled document has nowhere to go";
    EXPECT_EQ(doc.SaveAsKeepPath("/tmp/a.qx1"), X_OK);
    EXPECT_EQ(doc.GetPath(), "/tmp/a.qx1");
    EXPECT_FALSE(doc.GetKeepPath()) << "SaveAs consumes the keep-path flag";
    EXPECT_EQ(doc.Save(), X_OK);
    EXPECT_EQ(doc.Reset(), X_OK);
    EXPECT_EQ(doc.GetPath(), "");
    EXPECT_GE(doc.pathChanges, 3);
    EXPECT_EQ(doc.Open(""), X_FAILURE);
    // The sink refers to the local log, so it must be detached before the test returns. The checks
    // above are EXPECTs, which carry on after a failure and so reach this line.
    qx::SetDocumentLogSink(nullptr);
    // Comparing the whole list also shows that the failed Save and the failed Open log nothing.
    EXPECT_EQ(log, XList<XString>{"XDocument: Resetting..."});
}

TEST(XDocument, ContainerHeaderAndChunksAreReadBack)
{
    TempFolder dir;
    const auto path = dir.File("doc.bin");
    {
        ChunkRecorder writer;
        writer.SetPath(path);
        ASSERT_EQ(writer.WriteHeader(7, "preset", "Brenvik", "Qorvex Editor", nullptr), X_OK);
        // Closing puts the header on disk before it is read back below.
        writer.CloseFile();
    }
    XMessage version(1);
    version.AddString("fileType", "typed");
    version.AddString("vendorStr", "Vendor from chunk");
    std::string flat(static_cast<size_t>(version.FlattenedSize()), '\0');
    ASSERT_EQ(version.Flatten(flat.data(), static_cast<int32_t>(flat.size())), X_OK);
    const std::string header = TempFolder::Read(path);
    {
        ChunkRecorder headerOnly;
        ASSERT_EQ(headerOnly.Open(path), X_OK);
        EXPECT_EQ(headerOnly.GetVendor(), "Brenvik");
        EXPECT_EQ(headerOnly.GetAppName(), "Qorvex Editor");
        EXPECT_EQ(headerOnly.GetAppVersion(), "") << "a null text is written as length 0";
    }
    // The raw chunk after the message shows that reading goes on past it: two raw chunks and one
    // message are expected.
    TempFolder::Write(path, header + Chunk(3, 0, "abc") + Chunk(14, 1, flat) + Chunk(5, 0, "xy"));

    ChunkRecorder doc;
    ASSERT_EQ(doc.Open(path), X_OK);
    EXPECT_EQ(doc.GetHeaderFormat(), 2);
    EXPECT_EQ(doc.GetFileVersion(), 7);
    // The version chunk (id 14) replaces the header's texts, the missing ones by empty texts.
    EXPECT_EQ(doc.GetFileType(), "typed");
    EXPECT_EQ(doc.GetVendor(), "Vendor from chunk");
    EXPECT_EQ(doc.GetAppName(), "");
    EXPECT_EQ(doc.raw.size(), 2u);
    EXPECT_EQ(doc.messages, XList<int32_t>{14});
    EXPECT_EQ(doc.GetPath(), path);
}

TEST(XDocument, DamagedContainersStopWithoutReadingPastTheEnd)
{
    TempFolder dir;
    const auto path = dir.File("doc.bin");
    ChunkRecorder writer;
    writer.SetPath(path);
    ASSERT_EQ(writer.WriteHeader(1, "t", "v", "a", "1"), X_OK);
    writer.CloseFile();
    const std::string header = TempFolder::Read(path);

    struct Case
    {
        const char* what;
        std::string bytes;
        XStatus result;
        size_t chunks;
    };
    // This chunk claims 2147483647 bytes while three follow. The largest positive size would also
    // overflow a 32-bit sum of offset and size.
    std::string huge;
    AppendInt32(huge, 1);
    AppendInt32(huge, 0);
    AppendInt32(huge, 0x7FFFFFFF);
    // Once the header has been read, a damaged chunk ends the reading with X_OK and reaches no
    // handler. X_FAILURE is left to an unreadable header and to a handler that refuses.
    const Case cases[] = {
        {"chunk larger than the file", header + huge + "abc", X_OK, 0},
        {"chunk id out of range", header + Chunk(1000, 0, "abc"), X_OK, 0},
        {"handler failure aborts", header + Chunk(666, 0, "a") + Chunk(2, 0, "b"), X_FAILURE, 1},
        {"undecodable message", header + Chunk(4, 1, "garbage!"), X_OK, 0},
        {"truncated header", header.substr(0, 10), X_FAILURE, 0},
        {"empty file", "", X_FAILURE, 0},
    };
    for (const Case& c : cases)
    {
        TempFolder::Write(path, c.bytes);
        ChunkRecorder doc;
        EXPECT_EQ(doc.Open(path), c.result) << c.what;
        EXPECT_EQ(doc.raw.size(), c.chunks) << c.what;
    }
}
