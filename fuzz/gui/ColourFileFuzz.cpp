// Feeds arbitrary bytes to the colour file reader (and so to the tokenizer).

#include "ColourFileFuzz.h"

#include "FuzzCheck.h"
#include "gui/XColorDictionary.h"
#include "gui/XTokenizer.h"

#include <string_view>

using qx::fuzz::Require;

int FuzzColourFile(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    XColorDictionary colours;
    const int entries = colours.LoadFromText(text);
    Require(entries >= 0 && colours.Count() <= size_t(entries), "the reader counts every entry it sets");

    // The entries read are the leading "name = r,g,b" triples: walk them again and look each up.
    XTokenizer tok(text, false, XTokenizer::NoKeywords());
    for (int i = 0; i < entries; ++i)
    {
        const XToken name = tok.Next();
        tok.Next();
        const XToken value = tok.Next();
        Require(name.kind == XTokenKind::Identifier && value.kind == XTokenKind::Colour,
                "an entry is a name and a colour");
        XRGB found;
        Require(colours.FindColor(name.text, &found) == X_OK, "an entry read is found");
        Require(found.alpha == 255, "file colours are opaque");
    }
    (void)XTokenizer::LiteralColour(text);
    return 0;
}

#ifdef QX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzColourFile(data, size); }
#endif
