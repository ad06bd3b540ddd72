/*
 * Checks typed message items and the flat byte form in which messages travel. Expected bytes are
 * built by hand from little-endian integers and item nodes, then compared with what Flatten writes
 * or fed to Unflatten. A flat message is a header of 28 bytes, or 12 in the short form, followed
 * by one node per item, newest first. The damage tests patch single fields at offsets that follow
 * from this layout.
 */
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"
#include "runtime/XParamMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
std::vector<uint8_t> flat(const XMessage& m)
{
    std::vector<uint8_t> bytes(size_t(m.FlattenedSize()));
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(X_OK, m.Flatten(bytes.data(), int32_t(bytes.size())));
    return bytes;
}

void putI32(std::vector<uint8_t>& b, int32_t v)
{
    // Lowest byte first, so 93 becomes 5D 00 00 00. The shift works on the unsigned value, which
    // keeps negative numbers well defined.
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// One node as it appears in the flat form: link 0, allocated = node size.
void putNode(std::vector<uint8_t>& b, const char* name, int32_t type, int32_t elementSize, int32_t count,
             const std::vector<uint8_t>& data)
{
    // 25 is six integers of 4 bytes plus the byte for the name's length. The name has no
    // terminator: "one" with 4 bytes of data gives 25 + 3 + 4 = 32.
    const int32_t size = 25 + int32_t(std::strlen(name)) + int32_t(data.size());
    putI32(b, 0);
    putI32(b, size);
    putI32(b, size);
    putI32(b, elementSize);
    putI32(b, count);
    putI32(b, type);
    b.push_back(uint8_t(std::strlen(name)));
    b.insert(b.end(), name, name + std::strlen(name));
    b.insert(b.end(), data.begin(), data.end());
}
} // namespace

TEST(Message, TypedItemsRoundTripAndMissingOnesGiveDefaults)
{
    XMessage m(XFourCC("test"));
    int anchor = 0;
    ASSERT_EQ(X_OK, m.AddBool("b", true));
    m.AddInt32("i", -7);
    m.AddFloat("f", 1.5f);
    m.AddDouble("d", 2.25);
    m.AddInt64("l", -1234567890123ll);
    m.AddPointer("p", &anchor);
    m.AddString("s", "hello");
    m.AddRect("r", {1, 2, 3, 4});
    m.AddPoint("pt", {5, -6});
    m.AddRGB("c", {10, 20, 30, 40});

    EXPECT_TRUE(m.FindBool("B")); // names compare without case
    EXPECT_EQ(-7, m.FindInt32("i"));
    EXPECT_FLOAT_EQ(1.5f, m.FindFloat("f"));
    EXPECT_DOUBLE_EQ(2.25, m.FindDouble("d"));
    EXPECT_EQ(-1234567890123ll, m.FindInt64("l"));
    EXPECT_EQ(&anchor, m.FindPointer("p"));
    EXPECT_EQ("hello", m.FindString("S"));
    EXPECT_EQ((XRect{1, 2, 3, 4}), m.FindRect("r"));
    EXPECT_EQ((XPoint{5, -6}), m.FindPoint("pt"));
    EXPECT_EQ((XRGB{10, 20, 30, 40}), m.FindRGB("c"));

    EXPECT_FALSE(m.FindBool("none"));
    EXPECT_EQ(0, m.FindInt32("none"));
    EXPECT_EQ(0, m.FindInt32("f")); // wrong type
    EXPECT_EQ(0.0, m.FindDouble("none"));
    EXPECT_EQ(nullptr, m.FindPointer("none"));
    EXPECT_EQ("", m.FindString("none"));
    // A missing colour is not all zero: its last component defaults to 255.
    EXPECT_EQ((XRGB{0, 0, 0, 255}), m.FindRGB("none"));
    void* p = &anchor;
    // This form reports failure through its result, which tells a missing item from a stored null
    // pointer.
    EXPECT_EQ(X_FAILURE, m.FindPointer("none", 0, &p));
    const char* text = nullptr;
    // The item exists but has only element 0, so index 1 fails.
    EXPECT_EQ(X_FAILURE, m.FindString("s", 1, &text));
}

TEST(Message, SameNameAndTypeAppendsAnElement)
{
    XMessage m;
    m.AddInt32("v", 1);
    m.AddInt32("v", 2);
    m.AddString("t", "a");
    m.AddString("t", "bcd");
    m.AddFloat("v", 3.0f); // another type makes another item
    // The items are "v" as integer, "t", and "v" as float; appended elements do not count as
    // items.
    EXPECT_EQ(3, m.CountItems());
    EXPECT_EQ(2, m.CountElements("v", X_INT32_TYPE));
    EXPECT_EQ(2, m.FindInt32("v", 1));
    EXPECT_EQ("bcd", m.FindString("t", 1));
    EXPECT_FLOAT_EQ(3.0f, m.FindFloat("v"));
    EXPECT_EQ(0, m.FindInt32("v", 2));
}

TEST(Message, ReplaceOverwritesElementZeroOrAdds)
{
    XMessage m;
    // Nothing to replace yet, so this adds the item; the next call overwrites it and the element
    // count stays 1.
    m.ReplaceRect("r", {1, 1, 2, 2});
    m.ReplaceRect("r", {3, 3, 4, 4});
    EXPECT_EQ(1, m.CountElements("r"));
    EXPECT_EQ((XRect{3, 3, 4, 4}), m.FindRect("r"));
    m.ReplaceRGB("c", {1, 2, 3, 4});
    m.ReplaceRGB("c", {5, 6, 7, 8});
    EXPECT_EQ((XRGB{5, 6, 7, 8}), m.FindRGB("c"));
}

TEST(Message, BadNamesAreRefused)
{
    XMessage m;
    EXPECT_EQ(X_FAILURE, m.AddInt32("", 1));
    EXPECT_EQ(X_FAILURE, m.AddInt32(nullptr, 1));
    // The flat form stores the name's length in one byte, so 255 characters is the most that fits.
    EXPECT_EQ(X_FAILURE, m.AddInt32(std::string(256, 'n').c_str(), 1));
    EXPECT_EQ(X_OK, m.AddInt32(std::string(255, 'n').c_str(), 1));
}

TEST(Message, LongHeaderFlatFormIsByteExact)
{
    XMessage m(XFourCC("abcd"), 77);
    m.target = 5;
    m.replyHandler = 6;
    m.replyPort = 7;
    m.AddInt32("one", 1);
    m.AddString("s", "hi");

    std::vector<uint8_t> want;
    // Strings have element size 0 and carry their length in the data instead: 3 for "hi" with its
    // terminator.
    std::vector<uint8_t> nodes;
    // Newest item first.
    putNode(nodes, "s", X_STRING_TYPE, 0, 1, {3, 0, 0, 0, 'h', 'i', 0});
    putNode(nodes, "one", X_INT32_TYPE, 4, 1, {1, 0, 0, 0});
    // The total counts the header too: 28 + 33 for "s" + 32 for "one" = 93.
    putI32(want, 28 + int32_t(nodes.size()));
    putI32(want, int32_t(XFourCC("abcd")));
    putI32(want, X_MSG_FLAT);
    putI32(want, 77);
    putI32(want, 5);
    putI32(want, 6);
    putI32(want, 7);
    want.insert(want.end(), nodes.begin(), nodes.end());

    EXPECT_EQ(int32_t(nodes.size()), m.ItemsSize());
    EXPECT_EQ(want, flat(m));
}

TEST(Message, ShortHeaderHasTwelveBytes)
{
    XMessage m(0x01020304);
    m.SetShortHeader(true);
    m.AddBool("b", true);
    const auto bytes = flat(m);
    std::vector<uint8_t> want;
    // The node takes 25 + 1 for the name + 1 for the data = 27 bytes, so the whole message has 39.
    // The short header leaves out the target and reply fields.
    putI32(want, 12 + 27);
    putI32(want, 0x01020304);
    putI32(want, X_MSG_FLAT | X_MSG_SHORT_HEADER);
    putNode(want, "b", X_BOOL_TYPE, 1, 1, {1});
    EXPECT_EQ(want, bytes);

    XMessage back;
    ASSERT_EQ(X_OK, back.Unflatten(bytes.data(), int32_t(bytes.size())));
    EXPECT_EQ(0x01020304u, back.what);
    EXPECT_TRUE(back.FindBool("b"));
    // The short form is remembered after reading; a long header would give 28 + 27 = 55.
    EXPECT_EQ(12 + 27, back.FlattenedSize());
}

TEST(Message, EachTransferReversesItemOrderButLookupsStillWork)
{
    XMessage m(1);
    m.AddInt32("a", 1);
    m.AddInt32("b", 2);
    m.AddInt32("c", 3);
    auto names = [](const XMessage& msg) {
        std::string s;
        for (int32_t i = 0; i < msg.CountItems(); ++i)
        {
            XString n;
            msg.ItemAt(i, &n, nullptr, nullptr);
            s += n;
        }
        return s;
    };
    // New items go to the front. Unflatten meets them in that order and adds each to the front
    // again, which turns the list round.
    EXPECT_EQ("cba", names(m));
    const auto once = flat(m);
    XMessage first;
    ASSERT_EQ(X_OK, first.Unflatten(once.data(), int32_t(once.size())));
    EXPECT_EQ("abc", names(first));
    const auto twice = flat(first);
    XMessage second;
    ASSERT_EQ(X_OK, second.Unflatten(twice.data(), int32_t(twice.size())));
    EXPECT_EQ("cba", names(second));
    EXPECT_EQ(2, second.FindInt32("b"));
    // Two transfers restore the first order, so the bytes are equal again.
    EXPECT_EQ(once, flat(second));
}

TEST(Message, OlderLayoutWithoutFlatMarkerIsRead)
{
    std::vector<uint8_t> b;
    std::vector<uint8_t> node;
    putNode(node, "x", X_INT32_TYPE, 4, 1, {9, 0, 0, 0});
    // Same size of header, but the flags sit in its last integer and the third one is 0. The
    // missing X_MSG_FLAT there is what tells this layout apart.
    putI32(b, 28 + int32_t(node.size()));
    putI32(b, 42);
    putI32(b, 0);  // unused in that layout
    putI32(b, 11); // target
    putI32(b, 12); // reply handler
    putI32(b, 13); // reply port
    putI32(b, X_MSG_REPLY_WANTED);
    b.insert(b.end(), node.begin(), node.end());
    XMessage m;
    ASSERT_EQ(X_OK, m.Unflatten(b.data(), int32_t(b.size())));
    EXPECT_EQ(42u, m.what);
    EXPECT_EQ(11, m.target);
    EXPECT_EQ(12, m.replyHandler);
    EXPECT_EQ(13, m.replyPort);
    EXPECT_TRUE(m.WantsReply());
    EXPECT_EQ(9, m.FindInt32("x"));
}

TEST(Message, DamagedFlatFormsFailAndLeaveAnEmptyMessage)
{
    // Flattens to 93 bytes: the header, 35 for "s" at offset 28, then 30 for "a". The patches
    // below hit the node of "s".
    XMessage good(7);
    good.AddInt32("a", 1);
    good.AddString("s", "text");
    const auto base = flat(good);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The header still claims 93 bytes while only 90 are given.
    cases.push_back({"truncated", std::vector<uint8_t>(base.begin(), base.end() - 3)});
    cases.push_back({"only part of the header", std::vector<uint8_t>(base.begin(), base.begin() + 8)});
    {
        auto b = base;
        b[0] = 0xFF;
        b[1] = 0xFF;
        b[2] = 0xFF;
        b[3] = 0x7F; // total far beyond the bytes given
        cases.push_back({"oversized total", b});
    }
    {
        auto b = base;
        // As a signed number this is -16, which a check for too large a total alone would let
        // through.
        b[0] = 0xF0;
        b[1] = 0xFF;
        b[2] = 0xFF;
        b[3] = 0xFF; // negative total
        cases.push_back({"negative total", b});
    }
    {
        auto b = base;
        // The node's size is its third integer, hence offset 8. A reader stepping by 0 would never
        // move on.
        std::memset(&b[28 + 8], 0, 4);
        cases.push_back({"node size 0", b});
    }
    {
        auto b = base;
        // Both low bytes set make the size 65535, far past the end.
        b[28 + 8] = 0xFF;
        b[28 + 9] = 0xFF;
        cases.push_back({"node larger than the message", b});
    }
    {
        auto b = base;
        b[28 + 16] = 50; // element count that does not match the data
        cases.push_back({"count disagrees with data", b});
    }
    {
        auto b = base;
        b.push_back(0);
        // The size becomes 94, which still fits the lowest byte. The total now matches the buffer,
        // so the spare byte can only be noticed after the last node.
        b[0] = uint8_t(b.size()); // total one byte past the last node
        cases.push_back({"total does not match nodes", b});
    }
    {
        std::vector<uint8_t> b(64);
        // A fixed start value and wrapping unsigned arithmetic give the same bytes on every run.
        uint32_t x = 12345;
        for (auto& v : b)
            v = uint8_t(x = x * 1103515245u + 12345u);
        // The total is made right, so the check of the length passes and the rest has to be
        // rejected on its own.
        b[0] = 64;
        b[1] = b[2] = b[3] = 0;
        cases.push_back({"garbage", b});
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        XMessage m(99);
        // Old contents, so that a failed read must clear the message and not merely leave it
        // alone.
        m.AddInt32("old", 1);
        EXPECT_EQ(X_FAILURE, m.Unflatten(c.bytes.data(), int32_t(c.bytes.size())));
        EXPECT_TRUE(m.IsEmpty());
        EXPECT_EQ(0u, m.what);
        EXPECT_EQ(0, m.ItemsSize());
        EXPECT_EQ(-1, m.target);
    }
    XMessage m;
    EXPECT_EQ(X_FAILURE, m.Unflatten(nullptr, 100));
}

TEST(Message, NestedMessageAndCopy)
{
    XMessage inner(5);
    inner.AddString("name", "inside");
    XMessage outer(6);
    outer.AddMessage("msg", inner);
    XMessage copy(outer);
    XMessage back;
    // Read from the copy, so the nested message must have come through both the packing and the
    // copying.
    ASSERT_EQ(X_OK, copy.FindMessage("msg", 0, &back));
    EXPECT_EQ(5u, back.what);
    EXPECT_EQ("inside", back.FindString("name"));
    EXPECT_EQ(X_FAILURE, copy.FindMessage("nothing", 0, &back));
}

TEST(Message, ParamMessageCarriesPointerCodeAndKey)
{
    // The address is carried as a value and never followed.
    auto* param = reinterpret_cast<XParam*>(0x1234);
    XParamMessage m(param, 1000001, XFourCC("lnk "));
    EXPECT_EQ(X_PARAM_CHANGED, m.what);
    const auto bytes = flat(m);
    XMessage back;
    ASSERT_EQ(X_OK, back.Unflatten(bytes.data(), int32_t(bytes.size())));
    XParam* p = nullptr;
    int32_t code = 0, key = 0;
    ASSERT_TRUE(XParamMessage::Unpack(back, &p, &code, &key));
    EXPECT_EQ(param, p);
    EXPECT_EQ(1000001, code);
    EXPECT_EQ(int32_t(XFourCC("lnk ")), key);
    // The right code alone is not enough: without its items the message is refused.
    EXPECT_FALSE(XParamMessage::Unpack(XMessage(X_PARAM_CHANGED), &p, &code, &key));
}

TEST(MessageCodes, TableValues)
{
    // Pins the numbers themselves, so that a renumbered constant fails here.
    EXPECT_EQ(10000005u, X_QUIT_APPLICATION);
    EXPECT_EQ(10000034u, X_LOOPER_QUIT);
    EXPECT_EQ(20000017u, X_NO_REPLY);
    EXPECT_EQ(0x72656D54u, X_TIMER_CANCEL);
    EXPECT_EQ(0x706D7367u, X_PARAM_CHANGED);
    EXPECT_STREQ("X_NO_REPLY", XMessageCodeName(X_NO_REPLY));
}
