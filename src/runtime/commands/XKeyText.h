#pragma once
// Shortcut texts ("Ctrl+Shift+S", "F10", "#1b") and the key descriptors they stand for.
// Key codes are the GUI library's codes on this platform, so a key event's code can be
// compared without translation.

#include "runtime/XTypes.h"

#include <cstdint>

/** Modifier bits of a key descriptor and of incoming key events (each modifier owns two bits:
    left and right key). */
enum XKeyModifier : uint32_t
{
    X_KEY_SHIFT = 0x03,
    X_KEY_CONTROL = 0x0C,
    X_KEY_ALT = 0x30,
    X_KEY_RELEASE = 0x80, // only in the flags of an incoming event
    X_KEY_NUMPAD = 0x100,
};

/** Key codes of the named keys. */
namespace XKeyCode {
constexpr int32_t kExtended = 0x10000000;
constexpr int32_t Backspace = 8;
constexpr int32_t Tab = 9;
constexpr int32_t Return = 13;
constexpr int32_t Escape = 27;
constexpr int32_t Space = 32;
constexpr int32_t Home = 0x50 | kExtended;
constexpr int32_t Left = 0x51 | kExtended;
constexpr int32_t Up = 0x52 | kExtended;
constexpr int32_t Right = 0x53 | kExtended;
constexpr int32_t Down = 0x54 | kExtended;
constexpr int32_t PageUp = 0x55 | kExtended;
constexpr int32_t PageDown = 0x56 | kExtended;
constexpr int32_t End = 0x57 | kExtended;
constexpr int32_t Insert = 0x63 | kExtended;
constexpr int32_t Delete = 0xff | kExtended;
constexpr int32_t Plus = 0xab | kExtended;  // numeric keypad +
constexpr int32_t Minus = 0xad | kExtended; // numeric keypad -
constexpr int32_t F1 = 0xbe | kExtended;    // F1 ... F12 are consecutive
constexpr int32_t Play = int32_t(0xffeeff00u) | kExtended;
constexpr int32_t Stop = int32_t(0xffeeff01u) | kExtended;
constexpr int32_t FastForward = int32_t(0xffeeff02u) | kExtended;
constexpr int32_t Rewind = int32_t(0xffeeff03u) | kExtended;
} // namespace XKeyCode

/** A key with its modifiers. Modifiers are kept as whole masks (X_KEY_CONTROL, not one bit). */
struct XKeyDescriptor
{
    int32_t keyCode = 0;
    uint32_t modifiers = 0;

    /** Same key (letters compared without case) and same modifiers. */
    bool Matches(const XKeyDescriptor& other) const;
};

/** Folds event flags (either bit of a modifier) into descriptor modifiers; drops the release bit. */
uint32_t XNormaliseKeyModifiers(uint32_t flags);

/** Parses a shortcut text. Words are separated by "+" or blanks and compared without case:
    modifiers "ctrl"/"control"/"ctl", "shift"/"shft", "alt"/"option", "num"/"numeric"; exactly one
    key: a key name, "f1" ... "f12", "#" with hexadecimal digits, or one character. False, with
    key left untouched, for an empty text, an unknown word, no key or more than one key. */
bool XParseKeyText(const XString& text, XKeyDescriptor& key);

/** The formatted text: "ctrl + ", "shift + ", "alt + ", "num + " in that order, then the key. */
XString XFormatKeyText(const XKeyDescriptor& key);

/** The first letter of the text and of every word after a blank or "+" in capitals. */
XString XCapitaliseShortcut(const XString& text);
