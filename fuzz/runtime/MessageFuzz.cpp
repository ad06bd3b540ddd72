// Feeds arbitrary bytes to the message unflattening that every port transfer goes through.

#include "MessageFuzz.h"

#include "FuzzCheck.h"
#include "runtime/XMessage.h"

#include <algorithm>
#include <cstring>
#include <vector>

using qx::fuzz::Require;

namespace {
// Bounds the recursion between ReadAll and ReadElement: the outer message is depth 0 and the
// deepest one walked is depth 16, whose own nested messages are not opened.
constexpr int kMaxDepth = 16;
// Elements read per item: variable-size elements are found by walking, so reading them all
// would only make long items slow.
constexpr int32_t kMaxElements = 64;

void ReadAll(const XMessage& m, int depth);

// The size is checked before it becomes a size_t, where a negative value would ask for a huge
// buffer. The second Flatten offers one byte too few and has to be refused.
std::vector<uint8_t> Flat(const XMessage& m)
{
    const int32_t size = m.FlattenedSize();
    Require(size >= X_MSG_SHORT_HEADER_SIZE, "a flat form holds at least the short header");
    std::vector<uint8_t> bytes(size_t(size), 0xEE);
    Require(m.Flatten(bytes.data(), size) == X_OK, "a message flattens into its own size");
    Require(m.Flatten(bytes.data(), size - 1) != X_OK, "flattening into too small a buffer fails");
    return bytes;
}

bool IsEmptied(const XMessage& m)
{
    return m.IsEmpty() && m.ItemsSize() == 0 && m.what == 0 && m.target == -1 && m.replyHandler == -1 &&
           m.replyPort == -1 && m.userWord == 0 && m.flags == 0;
}

// A failed lookup just returns, which lets ReadAll pass indexes outside the item. The typed
// finders run whatever the element's type is, so mismatched types are exercised too.
void ReadElement(const XMessage& m, const char* name, int32_t type, int32_t i, int depth)
{
    const void* data = nullptr;
    int32_t size = -1;
    if (m.FindData(name, type, i, &data, &size) != X_OK)
        return;
    Require(size >= 0 && (size == 0 || data != nullptr), "an element has a size and bytes");
    // Touch every byte, so a read past the item shows.
    volatile uint8_t sum = 0;
    for (int32_t k = 0; k < size; ++k)
        sum = uint8_t(sum + static_cast<const uint8_t*>(data)[k]);

    const char* text = nullptr;
    // The size was measured for an element of the given type, so the comparison holds only when
    // that type is a string. The terminator has to fit as well: "abc" needs at least 4 bytes.
    if (m.FindString(name, i, &text) == X_OK && type == X_STRING_TYPE)
        Require(std::strlen(text) < size_t(size), "a found text ends inside its element");
    (void)m.FindString(name, i);
    (void)m.FindBool(name, i);
    (void)m.FindInt8(name, i);
    (void)m.FindInt32(name, i);
    (void)m.FindFloat(name, i);
    (void)m.FindInt64(name, i);
    (void)m.FindDouble(name, i);
    (void)m.FindPointer(name, i); // never followed: pointers mean nothing across processes
    (void)m.FindRect(name, i);
    (void)m.FindPoint(name, i);
    (void)m.FindRGB(name, i);

    if (type == X_MESSAGE_TYPE && depth < kMaxDepth)
    {
        XMessage nested;
        if (m.FindMessage(name, i, &nested) == X_OK)
            ReadAll(nested, depth + 1);
        else
            Require(IsEmptied(nested), "a damaged nested message is left empty");
    }
}

void ReadAll(const XMessage& m, int depth)
{
    // Counts the items ItemAt delivers until it first fails, to compare with CountItems at the
    // end.
    int32_t items = 0;
    for (int32_t i = 0;; ++i)
    {
        XString name;
        int32_t type = 0, count = 0;
        if (m.ItemAt(i, &name, &type, &count) != X_OK)
            break;
        ++items;
        Require(count >= 0, "an item's element count is not negative");
        const char* n = name.c_str();
        (void)m.HasItem(n);
        (void)m.CountElements(n, type);
        (void)m.ItemType(n);
        // With 100 elements this reads 0 to 63, then 99, then the invalid 100 and -1. With 64 the
        // last is 63, already read by the loop, so it is not read again.
        const int32_t last = count - 1;
        for (int32_t e = 0; e < std::min(count, kMaxElements); ++e)
            ReadElement(m, n, type, e, depth);
        if (last >= kMaxElements)
            ReadElement(m, n, type, last, depth);
        ReadElement(m, n, type, count, depth); // one past the end: must fail cleanly
        ReadElement(m, n, type, -1, depth);
    }
    Require(items == m.CountItems(), "ItemAt walks every item");
}

// Two transfers reverse the item order twice: the flat form must come back byte for byte.
void RoundTrip(const XMessage& m)
{
    const std::vector<uint8_t> first = Flat(m);
    XMessage once;
    Require(once.Unflatten(first.data(), int32_t(first.size())) == X_OK, "a flattened message unflattens");
    const std::vector<uint8_t> second = Flat(once);
    // Only the sizes are compared after one transfer, because items A, B then stand as B, A and
    // the bytes may differ.
    Require(second.size() == first.size(), "a transfer keeps the flat size");
    XMessage twice;
    Require(twice.Unflatten(second.data(), int32_t(second.size())) == X_OK, "a flattened message unflattens");
    Require(Flat(twice) == first, "two transfers give back the same flat form");
}
} // namespace

// The message starts with a code and an item of its own, so a failed unflatten has something to
// clear. A good one is read and sent round first as received, then again after the additions and
// after the removal.
int FuzzMessage(const uint8_t* data, size_t size)
{
    // Clamped because a larger size would not fit the int32_t length.
    const int32_t length = int32_t(std::min<size_t>(size, 0x7FFFFFFF));
    XMessage m(1234, 5);
    m.AddInt32("stale", 7);
    if (m.Unflatten(data, length) != X_OK)
    {
        Require(IsEmptied(m), "a damaged flat form leaves the message empty");
        return 0;
    }
    int32_t declared = 0;
    // The first four bytes of the flat form hold its total size; memcpy reads them whatever the
    // alignment of data.
    std::memcpy(&declared, data, 4); // little-endian machines only, like the flat form's users
    Require(m.FlattenedSize() == declared, "an unflattened message flattens to the declared size");
    ReadAll(m, 0);
    RoundTrip(m);

    XMessage copy(m);
    Require(copy.ItemsSize() == m.ItemsSize() && copy.CountItems() == m.CountItems(), "a copy keeps every item");

    // Appending to items that came off the wire, then removing one.
    XString name;
    int32_t type = 0, count = 0;
    // The calls below take the name as a C string, so a name with a zero byte inside would be cut
    // short and stand for a different item.
    if (m.ItemAt(0, &name, &type, &count) == X_OK && !name.empty() && name.find('\0') == XString::npos)
    {
        const void* element = nullptr;
        int32_t elementSize = 0;
        if (m.FindData(name.c_str(), type, 0, &element, &elementSize) == X_OK)
        {
            // Copied out first, because the element pointer came from m and the Add calls change
            // m.
            const std::vector<uint8_t> bytes(static_cast<const uint8_t*>(element),
                                             static_cast<const uint8_t*>(element) + elementSize);
            const int32_t before = m.ItemsSize();
            if (m.Add(name.c_str(), type, bytes.data(), elementSize, true) == X_OK)
                Require(m.ItemsSize() > before, "adding an element grows the message");
            (void)m.Add(name.c_str(), type, bytes.data(), elementSize, false);
            m.AddString(name.c_str(), "fuzz");
            ReadAll(m, 0);
            RoundTrip(m);
        }
        // Runs even when the element could not be read; one removal has to clear the name,
        // including what was just added under it.
        Require(m.RemoveItem(name.c_str()) == X_OK, "an item found by ItemAt can be removed");
        Require(!m.HasItem(name.c_str()), "a removed item is gone");
        RoundTrip(m);
    }
    return 0;
}

#ifdef QX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzMessage(data, size); }
#endif
