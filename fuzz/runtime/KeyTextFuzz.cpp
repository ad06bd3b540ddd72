// Feeds arbitrary text to the shortcut parser that command registration and key files use.

#include "KeyTextFuzz.h"

#include "FuzzCheck.h"
#include "runtime/commands/XKeyText.h"

#include <strings.h>

using qx::fuzz::Require;

int FuzzKeyText(const uint8_t* data, size_t size)
{
    const XString text(reinterpret_cast<const char*>(data), size);
    const XKeyDescriptor untouched{0x5A5A, 0xA5};
    XKeyDescriptor key = untouched;
    if (!XParseKeyText(text, key))
    {
        Require(key.keyCode == untouched.keyCode && key.modifiers == untouched.modifiers,
                "a refused text leaves the key untouched");
        return 0;
    }
    Require(key.modifiers == XNormaliseKeyModifiers(key.modifiers), "parsed modifiers are whole masks");

    // The formatted text is what a command stores and shows; it must stand for the same key.
    const XString formatted = XFormatKeyText(key);
    XKeyDescriptor again;
    Require(XParseKeyText(formatted, again), "a formatted shortcut parses");
    Require(again.Matches(key), "a formatted shortcut parses to the same key");
    XKeyDescriptor shown;
    Require(XParseKeyText(XCapitaliseShortcut(formatted), shown), "a capitalised shortcut parses");
    Require(shown.Matches(key), "a capitalised shortcut parses to the same key");
    // Letters read back in lower case ("#4b" is "K", which reads as "k"); the key is the same.
    Require(strcasecmp(XFormatKeyText(again).c_str(), formatted.c_str()) == 0, "formatting is stable");
    return 0;
}

#ifdef QX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzKeyText(data, size); }
#endif
