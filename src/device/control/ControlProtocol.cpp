#include "device/control/ControlProtocol.h"

#include "runtime/PrintableText.h"

namespace qx::control {
namespace {

/** Index of the quote that closes the string opened at `open`, escapes skipped (the line's
    size when it is not closed). */
size_t stringEnd(const std::string& line, size_t open)
{
    const char quote = line[open];
    for (size_t i = open + 1; i < line.size(); ++i)
    {
        if (line[i] == '\\')
            ++i;
        else if (line[i] == quote)
            return i;
    }
    return line.size();
}

/** The deepest nesting of arrays and objects outside strings; stops counting past limit. */
int nestingOf(const std::string& line, int limit)
{
    int depth = 0;
    int deepest = 0;
    for (size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (c == '"' || c == '\'')
            i = stringEnd(line, i);
        else if (c == '[' || c == '{')
        {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit)
                return deepest;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return deepest;
}

/** True when a number outside strings has an integer part of more digits than a 64-bit
    integer holds, or an exponent of more than four digits (the reader would overflow on it
    instead of refusing it). */
bool hasOverlongInteger(const std::string& line)
{
    for (size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (c == '"' || c == '\'')
        {
            i = stringEnd(line, i);
            continue;
        }
        if (c < '0' || c > '9')
            continue;
        // The digits of a fraction or an exponent are read as a floating-point number.
        const char before = i > 0 ? line[i - 1] : ' ';
        const bool afterExponentSign =
            (before == '+' || before == '-') && i > 1 && (line[i - 2] == 'e' || line[i - 2] == 'E');
        const bool integerPart = before != '.' && before != 'e' && before != 'E' && !afterExponentSign;
        size_t end = i;
        while (end < line.size() && line[end] >= '0' && line[end] <= '9')
            ++end;
        // The reader adds up the integer part before it sees a fraction or an exponent, and
        // the exponent in an int.
        const bool exponent = before == 'e' || before == 'E' || afterExponentSign;
        if ((integerPart && end - i > 18) || (exponent && end - i > 4))
            return true;
        i = end - 1;
    }
    return false;
}

} // namespace

const char* errorCodeName(ErrorCode code)
{
    switch (code)
    {
    case ErrorCode::BadJson: return "bad_json";
    case ErrorCode::BadUtf8: return "bad_utf8";
    case ErrorCode::LineTooLong: return "line_too_long";
    case ErrorCode::BadRequest: return "bad_request";
    case ErrorCode::UnknownCommand: return "unknown_command";
    case ErrorCode::UnknownPath: return "unknown_path";
    case ErrorCode::BadValue: return "bad_value";
    case ErrorCode::OutOfRange: return "out_of_range";
    case ErrorCode::Locked: return "locked";
    case ErrorCode::ReadOnly: return "read_only";
    case ErrorCode::Refused: return "refused";
    case ErrorCode::Forbidden: return "forbidden";
    case ErrorCode::Busy: return "busy";
    case ErrorCode::Failed: return "failed";
    }
    return "failed";
}

bool isValidUtf8(const char* bytes, size_t size)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < size)
    {
        const unsigned char c = s[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t cp = 0;
        uint32_t least = 0;
        if ((c & 0xE0) == 0xC0)
        {
            extra = 1;
            cp = c & 0x1F;
            least = 0x80;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            extra = 2;
            cp = c & 0x0F;
            least = 0x800;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            extra = 3;
            cp = c & 0x07;
            least = 0x10000;
        }
        else
            return false;
        if (size - i <= size_t(extra))
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned char d = s[i + size_t(k)];
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += size_t(extra) + 1;
    }
    return true;
}

bool parseRequest(const std::string& line, Request& request, ParseError& error)
{
    error = ParseError{};
    std::string text = line;
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    if (text.size() > kMaxLineBytes)
    {
        error.code = ErrorCode::LineTooLong;
        error.message = "the request is longer than 65536 bytes";
        return false;
    }
    if (!isValidUtf8(text.data(), text.size()))
    {
        error.code = ErrorCode::BadUtf8;
        error.message = "the request is not valid UTF-8";
        return false;
    }
    if (text.find('\0') != std::string::npos)
    {
        error.code = ErrorCode::BadJson;
        error.message = "the request holds a NUL byte";
        return false;
    }
    // The reader recurses once per level: refuse deep nesting before it sees it.
    if (nestingOf(text, kMaxNesting) > kMaxNesting)
    {
        error.code = ErrorCode::BadJson;
        error.message = "the request is nested too deeply";
        return false;
    }
    if (hasOverlongInteger(text))
    {
        error.code = ErrorCode::BadJson;
        error.message = "the request holds a number with too many digits";
        return false;
    }
    juce::var parsed;
    const juce::Result result = juce::JSON::parse(juce::String::fromUTF8(text.data(), int(text.size())), parsed);
    if (result.failed() || parsed.getDynamicObject() == nullptr)
    {
        error.code = ErrorCode::BadJson;
        error.message = result.failed() ? "the request is not JSON: " + result.getErrorMessage().toStdString()
                                        : XString("the request is not a JSON object");
        return false;
    }
    const juce::var id = parsed.getProperty("id", juce::var());
    if (!id.isVoid() && !id.isString() && !id.isInt() && !id.isInt64() && !id.isDouble())
    {
        error.code = ErrorCode::BadRequest;
        error.message = "\"id\" must be a number or a string";
        return false;
    }
    if (id.isDouble() && !std::isfinite(double(id)))
    {
        error.code = ErrorCode::BadRequest;
        error.message = "\"id\" must be a finite number";
        return false;
    }
    error.id = id;
    const juce::var cmd = parsed.getProperty("cmd", juce::var());
    if (!cmd.isString() || cmd.toString().isEmpty())
    {
        error.code = ErrorCode::BadRequest;
        error.message = "the request has no \"cmd\"";
        return false;
    }
    request.id = id;
    request.command = cmd.toString().toStdString();
    request.body = parsed;
    return true;
}

std::string toLine(const juce::var& object)
{
    // One line: the compact form writes no newline of its own (strings escape theirs).
    std::string line = juce::JSON::toString(object, true).toStdString();
    line += '\n';
    return line;
}

std::string resultLine(const juce::var& id, const juce::var& result)
{
    juce::var o = newObject();
    o.getDynamicObject()->setProperty("id", id);
    o.getDynamicObject()->setProperty("result", result);
    return toLine(o);
}

std::string errorLine(const juce::var& id, ErrorCode code, const XString& message)
{
    juce::var e = newObject();
    e.getDynamicObject()->setProperty("code", errorCodeName(code));
    e.getDynamicObject()->setProperty("message", textVar(message));
    juce::var o = newObject();
    o.getDynamicObject()->setProperty("id", id);
    o.getDynamicObject()->setProperty("error", e);
    return toLine(o);
}

juce::var newObject() { return juce::var(new juce::DynamicObject()); }

juce::var textVar(const XString& text)
{
    std::u32string points = DecodeLenient(text);
    for (char32_t& c : points)
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD;
    return juce::var(juce::String(juce::CharPointer_UTF32(reinterpret_cast<const juce::juce_wchar*>(points.c_str()))));
}

XString varText(const juce::var& value) { return value.isString() ? value.toString().toStdString() : XString(); }

} // namespace qx::control
