#include "documents/PosixNames.h"
#include "documents/SafeXmlParse.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <fstream>
#include <sys/stat.h>

namespace qx {
namespace {
bool StartsWith(const char* p, const char* end, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return static_cast<size_t>(end - p) >= n && std::memcmp(p, prefix, n) == 0;
}

const char* Find(const char* p, const char* end, const char* needle)
{
    const size_t n = std::strlen(needle);
    for (; static_cast<size_t>(end - p) >= n; ++p)
        if (std::memcmp(p, needle, n) == 0)
            return p;
    return nullptr;
}

// Walks the markup just far enough to know the element depth. It over-counts rather than
// under-counts on odd input, which only makes it refuse more.
bool MarkupIsAcceptable(const char* p, const char* end)
{
    int depth = 0;
    bool seenElement = false;
    while (p < end)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }
        if (StartsWith(p, end, "<!--"))
        {
            const char* close = Find(p + 4, end, "-->");
            if (close == nullptr)
                return false;
            p = close + 3;
        }
        else if (StartsWith(p, end, "<![CDATA["))
        {
            const char* close = Find(p + 9, end, "]]>");
            if (close == nullptr)
                return false;
            p = close + 3;
        }
        else if (StartsWith(p, end, "<!"))
        {
            return false; // document type or entity declarations
        }
        else if (StartsWith(p, end, "<?"))
        {
            // Inside an element a processing instruction followed by text sends the XML
            // library round in circles; a preset has only its declaration, before the root.
            if (seenElement)
                return false;
            const char* close = Find(p + 2, end, "?>");
            if (close == nullptr)
                return false;
            p = close + 2;
        }
        else if (StartsWith(p, end, "</"))
        {
            --depth;
            const char* close = static_cast<const char*>(std::memchr(p, '>', static_cast<size_t>(end - p)));
            if (close == nullptr)
                return false;
            p = close + 1;
        }
        else
        {
            // An opening tag: skip quoted attribute values, which may hold '>' and '/'.
            seenElement = true;
            ++p;
            char quote = 0;
            char last = 0;
            while (p < end && (quote != 0 || *p != '>'))
            {
                if (quote != 0)
                {
                    // '<' is not allowed in attribute values; the XML library's reading of the
                    // rest would part from ours.
                    if (*p == quote)
                        quote = 0;
                    else if (*p == '<')
                        return false;
                }
                else if (*p == '"' || *p == '\'')
                    quote = *p;
                else if (*p == '<')
                    return false;
                if (!std::isspace(static_cast<unsigned char>(*p)))
                    last = *p;
                ++p;
            }
            if (p >= end)
                return false;
            ++p;
            if (last != '/' && ++depth > kMaxXmlDepth)
                return false;
        }
    }
    return true;
}
// The characters XML 1.0 allows in a document.
bool IsXmlChar(uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Raw control characters and character references ("&#27;", "&#x0;", "&#xD800;") to characters
// XML 1.0 forbids. The XML library takes them, and they end up in parameter texts: a NUL cuts a
// text short, a lone surrogate is no UTF-8 at all, an escape character reaches terminals.
bool CharactersAreAcceptable(const char* p, const char* end)
{
    for (; p < end; ++p)
    {
        const auto b = static_cast<unsigned char>(*p);
        if (b < 0x20 && b != 0x9 && b != 0xA && b != 0xD)
            return false;
        if (b == 0xEF && end - p >= 3 && static_cast<unsigned char>(p[1]) == 0xBF &&
            (static_cast<unsigned char>(p[2]) == 0xBE || static_cast<unsigned char>(p[2]) == 0xBF))
            return false; // U+FFFE, U+FFFF
        if (b != '&' || end - p < 2 || p[1] != '#')
            continue;
        const char* q = p + 2;
        const bool hex = q < end && *q == 'x';
        if (hex)
            ++q;
        uint32_t value = 0;
        int digits = 0;
        for (; q < end && *q != ';'; ++q, ++digits)
        {
            const int d = std::isdigit(static_cast<unsigned char>(*q)) ? *q - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(*q))
                              ? std::tolower(static_cast<unsigned char>(*q)) - 'a' + 10
                              : -1;
            if (d < 0 || digits >= 8)
                return false;
            value = value * (hex ? 16u : 10u) + static_cast<uint32_t>(d);
        }
        if (q >= end || digits == 0 || !IsXmlChar(value))
            return false;
        p = q;
    }
    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> ParseXmlSafely(const char* data, size_t size)
{
    if (data == nullptr || size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    // Other tools may start the file with a UTF-8 byte-order mark, which the XML library refuses.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
    {
        data += 3;
        size -= 3;
        if (size == 0)
            return nullptr;
    }
    if (std::memchr(data, 0, size) != nullptr)
        return nullptr;
    if (!juce::CharPointer_UTF8::isValidString(data, static_cast<int>(size)))
        return nullptr;
    if (!MarkupIsAcceptable(data, data + size) || !CharactersAreAcceptable(data, data + size))
        return nullptr;
    // Belt and braces for the loop above: no "<?" at all once the prolog is over, wherever the
    // XML library might think it stands.
    const char* end = data + size;
    const char* p = static_cast<const char*>(std::memchr(data, '<', size));
    while (p != nullptr && StartsWith(p, end, "<?"))
    {
        p = Find(p + 2, end, "?>");
        p = p != nullptr ? static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p))) : nullptr;
    }
    if (p != nullptr && Find(p, end, "<?") != nullptr)
        return nullptr;

    const juce::String text = juce::String::fromUTF8(data, static_cast<int>(size));
    juce::XmlDocument document(text);
    auto root = document.getDocumentElement();
    if (root == nullptr || document.getLastParseError().isNotEmpty())
        return nullptr;
    return root;
}

std::unique_ptr<juce::XmlElement> ParseXmlFileSafely(const XString& path, size_t maxBytes)
{
    struct stat st
    {
    };
    // The size is checked before a byte is read, so a huge file costs nothing.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        static_cast<unsigned long long>(st.st_size) > maxBytes)
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    XString bytes(static_cast<size_t>(st.st_size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<size_t>(in.gcount()) != bytes.size())
        return nullptr;
    return ParseXmlSafely(bytes.data(), bytes.size());
}
} // namespace qx
