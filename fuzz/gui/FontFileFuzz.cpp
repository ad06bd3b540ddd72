// Feeds arbitrary bytes to the font file reader (and so to the tokenizer) and to the parser of
// "face,size,bold,italic,underline" descriptions.

#include "FontFileFuzz.h"

#include "FuzzCheck.h"
#include "gui/XFontDictionary.h"

#include <string_view>

using qx::fuzz::Require;

int FuzzFontFile(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    XFontDictionary fonts;
    const XStatus status = fonts.LoadFromText(text);
    Require(status == X_OK || status == X_FONT_FILE_SYNTAX, "the reader answers success or a syntax error");
    XFontDesc desc;
    for (const char* key : {"small", "medium", "large", "tiny"})
        (void)fonts.FindDesc(key, &desc);

    // A description is one line of a description file: cut at the first line end.
    const XString line(text.substr(0, text.find('\n')));
    desc = XFontDictionary::ParseDescription(line);
    Require(!desc.face.empty(), "a description always names a face");
    return 0;
}

#ifdef QX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzFontFile(data, size); }
#endif
