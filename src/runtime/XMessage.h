#pragma once
// Typed messages: a code, routing fields and named items, with a flat byte form for ports.

#include "runtime/XGeometry.h"
#include "runtime/XTypes.h"

#include <cstddef>
#include <cstdint>

class XHandler;

/** Item type codes. */
enum : int32_t
{
    X_ANY_TYPE = 0,
    X_BOOL_TYPE = 1,
    X_INT8_TYPE = 2,
    X_INT32_TYPE = 4,
    X_FLOAT_TYPE = 6,
    X_INT64_TYPE = 7, // any 64-bit value: int64 or double
    X_MESSAGE_TYPE = 8,
    X_POINTER_TYPE = 9,
    X_RECT_TYPE = 10,
    X_POINT_TYPE = 11,
    X_RGB_TYPE = 12,
    X_STRING_TYPE = 13,
    X_RAW_TYPE = 14,
};

/** Message flag bits. */
enum : int32_t
{
    X_MSG_REPLY_WANTED = 0x1,
    X_MSG_IS_REPLY = 0x2,
    X_MSG_DELIVERED = 0x4, // came through a port
    X_MSG_FLAT = 0x8,      // set in every flat form
    X_MSG_SHORT_HEADER = 0x10,
    X_MSG_REPLY_SENT = 0x10000,
};

/** Header sizes of the flat form. */
constexpr int32_t X_MSG_SHORT_HEADER_SIZE = 12;
constexpr int32_t X_MSG_LONG_HEADER_SIZE = 28;
/** Bytes of an item node before its name. */
constexpr int32_t X_ITEM_HEADER_SIZE = 25;
/** Flat messages up to this size are posted from a stack buffer. */
constexpr int32_t X_MSG_STACK_FLATTEN_SIZE = 128;

/** A message: a code, routing fields for ports and replies, and items found by name (without
    case) and type. Items are kept newest first; an item may hold several elements. */
class XMessage
{
public:
    explicit XMessage(uint32_t what = 0, int32_t userWord = 0);
    XMessage(const XMessage& other);
    XMessage& operator=(const XMessage& other);
    /** A message that came through a port wanting a reply and was not answered sends an empty
        X_NO_REPLY reply here, so its sender is always released. */
    virtual ~XMessage();

    // Fields
    uint32_t what = 0;
    int32_t target = -1;       // handler id, -1 = the looper's preferred handler
    int32_t replyHandler = -1; // handler id for the reply, -1 none
    int32_t replyPort = -1;    // port for the reply, -1 none
    int32_t userWord = 0;
    int32_t flags = 0;
    XMessage* queueNext = nullptr; // link inside XMessageQue
    XMessage* replySlot = nullptr; // synchronous local send: where SendReply copies the reply

    /** Total bytes of all item nodes. */
    int32_t ItemsSize() const { return itemsSize; }
    /** Number of item nodes (not elements). */
    int32_t CountItems() const;
    /** Removes every item. */
    void MakeEmpty();
    bool IsEmpty() const { return head == nullptr; }
    bool WantsReply() const { return (flags & X_MSG_REPLY_WANTED) != 0; }
    bool IsReply() const { return (flags & X_MSG_IS_REPLY) != 0; }
    bool WasDelivered() const { return (flags & X_MSG_DELIVERED) != 0; }
    bool IsReplySent() const { return (flags & X_MSG_REPLY_SENT) != 0; }
    /** Selects the 12-byte header for the flat form (no userWord and routing fields). */
    void SetShortHeader(bool on) { flags = on ? (flags | X_MSG_SHORT_HEADER) : (flags & ~X_MSG_SHORT_HEADER); }

    // Adding items. Each appends an element to an existing item of the same name and type whose
    // element size agrees, or creates a new item. 0, X_FAILURE for bad arguments (empty name,
    // name over 255 characters), -1 when memory runs out.
    XStatus Add(const char* name, int32_t type, const void* data, int32_t size, bool fixedSize);
    XStatus AddBool(const char* name, bool value);
    XStatus AddInt8(const char* name, int8_t value);
    XStatus AddInt32(const char* name, int32_t value);
    XStatus AddFloat(const char* name, float value);
    XStatus AddInt64(const char* name, int64_t value);
    XStatus AddDouble(const char* name, double value);
    /** Pointer items are valid inside this process only; the receiver checks liveness. */
    XStatus AddPointer(const char* name, const void* pointer);
    XStatus AddString(const char* name, const char* text);
    XStatus AddString(const char* name, const XString& text) { return AddString(name, text.c_str()); }
    XStatus AddRect(const char* name, const XRect& rect);
    XStatus AddPoint(const char* name, const XPoint& point);
    XStatus AddRGB(const char* name, const XRGB& colour);
    XStatus AddMessage(const char* name, const XMessage& message);
    XStatus AddRaw(const char* name, const void* data, int32_t size) { return Add(name, X_RAW_TYPE, data, size, true); }
    /** Overwrite element 0 of the item, or add it. */
    XStatus ReplaceRect(const char* name, const XRect& rect);
    XStatus ReplaceRGB(const char* name, const XRGB& colour);
    /** Overwrite element index of a fixed-size item of that name and type; X_FAILURE when missing. */
    XStatus ReplaceData(const char* name, int32_t type, int32_t index, const void* data, int32_t size);
    /** Removes the item(s) of that name (and type, 0 = any); X_FAILURE when none. */
    XStatus RemoveItem(const char* name, int32_t type = X_ANY_TYPE);

    // Finding items (type 0 = any type).
    /** Element index of the item: its bytes and size; X_FAILURE when missing. */
    XStatus FindData(const char* name, int32_t type, int32_t index, const void** data, int32_t* size) const;
    bool HasItem(const char* name, int32_t type = X_ANY_TYPE) const;
    /** Elements of the item, 0 when missing. */
    int32_t CountElements(const char* name, int32_t type = X_ANY_TYPE) const;
    /** Type of the item, 0 when missing. */
    int32_t ItemType(const char* name) const;
    /** Name, type and element count of item node i in list order (newest first). */
    XStatus ItemAt(int32_t i, XString* name, int32_t* type, int32_t* count) const;

    // Typed getters: the default (0, false, 0.0, null, empty text, {0,0,0,255}) when missing.
    bool FindBool(const char* name, int32_t index = 0) const;
    int8_t FindInt8(const char* name, int32_t index = 0) const;
    int32_t FindInt32(const char* name, int32_t index = 0) const;
    float FindFloat(const char* name, int32_t index = 0) const;
    int64_t FindInt64(const char* name, int32_t index = 0) const;
    double FindDouble(const char* name, int32_t index = 0) const;
    void* FindPointer(const char* name, int32_t index = 0) const;
    XString FindString(const char* name, int32_t index = 0) const;
    XRect FindRect(const char* name, int32_t index = 0) const;
    XPoint FindPoint(const char* name, int32_t index = 0) const;
    XRGB FindRGB(const char* name, int32_t index = 0) const;
    // Forms that report: 0, or X_FAILURE when the item or element is missing.
    XStatus FindBool(const char* name, int32_t index, bool* value) const;
    XStatus FindInt32(const char* name, int32_t index, int32_t* value) const;
    XStatus FindFloat(const char* name, int32_t index, float* value) const;
    XStatus FindDouble(const char* name, int32_t index, double* value) const;
    XStatus FindPointer(const char* name, int32_t index, void** value) const;
    XStatus FindString(const char* name, int32_t index, const char** text) const;
    XStatus FindMessage(const char* name, int32_t index, XMessage* message) const;

    // Flat form
    /** Header (12 or 28) plus ItemsSize(). */
    int32_t FlattenedSize() const;
    /** Writes the flat form; X_FAILURE when size is too small. */
    XStatus Flatten(void* buffer, int32_t size) const;
    /** Replaces this message by a flat form; a damaged form leaves the message empty (code 0,
        no items, routing fields -1) and returns X_FAILURE. Items are inserted at the front, so
        every transfer reverses their order. */
    XStatus Unflatten(const void* bytes, int32_t length);

    // Ports and replies
    /** Flattens (into a 128-byte stack buffer when it fits) and writes to the port with the
        code; reply wanted when replyPort >= 0. The message itself is left as it was. */
    XStatus Post(int32_t port, int32_t target = -1, int32_t replyPort = -1, int32_t replyHandler = -1) const;
    /** Answers this message (see the reply rule). -1 when no reply can be sent. A null reply
        sends an empty X_NO_REPLY through a port, or clears a local reply slot. */
    XStatus SendReply(const XMessage* reply, XHandler* from);

private:
    struct Node;
    Node* NewNode(const char* name, size_t nameLength, int32_t type, int32_t elementSize, size_t dataBytes);
    Node* FindNode(const char* name, int32_t type) const;
    void PushFront(Node* node);
    void FreeNodes();
    void CopyFrom(const XMessage& other);
    void ReleaseSender();
    void WriteFlat(uint8_t* out, int32_t total, int32_t outFlags, int32_t outTarget, int32_t outReplyHandler,
                   int32_t outReplyPort) const;

    Node* head = nullptr;
    int32_t itemsSize = 0;
};

namespace qx {
/** How many Post calls needed a heap buffer for the flat form (for tests and benchmarks). */
uint64_t PostHeapFlattenCount();
} // namespace qx
