/*
 * Keeps a message's named, typed items as a linked list of nodes, each holding the bytes it has
 * when flattened, so flattening is a header plus one copy per node. The add methods pack a value
 * and go through Add; the find methods go through FindNode and read the node's bytes. Post
 * flattens a message into a port, and Unflatten checks such bytes and rebuilds the list. Flags in
 * the header drive the replies: a delivered message that wants one is answered through SendReply,
 * which the destructor calls if nobody has done so.
 */
#include "runtime/XMessage.h"

#include "runtime/XHandler.h"
#include "runtime/XLooper.h"
#include "runtime/XMessageCodes.h"
#include "runtime/XPort.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>

namespace {
// Works byte by byte, so p needs no alignment and the host's byte order does not matter. Each byte
// becomes unsigned before its shift, because a top byte of 0x80 or more would not fit a signed
// int.
int32_t readI32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                (uint32_t(p[3]) << 24));
}

void writeI32(uint8_t* p, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = uint8_t(u);
    p[1] = uint8_t(u >> 8);
    p[2] = uint8_t(u >> 16);
    p[3] = uint8_t(u >> 24);
}

// Offsets inside an item node.
constexpr size_t kAllocated = 4;
constexpr size_t kNodeSize = 8;
// Bytes per element, or 0 if elements vary in size and each has its own 4-byte length in front.
constexpr size_t kElementSize = 12;
constexpr size_t kCount = 16;
constexpr size_t kType = 20;
// A single byte, which is why Add refuses names longer than 255. The name follows the header
// without a terminator.
constexpr size_t kNameLength = 24;

// Counts the Post calls whose message did not fit the stack buffer. Nothing else depends on it, so
// relaxed ordering is enough.
std::atomic<uint64_t> heapFlattens{0};

// Checks that a node's data agrees with its element size and count, so lookups stay in bounds.
bool nodeIsConsistent(const uint8_t* node, int32_t nodeSize)
{
    const int32_t nameLength = node[kNameLength];
    const int64_t dataBytes = int64_t(nodeSize) - X_ITEM_HEADER_SIZE - nameLength;
    const int32_t elementSize = readI32(node + kElementSize);
    const int32_t count = readI32(node + kCount);
    if (dataBytes < 0 || elementSize < 0 || count < 0)
        return false;
    // The product is computed in 64 bits and cannot overflow. Element size 4 and count 3 need
    // exactly 12 data bytes.
    if (elementSize > 0)
        return int64_t(elementSize) * count == dataBytes;
    // Variable-size elements are walked one by one: lengths 3 and 5 take 7 + 9 = 16 bytes, and the
    // data must end exactly there. Each length is read only if 4 bytes are left and accepted only
    // if its bytes fit in the rest.
    const uint8_t* p = node + X_ITEM_HEADER_SIZE + nameLength;
    int64_t left = dataBytes;
    for (int32_t i = 0; i < count; ++i)
    {
        if (left < 4)
            return false;
        const int32_t length = readI32(p);
        if (length < 0 || length > left - 4)
            return false;
        p += 4 + length;
        left -= 4 + int64_t(length);
    }
    return left == 0;
}

// Writes the flat layout, marked with X_MSG_FLAT so that Unflatten can tell it from the older one.
// With X_MSG_SHORT_HEADER only size, code and flags are written, so the user word and routing
// fields do not travel.
void flattenHeader(uint8_t* out, int32_t total, uint32_t what, int32_t flags, int32_t userWord, int32_t target,
                   int32_t replyHandler, int32_t replyPort)
{
    writeI32(out, total);
    writeI32(out + 4, static_cast<int32_t>(what));
    writeI32(out + 8, flags | X_MSG_FLAT);
    if (flags & X_MSG_SHORT_HEADER)
        return;
    writeI32(out + 12, userWord);
    writeI32(out + 16, target);
    writeI32(out + 20, replyHandler);
    writeI32(out + 24, replyPort);
}
} // namespace

// One item: a name and a type with an array of elements. The accessors read straight from bytes,
// which must therefore hold a full item header first, and UpdateSizes must follow a change of its
// length.
struct XMessage::Node
{
    Node* next = nullptr;
    std::vector<uint8_t> bytes; // the whole node as it is flattened

    int32_t Size() const { return static_cast<int32_t>(bytes.size()); }
    int32_t ElementSize() const { return readI32(bytes.data() + kElementSize); }
    int32_t Count() const { return readI32(bytes.data() + kCount); }
    int32_t Type() const { return readI32(bytes.data() + kType); }
    int32_t NameLength() const { return bytes[kNameLength]; }
    const char* NamePtr() const { return reinterpret_cast<const char*>(bytes.data() + X_ITEM_HEADER_SIZE); }
    uint8_t* DataPtr() { return bytes.data() + X_ITEM_HEADER_SIZE + NameLength(); }
    const uint8_t* DataPtr() const { return bytes.data() + X_ITEM_HEADER_SIZE + NameLength(); }
    void UpdateSizes()
    {
        writeI32(bytes.data() + kNodeSize, Size());
        writeI32(bytes.data() + kAllocated, Size());
    }
    // Names match without regard to case. The lengths are compared first because the stored name
    // has no terminator.
    bool NameIs(const char* name, size_t length) const
    {
        return size_t(NameLength()) == length && strncasecmp(NamePtr(), name, length) == 0;
    }
    // Fixed-size elements are found by multiplication, variable-size ones by skipping each earlier
    // length and its bytes. After a first element of length 3, index 1 has its length at offset 7
    // and its bytes at 11. Only the index is checked here; Add and nodeIsConsistent keep the
    // layout valid.
    bool Element(int32_t index, const uint8_t** data, int32_t* size) const
    {
        if (index < 0 || index >= Count())
            return false;
        const int32_t elementSize = ElementSize();
        const uint8_t* p = DataPtr();
        if (elementSize > 0)
        {
            *data = p + size_t(index) * size_t(elementSize);
            *size = elementSize;
            return true;
        }
        for (int32_t i = 0; i < index; ++i)
            p += 4 + readI32(p);
        *size = readI32(p);
        *data = p + 4;
        return true;
    }
};

XMessage::XMessage(uint32_t code, int32_t word) : what(code), userWord(word) {}

XMessage::XMessage(const XMessage& other) { CopyFrom(other); }

XMessage& XMessage::operator=(const XMessage& other)
{
    if (this != &other)
    {
        FreeNodes();
        CopyFrom(other);
    }
    return *this;
}

XMessage::~XMessage()
{
    ReleaseSender();
    FreeNodes();
}

// Sends X_NO_REPLY for a delivered message that wants a reply and has had none, so that its sender
// is not left waiting. The masked comparison tests in one step that the first two bits are set and
// the last two clear.
void XMessage::ReleaseSender()
{
    // Replies themselves never ask for an automatic answer, or two ports could bounce
    // X_NO_REPLY between them.
    const int32_t mask = X_MSG_DELIVERED | X_MSG_REPLY_WANTED | X_MSG_REPLY_SENT | X_MSG_IS_REPLY;
    if ((flags & mask) == (X_MSG_DELIVERED | X_MSG_REPLY_WANTED) && replyPort >= 0)
    {
        XMessage none(X_NO_REPLY);
        SendReply(&none, nullptr);
    }
}

void XMessage::CopyFrom(const XMessage& other)
{
    what = other.what;
    target = other.target;
    replyHandler = other.replyHandler;
    replyPort = other.replyPort;
    userWord = other.userWord;
    // A copy is not the delivered original: it must not answer the sender a second time.
    flags = other.flags & ~(X_MSG_DELIVERED | X_MSG_REPLY_WANTED);
    queueNext = nullptr;
    // A copied slot would let SendReply on the copy write into the same waiting message.
    replySlot = nullptr;
    head = nullptr;
    itemsSize = 0;
    // tail is the link to fill next, which keeps the order of the original list; PushFront would
    // reverse it.
    Node** tail = &head;
    for (Node* n = other.head; n; n = n->next)
    {
        auto* copy = new Node;
        copy->bytes = n->bytes;
        *tail = copy;
        tail = &copy->next;
        itemsSize += copy->Size();
    }
}

void XMessage::FreeNodes()
{
    while (head)
    {
        Node* next = head->next;
        delete head;
        head = next;
    }
    itemsSize = 0;
}

void XMessage::MakeEmpty() { FreeNodes(); }

int32_t XMessage::CountItems() const
{
    int32_t n = 0;
    for (Node* p = head; p; p = p->next)
        ++n;
    return n;
}

// Takes ownership of the node, which FreeNodes or RemoveItem later deletes. The node must have its
// full size by now, as itemsSize is charged here. New items come first, so FindNode with
// X_ANY_TYPE meets the latest one of a name first.
void XMessage::PushFront(Node* node)
{
    node->next = head;
    head = node;
    itemsSize += node->Size();
}

XMessage::Node* XMessage::FindNode(const char* name, int32_t type) const
{
    if (!name)
        return nullptr;
    const size_t length = std::strlen(name);
    for (Node* p = head; p; p = p->next)
        if ((type == X_ANY_TYPE || p->Type() == type) && p->NameIs(name, length))
            return p;
    return nullptr;
}

XMessage::Node* XMessage::NewNode(const char* name, size_t nameLength, int32_t type, int32_t elementSize,
                                  size_t dataBytes)
{
    auto* node = new Node;
    // The bytes are sized for the first element too and then cut back to header and name. A vector
    // keeps its capacity when it shrinks, so the resize in Add needs no second allocation.
    node->bytes.assign(X_ITEM_HEADER_SIZE + nameLength + dataBytes, 0);
    uint8_t* b = node->bytes.data();
    writeI32(b + kElementSize, elementSize);
    writeI32(b + kCount, 0);
    writeI32(b + kType, type);
    b[kNameLength] = static_cast<uint8_t>(nameLength);
    std::memcpy(b + X_ITEM_HEADER_SIZE, name, nameLength);
    node->bytes.resize(X_ITEM_HEADER_SIZE + nameLength);
    node->UpdateSizes();
    return node;
}

// Appends one element to the node with the same name, type and element size, or starts a new node.
// A fixed-size element cannot be empty, because element size 0 marks variable-size data. Bad
// arguments give X_FAILURE; a message that would grow too large, or a lack of memory, gives -1.
XStatus XMessage::Add(const char* name, int32_t type, const void* data, int32_t size, bool fixedSize)
{
    if (!name || size < 0 || (size > 0 && !data))
        return X_FAILURE;
    const size_t nameLength = std::strlen(name);
    if (nameLength == 0 || nameLength > 255)
        return X_FAILURE;
    const int32_t elementSize = fixedSize ? size : 0;
    if (fixedSize && size == 0)
        return X_FAILURE;
    // A variable-size element also stores its length: the text "hi" with its terminator has size 3
    // and adds 7 bytes.
    const size_t added = size_t(size) + (fixedSize ? 0 : 4);
    // Keeps the flattened size within int32_t, the type of the size fields. Header and name are
    // counted even if the node already exists, so the test can only be too strict.
    if (int64_t(itemsSize) + int64_t(added) + X_ITEM_HEADER_SIZE + int64_t(nameLength) + X_MSG_LONG_HEADER_SIZE >
        0x7FFFFFFF)
        return -1;
    try
    {
        Node* node = nullptr;
        for (Node* p = head; p; p = p->next)
            if (p->Type() == type && p->ElementSize() == elementSize && p->NameIs(name, nameLength))
            {
                node = p;
                break;
            }
        const bool fresh = node == nullptr;
        if (fresh)
            node = NewNode(name, nameLength, type, elementSize, added);
        const size_t at = node->bytes.size();
        node->bytes.resize(at + added);
        uint8_t* p = node->bytes.data() + at;
        if (!fixedSize)
        {
            writeI32(p, size);
            p += 4;
        }
        if (size)
            std::memcpy(p, data, size_t(size));
        writeI32(node->bytes.data() + kCount, node->Count() + 1);
        node->UpdateSizes();
        // PushFront charges the whole new node, while an existing one is already counted and adds
        // only its growth. The allocations are done by now, so when one fails, neither the list
        // nor itemsSize has changed.
        if (fresh)
            PushFront(node);
        else
            itemsSize += static_cast<int32_t>(added);
        return X_OK;
    }
    catch (const std::bad_alloc&)
    {
        return -1;
    }
}

XStatus XMessage::AddBool(const char* name, bool value)
{
    const uint8_t b = value ? 1 : 0;
    return Add(name, X_BOOL_TYPE, &b, 1, true);
}
XStatus XMessage::AddInt8(const char* name, int8_t value) { return Add(name, X_INT8_TYPE, &value, 1, true); }
XStatus XMessage::AddInt32(const char* name, int32_t value)
{
    uint8_t b[4];
    writeI32(b, value);
    return Add(name, X_INT32_TYPE, b, 4, true);
}
XStatus XMessage::AddFloat(const char* name, float value)
{
    int32_t u;
    std::memcpy(&u, &value, 4);
    uint8_t b[4];
    writeI32(b, u);
    return Add(name, X_FLOAT_TYPE, b, 4, true);
}
XStatus XMessage::AddInt64(const char* name, int64_t value)
{
    uint8_t b[8];
    writeI32(b, int32_t(uint64_t(value)));
    writeI32(b + 4, int32_t(uint64_t(value) >> 32));
    return Add(name, X_INT64_TYPE, b, 8, true);
}
// Stores the bit pattern as an X_INT64_TYPE item, which is the type FindDouble looks for. A double
// and an int64 added under one name thus become elements of the same item.
XStatus XMessage::AddDouble(const char* name, double value)
{
    int64_t u;
    std::memcpy(&u, &value, 8);
    return AddInt64(name, u);
}
// Stores the pointer value itself in host byte order, not what it points to, so it has a meaning
// only in the process that added it.
XStatus XMessage::AddPointer(const char* name, const void* pointer)
{
    return Add(name, X_POINTER_TYPE, &pointer, int32_t(sizeof pointer), true);
}
XStatus XMessage::AddString(const char* name, const char* text)
{
    if (!text)
        text = "";
    // The terminator is stored as well, because the FindString that hands out a pointer insists on
    // it.
    const size_t n = std::strlen(text) + 1;
    if (n > 0x7FFFFFF0)
        return -1;
    return Add(name, X_STRING_TYPE, text, int32_t(n), false);
}
static void packRect(uint8_t* b, const XRect& r)
{
    writeI32(b, r.left);
    writeI32(b + 4, r.top);
    writeI32(b + 8, r.right);
    writeI32(b + 12, r.bottom);
}
XStatus XMessage::AddRect(const char* name, const XRect& rect)
{
    uint8_t b[16];
    packRect(b, rect);
    return Add(name, X_RECT_TYPE, b, 16, true);
}
XStatus XMessage::AddPoint(const char* name, const XPoint& point)
{
    uint8_t b[8];
    writeI32(b, point.x);
    writeI32(b + 4, point.y);
    return Add(name, X_POINT_TYPE, b, 8, true);
}
XStatus XMessage::AddRGB(const char* name, const XRGB& c)
{
    const uint8_t b[4] = {c.red, c.green, c.blue, c.alpha};
    return Add(name, X_RGB_TYPE, b, 4, true);
}
XStatus XMessage::AddMessage(const char* name, const XMessage& message)
{
    const int32_t size = message.FlattenedSize();
    std::vector<uint8_t> flat(static_cast<size_t>(size));
    if (XFailed(message.Flatten(flat.data(), size)))
        return X_FAILURE;
    return Add(name, X_MESSAGE_TYPE, flat.data(), size, false);
}

// Overwrites one element in place. The size must equal the stored element size, so neither the
// node's length nor itemsSize changes.
XStatus XMessage::ReplaceData(const char* name, int32_t type, int32_t index, const void* data, int32_t size)
{
    Node* node = FindNode(name, type);
    if (!node || node->ElementSize() != size || index < 0 || index >= node->Count() || !data)
        return X_FAILURE;
    std::memcpy(node->DataPtr() + size_t(index) * size_t(size), data, size_t(size));
    return X_OK;
}

XStatus XMessage::ReplaceRect(const char* name, const XRect& rect)
{
    uint8_t b[16];
    packRect(b, rect);
    if (ReplaceData(name, X_RECT_TYPE, 0, b, 16) == X_OK)
        return X_OK;
    return AddRect(name, rect);
}

XStatus XMessage::ReplaceRGB(const char* name, const XRGB& c)
{
    const uint8_t b[4] = {c.red, c.green, c.blue, c.alpha};
    if (ReplaceData(name, X_RGB_TYPE, 0, b, 4) == X_OK)
        return X_OK;
    return AddRGB(name, c);
}

XStatus XMessage::RemoveItem(const char* name, int32_t type)
{
    if (!name)
        return X_FAILURE;
    const size_t length = std::strlen(name);
    bool removed = false;
    // link is the address of the pointer that leads to the current node, so the head needs no
    // special case. After a removal it stays put and already leads to the next node, so every
    // match is removed, not just the first.
    for (Node** link = &head; *link;)
    {
        Node* n = *link;
        if ((type == X_ANY_TYPE || n->Type() == type) && n->NameIs(name, length))
        {
            *link = n->next;
            itemsSize -= n->Size();
            delete n;
            removed = true;
        }
        else
            link = &n->next;
    }
    return removed ? X_OK : X_FAILURE;
}

// Hands out a pointer into the node's own bytes, not a copy. It must not be used once the item has
// grown through Add or been removed, or the message has been emptied, assigned to or destroyed.
// Both outputs may be null.
XStatus XMessage::FindData(const char* name, int32_t type, int32_t index, const void** data, int32_t* size) const
{
    const Node* node = FindNode(name, type);
    const uint8_t* p = nullptr;
    int32_t n = 0;
    if (!node || !node->Element(index, &p, &n))
        return X_FAILURE;
    if (data)
        *data = p;
    if (size)
        *size = n;
    return X_OK;
}

bool XMessage::HasItem(const char* name, int32_t type) const { return FindNode(name, type) != nullptr; }

int32_t XMessage::CountElements(const char* name, int32_t type) const
{
    const Node* node = FindNode(name, type);
    return node ? node->Count() : 0;
}

int32_t XMessage::ItemType(const char* name) const
{
    const Node* node = FindNode(name, X_ANY_TYPE);
    return node ? node->Type() : 0;
}

XStatus XMessage::ItemAt(int32_t i, XString* name, int32_t* type, int32_t* count) const
{
    const Node* node = head;
    for (; node && i > 0; --i)
        node = node->next;
    // A negative index skips the loop and leaves node at the head, so it needs its own test.
    if (!node || i < 0)
        return X_FAILURE;
    if (name)
        name->assign(node->NamePtr(), size_t(node->NameLength()));
    if (type)
        *type = node->Type();
    if (count)
        *count = node->Count();
    return X_OK;
}

namespace {
// Element bytes of an item of a given type and exact size, or null.
const uint8_t* fixedElement(const XMessage& m, const char* name, int32_t type, int32_t index, int32_t size)
{
    const void* data = nullptr;
    int32_t n = 0;
    // Unflatten accepts an item of any type with any element size, so the type alone does not
    // prove that the bytes a caller will read are there.
    if (m.FindData(name, type, index, &data, &n) != X_OK || n != size)
        return nullptr;
    return static_cast<const uint8_t*>(data);
}
} // namespace

XStatus XMessage::FindBool(const char* name, int32_t index, bool* value) const
{
    const uint8_t* p = fixedElement(*this, name, X_BOOL_TYPE, index, 1);
    if (!p)
        return X_FAILURE;
    if (value)
        *value = *p != 0;
    return X_OK;
}
XStatus XMessage::FindInt32(const char* name, int32_t index, int32_t* value) const
{
    const uint8_t* p = fixedElement(*this, name, X_INT32_TYPE, index, 4);
    if (!p)
        return X_FAILURE;
    if (value)
        *value = readI32(p);
    return X_OK;
}
XStatus XMessage::FindFloat(const char* name, int32_t index, float* value) const
{
    const uint8_t* p = fixedElement(*this, name, X_FLOAT_TYPE, index, 4);
    if (!p)
        return X_FAILURE;
    if (value)
    {
        const int32_t u = readI32(p);
        std::memcpy(value, &u, 4);
    }
    return X_OK;
}
XStatus XMessage::FindDouble(const char* name, int32_t index, double* value) const
{
    const uint8_t* p = fixedElement(*this, name, X_INT64_TYPE, index, 8);
    if (!p)
        return X_FAILURE;
    if (value)
    {
        // Each half passes through uint32_t before it is widened; a low half of FFFFFFFF would
        // otherwise extend its sign over the high half.
        const uint64_t u = uint64_t(uint32_t(readI32(p))) | (uint64_t(uint32_t(readI32(p + 4))) << 32);
        std::memcpy(value, &u, 8);
    }
    return X_OK;
}
XStatus XMessage::FindPointer(const char* name, int32_t index, void** value) const
{
    const uint8_t* p = fixedElement(*this, name, X_POINTER_TYPE, index, int32_t(sizeof(void*)));
    if (!p)
        return X_FAILURE;
    if (value)
        std::memcpy(value, p, sizeof(void*));
    return X_OK;
}
XStatus XMessage::FindString(const char* name, int32_t index, const char** text) const
{
    const void* data = nullptr;
    int32_t n = 0;
    if (FindData(name, X_STRING_TYPE, index, &data, &n) != X_OK || n < 1 || static_cast<const char*>(data)[n - 1] != 0)
        return X_FAILURE;
    if (text)
        *text = static_cast<const char*>(data);
    return X_OK;
}
XStatus XMessage::FindMessage(const char* name, int32_t index, XMessage* message) const
{
    const void* data = nullptr;
    int32_t n = 0;
    if (FindData(name, X_MESSAGE_TYPE, index, &data, &n) != X_OK)
        return X_FAILURE;
    if (!message)
        return X_OK;
    return message->Unflatten(data, n);
}

// The finders that return a value give a default when the item is missing, so a caller who must
// tell the two apart needs the status version or HasItem.
bool XMessage::FindBool(const char* name, int32_t index) const
{
    bool v = false;
    FindBool(name, index, &v);
    return v;
}
int8_t XMessage::FindInt8(const char* name, int32_t index) const
{
    const uint8_t* p = fixedElement(*this, name, X_INT8_TYPE, index, 1);
    return p ? static_cast<int8_t>(*p) : 0;
}
int32_t XMessage::FindInt32(const char* name, int32_t index) const
{
    int32_t v = 0;
    FindInt32(name, index, &v);
    return v;
}
float XMessage::FindFloat(const char* name, int32_t index) const
{
    float v = 0.0f;
    FindFloat(name, index, &v);
    return v;
}
int64_t XMessage::FindInt64(const char* name, int32_t index) const
{
    const uint8_t* p = fixedElement(*this, name, X_INT64_TYPE, index, 8);
    if (!p)
        return 0;
    return static_cast<int64_t>(uint64_t(uint32_t(readI32(p))) | (uint64_t(uint32_t(readI32(p + 4))) << 32));
}
double XMessage::FindDouble(const char* name, int32_t index) const
{
    double v = 0.0;
    FindDouble(name, index, &v);
    return v;
}
void* XMessage::FindPointer(const char* name, int32_t index) const
{
    void* v = nullptr;
    FindPointer(name, index, &v);
    return v;
}
XString XMessage::FindString(const char* name, int32_t index) const
{
    const void* data = nullptr;
    int32_t n = 0;
    if (FindData(name, X_STRING_TYPE, index, &data, &n) != X_OK)
        return {};
    const char* s = static_cast<const char*>(data);
    // A missing terminator is accepted here, since strnlen stops after n bytes.
    return XString(s, strnlen(s, size_t(n)));
}
XRect XMessage::FindRect(const char* name, int32_t index) const
{
    const uint8_t* p = fixedElement(*this, name, X_RECT_TYPE, index, 16);
    if (!p)
        return {};
    return {readI32(p), readI32(p + 4), readI32(p + 8), readI32(p + 12)};
}
XPoint XMessage::FindPoint(const char* name, int32_t index) const
{
    const uint8_t* p = fixedElement(*this, name, X_POINT_TYPE, index, 8);
    if (!p)
        return {};
    return {readI32(p), readI32(p + 4)};
}
XRGB XMessage::FindRGB(const char* name, int32_t index) const
{
    const uint8_t* p = fixedElement(*this, name, X_RGB_TYPE, index, 4);
    if (!p)
        return {0, 0, 0, 255};
    return {p[0], p[1], p[2], p[3]};
}

int32_t XMessage::FlattenedSize() const
{
    return ((flags & X_MSG_SHORT_HEADER) ? X_MSG_SHORT_HEADER_SIZE : X_MSG_LONG_HEADER_SIZE) + itemsSize;
}

// The buffer must hold total bytes as given by FlattenedSize, and outFlags must agree with flags
// on X_MSG_SHORT_HEADER, or the items would not fit the computed size. Flags and routing are
// parameters so that a const message can go out with a different address.
void XMessage::WriteFlat(uint8_t* out, int32_t total, int32_t outFlags, int32_t outTarget, int32_t outReplyHandler,
                         int32_t outReplyPort) const
{
    flattenHeader(out, total, what, outFlags, userWord, outTarget, outReplyHandler, outReplyPort);
    uint8_t* p = out + ((outFlags & X_MSG_SHORT_HEADER) ? X_MSG_SHORT_HEADER_SIZE : X_MSG_LONG_HEADER_SIZE);
    for (const Node* n = head; n; n = n->next)
    {
        std::memcpy(p, n->bytes.data(), n->bytes.size());
        writeI32(p, 0); // the link means nothing outside this process
        p += n->bytes.size();
    }
}

XStatus XMessage::Flatten(void* buffer, int32_t size) const
{
    const int32_t total = FlattenedSize();
    if (!buffer || size < total)
        return X_FAILURE;
    WriteFlat(static_cast<uint8_t*>(buffer), total, flags, target, replyHandler, replyPort);
    return X_OK;
}

// Replaces the whole content, and leaves an empty message if the bytes are malformed. The input
// must not lie inside this message's own items, as those are freed first. Bytes beyond the stored
// total are ignored. PushFront reverses the items: B, A in the input becomes the list A, B.
XStatus XMessage::Unflatten(const void* bytes, int32_t length)
{
    FreeNodes();
    what = 0;
    target = replyHandler = replyPort = -1;
    userWord = 0;
    flags = 0;
    auto fail = [this] {
        FreeNodes();
        what = 0;
        target = replyHandler = replyPort = -1;
        userWord = 0;
        flags = 0;
        return X_FAILURE;
    };
    if (!bytes || length < X_MSG_SHORT_HEADER_SIZE)
        return fail();
    const auto* in = static_cast<const uint8_t*>(bytes);
    const int32_t total = readI32(in);
    if (total < X_MSG_SHORT_HEADER_SIZE || total > length)
        return fail();
    const int32_t headerFlags = readI32(in + 8);
    int32_t header = X_MSG_LONG_HEADER_SIZE;
    int32_t newFlags = 0;
    int32_t newTarget = -1, newReplyHandler = -1, newReplyPort = -1, newUserWord = 0;
    // In the flat layout the flags are at offset 8 and the user word at 12, ahead of the routing
    // fields. Without the X_MSG_FLAT bit the target is at 12 and the flags at 24, and the user
    // word stays 0.
    if (headerFlags & X_MSG_FLAT)
    {
        newFlags = headerFlags & ~X_MSG_FLAT;
        if (headerFlags & X_MSG_SHORT_HEADER)
            header = X_MSG_SHORT_HEADER_SIZE;
        else if (total >= X_MSG_LONG_HEADER_SIZE)
        {
            newUserWord = readI32(in + 12);
            newTarget = readI32(in + 16);
            newReplyHandler = readI32(in + 20);
            newReplyPort = readI32(in + 24);
        }
    }
    else if (total >= X_MSG_LONG_HEADER_SIZE)
    {
        // Older layout: routing fields first, flags last.
        newTarget = readI32(in + 12);
        newReplyHandler = readI32(in + 16);
        newReplyPort = readI32(in + 20);
        newFlags = readI32(in + 24) & ~(X_MSG_FLAT | X_MSG_SHORT_HEADER);
    }
    if (total < header)
        return fail();
    int32_t at = header;
    try
    {
        while (at < total)
        {
            if (total - at < X_ITEM_HEADER_SIZE)
                return fail();
            const int32_t nodeSize = readI32(in + at + kNodeSize);
            // The order of the tests matters: the item header must fit before its size is read,
            // and the size must fit the remaining bytes before nodeIsConsistent looks at the data.
            // The minimum size also ensures that the loop advances.
            if (nodeSize < X_ITEM_HEADER_SIZE || nodeSize > total - at || !nodeIsConsistent(in + at, nodeSize))
                return fail();
            auto* node = new Node;
            node->bytes.assign(in + at, in + at + nodeSize);
            node->UpdateSizes();
            writeI32(node->bytes.data(), 0);
            PushFront(node);
            at += nodeSize;
        }
    }
    catch (const std::bad_alloc&)
    {
        return fail();
    }
    // Set only after all nodes have passed, so a failed parse leaves no flags that would make the
    // destructor send an answer.
    what = static_cast<uint32_t>(readI32(in + 4));
    flags = newFlags;
    target = newTarget;
    replyHandler = newReplyHandler;
    replyPort = newReplyPort;
    userWord = newUserWord;
    return X_OK;
}

// The delivery flags and the address go only into the flattened bytes, so the message itself stays
// unchanged and can be posted again. A replyPortId of 0 or more asks for a reply, which the
// receiver's SendReply sends to that port and handler.
XStatus XMessage::Post(int32_t port, int32_t targetId, int32_t replyPortId, int32_t replyHandlerId) const
{
    const int32_t total = FlattenedSize();
    int32_t postFlags = flags | X_MSG_DELIVERED;
    if (replyPortId >= 0)
        postFlags |= X_MSG_REPLY_WANTED;
    auto write = [&](uint8_t* buffer) {
        WriteFlat(buffer, total, postFlags, targetId, replyHandlerId, replyPortId);
        return qx::WritePortMessage(port, static_cast<int32_t>(what), buffer, total) == X_OK ? X_OK : X_FAILURE;
    };
    if (total <= X_MSG_STACK_FLATTEN_SIZE)
    {
        uint8_t buffer[X_MSG_STACK_FLATTEN_SIZE];
        return write(buffer);
    }
    heapFlattens.fetch_add(1, std::memory_order_relaxed);
    // The nothrow form turns a lack of memory into a failure status instead of an exception.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t(total)]);
    if (!buffer)
        return X_FAILURE;
    return write(buffer.get());
}

// With a replySlot the answer is copied straight into that message. Otherwise it goes to
// replyPort, and only once, for a delivered message that wants a reply; in other cases the result
// is -1. A null reply stands for X_NO_REPLY.
XStatus XMessage::SendReply(const XMessage* reply, XHandler* from)
{
    if (replySlot)
    {
        if (reply)
            *replySlot = *reply;
        else
        {
            replySlot->MakeEmpty();
            replySlot->what = X_NO_REPLY;
        }
        replySlot->flags |= X_MSG_IS_REPLY;
        flags |= X_MSG_REPLY_SENT;
        return X_OK;
    }
    if ((flags & (X_MSG_DELIVERED | X_MSG_REPLY_WANTED)) != (X_MSG_DELIVERED | X_MSG_REPLY_WANTED) ||
        (flags & X_MSG_REPLY_SENT) || replyPort < 0)
        return -1;
    // Set before the write, so the destructor does not try again if the port refuses the answer.
    flags |= X_MSG_REPLY_SENT;
    XMessage answer = reply ? *reply : XMessage(X_NO_REPLY);
    answer.flags |= X_MSG_IS_REPLY;
    int32_t fromPort = -1, fromId = -1;
    if (from && from->IsAlive())
    {
        fromId = from->Id();
        if (XLooper* l = from->Looper())
            fromPort = l->Port();
    }
    // The reply carries its sender's address without asking for an answer of its own.
    answer.flags &= ~X_MSG_REPLY_WANTED;
    const int32_t total = answer.FlattenedSize();
    std::vector<uint8_t> flat(static_cast<size_t>(total));
    // The target is the handler that asked, and the reply fields name the answering handler and
    // its port, or -1 where there is none. X_MSG_DELIVERED is set only in the bytes, not in answer
    // itself.
    answer.WriteFlat(flat.data(), total, answer.flags | X_MSG_DELIVERED, replyHandler, fromId, fromPort);
    return qx::WritePortMessage(replyPort, static_cast<int32_t>(answer.what), flat.data(), total) == X_OK ? X_OK
                                                                                                          : X_FAILURE;
}

uint64_t qx::PostHeapFlattenCount() { return heapFlattens.load(std::memory_order_relaxed); }

namespace {
// A flattened message dropped with its port (unread) is rebuilt only to be destroyed: that sends
// X_NO_REPLY to a sender still waiting for its answer.
void releaseDiscardedSender(const uint8_t* bytes, size_t length)
{
    if (length > 0x7FFFFFFF)
        return;
    XMessage dropped;
    // Restores the delivery flags, which make the destructor of dropped call SendReply. If the
    // bytes are malformed the flags stay 0 and nothing is sent.
    dropped.Unflatten(bytes, static_cast<int32_t>(length));
}

// The constructor of the static object below installs the hook during static initialization, so no
// setup call is needed.
struct InstallDiscardHook
{
    InstallDiscardHook() { qx::SetPortDiscardHook(&releaseDiscardedSender); }
} installDiscardHook;
} // namespace
