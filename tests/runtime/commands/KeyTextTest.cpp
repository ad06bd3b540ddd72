/*
 * Checks how shortcut texts are parsed, formatted and matched against keys. Each table row goes
 * from a text to a key code with modifiers, then to the normal form and its capitalised form; the
 * normal form is parsed once more, so formatting has to produce text that the parser accepts. The
 * other tests cover refused texts and the folding of raw event bits into modifiers.
 */
#include "runtime/commands/XKeyText.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase
{
    const char* text;
    int32_t key;
    uint32_t modifiers;
    // The normal form, whatever spelling the text used: "control shft escape" becomes "ctrl +
    // shift + escape".
    const char* formatted;
    const char* shown;
};

class KeyTextParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(KeyTextParse, ParsesFormatsAndReadsBack)
{
    const ParseCase& c = GetParam();
    XKeyDescriptor key;
    ASSERT_TRUE(XParseKeyText(c.text, key)) << c.text;
    EXPECT_EQ(key.keyCode, c.key) << c.text;
    EXPECT_EQ(key.modifiers, c.modifiers) << c.text;
    const XString formatted = XFormatKeyText(key);
    EXPECT_EQ(formatted, c.formatted);
    EXPECT_EQ(XCapitaliseShortcut(formatted), c.shown);

    // The way back is judged by Matches, not by equal text: "#7f" is formatted as the bare
    // character 0x7f, which must be read as the same key.
    XKeyDescriptor again;
    ASSERT_TRUE(XParseKeyText(formatted, again)) << formatted;
    EXPECT_TRUE(again.Matches(key)) << formatted;
}

// Function keys have consecutive codes, so F10 is F1 + 9. In "Ctrl++" the last plus is the
// character key '+', while the word Plus names a different key code. A leading # gives the code in
// hexadecimal.
INSTANTIATE_TEST_SUITE_P(
    Texts, KeyTextParse,
    ::testing::Values(ParseCase{"Ctrl+Shift+S", 's', X_KEY_CONTROL | X_KEY_SHIFT, "ctrl + shift + s",
                                "Ctrl + Shift + S"},
                      ParseCase{"Ctrl+Q", 'q', X_KEY_CONTROL, "ctrl + q", "Ctrl + Q"},
                      ParseCase{"F10", XKeyCode::F1 + 9, 0, "F10", "F10"}, ParseCase{"F1", XKeyCode::F1, 0, "F1", "F1"},
                      ParseCase{"shift+F12", XKeyCode::F1 + 11, X_KEY_SHIFT, "shift + F12", "Shift + F12"},
                      ParseCase{"Alt+Page Up", XKeyCode::PageUp, X_KEY_ALT, "alt + page up", "Alt + Page Up"},
                      ParseCase{"control shft escape", XKeyCode::Escape, X_KEY_CONTROL | X_KEY_SHIFT,
                                "ctrl + shift + escape", "Ctrl + Shift + Escape"},
                      ParseCase{"option+spacebar", XKeyCode::Space, X_KEY_ALT, "alt + spacebar", "Alt + Spacebar"},
                      ParseCase{"numeric+5", '5', X_KEY_NUMPAD, "num + 5", "Num + 5"},
                      ParseCase{"ctl+Plus", XKeyCode::Plus, X_KEY_CONTROL, "ctrl + Plus", "Ctrl + Plus"},
                      ParseCase{"Minus", XKeyCode::Minus, 0, "Minus", "Minus"},
                      ParseCase{"Ctrl++", '+', X_KEY_CONTROL, "ctrl + +", "Ctrl + +"},
                      ParseCase{"tab", XKeyCode::Tab, 0, "tab", "Tab"},
                      ParseCase{"Return", XKeyCode::Return, 0, "return", "Return"},
                      ParseCase{"backspace", XKeyCode::Backspace, 0, "backspace", "Backspace"},
                      ParseCase{"Fast Forward", XKeyCode::FastForward, 0, "fast forward", "Fast Forward"},
                      ParseCase{"ctrl+delete", XKeyCode::Delete, X_KEY_CONTROL, "ctrl + delete", "Ctrl + Delete"},
                      ParseCase{"#7f", 0x7f, 0, "\x7f", "\x7f"}, ParseCase{"#1234", 0x1234, 0, "#1234", "#1234"}));

// The key starts as 42 with Alt and must end that way, even when a valid Ctrl was read before the
// bad part. Modifiers without a key, two keys, and function numbers such as F0 and F13 are
// refused.
TEST(KeyText, UnreadableTextsAreRefusedAndLeaveTheKeyAlone)
{
    for (const char* text :
         {"", "   ", "Ctrl+Banana", "Ctrl+Shift", "Ctrl+A+B", "F13", "F0", "#zz", "hyper+s", "Ctrl++x"})
    {
        XKeyDescriptor key{42, X_KEY_ALT};
        EXPECT_FALSE(XParseKeyText(text, key)) << '"' << text << '"';
        EXPECT_EQ(key.keyCode, 42) << text;
        EXPECT_EQ(key.modifiers, uint32_t(X_KEY_ALT)) << text;
    }
}

TEST(KeyText, EventFlagsFoldIntoModifiersAndLettersIgnoreCase)
{
    // Left control alone (one bit of the pair) counts as control; the release bit is dropped.
    EXPECT_EQ(XNormaliseKeyModifiers(0x04 | 0x01 | X_KEY_RELEASE), uint32_t(X_KEY_CONTROL | X_KEY_SHIFT));
    EXPECT_EQ(XNormaliseKeyModifiers(0x20 | 0x100), uint32_t(X_KEY_ALT | X_KEY_NUMPAD));

    const XKeyDescriptor lower{'s', X_KEY_CONTROL};
    EXPECT_TRUE(lower.Matches({'S', X_KEY_CONTROL}));
    // Modifiers must be equal, not merely included: Ctrl+Shift+S does not match Ctrl+S.
    EXPECT_FALSE(lower.Matches({'s', X_KEY_CONTROL | X_KEY_SHIFT}));
    EXPECT_FALSE(lower.Matches({'d', X_KEY_CONTROL}));
    // Only letters fold: '[' (0x5B) and '{' (0x7B) differ by the same bit as 'S' and 's'.
    EXPECT_FALSE((XKeyDescriptor{'[', 0}).Matches({'{', 0}));
}

} // namespace
