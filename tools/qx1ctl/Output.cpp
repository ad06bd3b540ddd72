/*
 * Writes a command's results to one stream and its progress and failures to another, and turns
 * juce::var trees into JSON. Plain texts pass through PrintableText before they are printed; texts
 * for JSON become a var through JsonText or JsonLatin1 and are escaped by appendJson when emit
 * runs. One mutex guards both streams and the barShown flag, and each write is flushed under it.
 * The mutex is not recursive, so a method must release it before it calls another one that writes.
 */
#include "Output.h"

#include "runtime/PrintableText.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace qx::ctl {

// The streams are borrowed: they are written and flushed here but not closed, and must outlive the
// object.
Output::Output(bool json, bool quiet, std::FILE* out, std::FILE* err) : json_(json), quiet_(quiet), out_(out), err_(err)
{
}

void Output::line(const XString& text)
{
    const XString shown = qx::PrintableText(text);
    std::lock_guard lock(mutex_);
    std::fprintf(out_, "%s\n", shown.c_str());
    std::fflush(out_);
}

void Output::info(const XString& text)
{
    if (!progressVisible())
        return;
    const XString shown = qx::PrintableText(text);
    std::lock_guard lock(mutex_);
    std::fprintf(err_, "%s\n", shown.c_str());
    std::fflush(err_);
}

namespace {

// A juce::String ends at its first NUL, so a NUL of an outside text travels to the writer as
// U+FFFF, a noncharacter that no text carries (a real one is replaced on the way in).
constexpr juce::juce_wchar kJsonNul = 0xFFFF;

juce::var JsonFromCodePoints(std::u32string text)
{
    for (char32_t& c : text)
    {
        if (c == kJsonNul || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD;
        else if (c == 0)
            c = kJsonNul;
    }
    return juce::var(juce::String(juce::CharPointer_UTF32(reinterpret_cast<const juce::juce_wchar*>(text.c_str()))));
}

void appendJsonString(XString& out, const juce::String& text)
{
    out += '"';
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        switch (c)
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c == kJsonNul)
                out += "\\u0000";
            else if (qx::IsControlCharacter(char32_t(c)))
            {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(c));
                out += buffer;
            }
            else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
                out += "\\ufffd"; // not a character: the document stays valid UTF-8
            else
                out += juce::String::charToString(c).toStdString();
        }
    }
    out += '"';
}

// Compact JSON (no blanks), one document per line, keys in insertion order.
void appendJson(XString& out, const juce::var& v)
{
    if (v.isVoid() || v.isUndefined())
        out += "null";
    else if (v.isBool())
        out += bool(v) ? "true" : "false";
    else if (v.isInt() || v.isInt64())
        out += std::to_string(juce::int64(v));
    else if (v.isDouble())
    {
        const double d = v;
        char buffer[40];
        // Nine significant digits are enough to bring a 32-bit float back exactly. JSON has no
        // notation for infinity or NaN, so these are written as 0.
        std::snprintf(buffer, sizeof buffer, "%.9g", std::isfinite(d) ? d : 0.0);
        out += buffer;
    }
    else if (v.isString())
        appendJsonString(out, v.toString());
    else if (const auto* array = v.getArray())
    {
        out += '[';
        for (int i = 0; i < array->size(); ++i)
        {
            if (i != 0)
                out += ',';
            appendJson(out, (*array)[i]);
        }
        out += ']';
    }
    else if (auto* object = v.getDynamicObject())
    {
        out += '{';
        bool first = true;
        for (const auto& property : object->getProperties())
        {
            if (!first)
                out += ',';
            first = false;
            appendJsonString(out, property.name.toString());
            out += ':';
            appendJson(out, property.value);
        }
        out += '}';
    }
    else
        out += "null";
}

} // namespace

void Output::emit(const juce::var& document)
{
    // The document is built before the lock is taken, so other writers wait only for the output
    // itself. PrintableText is not needed, as appendJson has escaped the control characters.
    XString text;
    appendJson(text, document);
    std::lock_guard lock(mutex_);
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
}

void Output::note(const XString& text)
{
    if (quiet_ || json_)
        return;
    line(text);
}

void Output::failure(const XString& message)
{
    // The message stays on one line whatever the link reported, and shows outside texts in it
    // (names, paths) escaped.
    XString one = message;
    // Line breaks become blanks before PrintableText runs, which would otherwise show them as
    // escapes. "lost\r\n" turns into "lost" and two blanks, which the loop then removes.
    std::replace(one.begin(), one.end(), '\n', ' ');
    std::replace(one.begin(), one.end(), '\r', ' ');
    while (!one.empty() && one.back() == ' ')
        one.pop_back();
    one = qx::PrintableText(one);
    // Ends a bar still on the screen, so that the message starts on a line of its own. It takes
    // the mutex itself and must stay outside the block below.
    progressDone();
    {
        std::lock_guard lock(mutex_);
        std::fprintf(err_, "qx1ctl: %s\n", one.c_str());
        std::fflush(err_);
    }
    // Reached with the mutex released, because emit locks it again.
    if (json_)
    {
        juce::var doc = JsonObject();
        JsonSet(doc, "ok", false);
        JsonSet(doc, "error", JsonText(one));
        emit(doc);
    }
}

// --quiet outranks everything, then comes the value set by setTerminal, and only without one is
// the stream itself asked.
bool Output::progressVisible() const
{
    if (quiet_)
        return false;
    if (terminal_ >= 0)
        return terminal_ == 1;
    return ::isatty(::fileno(err_)) == 1;
}

void Output::progress(const XString& title, double fraction, const XString& status)
{
    if (!progressVisible())
        return;
    constexpr int kWidth = 30;
    // clamp lets NaN through, and rounding NaN to an integer has no defined result, so it is
    // replaced first. A fraction of 0.25 gives 7.5, rounded to 8 marks and 22 dashes, and shows
    // 25%.
    fraction = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
    const int filled = int(std::lround(fraction * kWidth));
    XString bar(size_t(filled), '#');
    bar += XString(size_t(kWidth - filled), '-');
    std::lock_guard lock(mutex_);
    // Returns to the start of the line and erases it, so that a shorter status leaves nothing of a
    // longer one behind. No line break follows; progressDone adds it.
    std::fprintf(err_, "\r\x1b[K%s [%s] %3d%% %s", qx::PrintableText(title).c_str(), bar.c_str(),
                 int(std::lround(fraction * 100)), qx::PrintableText(status).c_str());
    std::fflush(err_);
    barShown = true;
}

// May be called at any time and repeatedly: without a bar on the screen it writes nothing.
void Output::progressDone()
{
    std::lock_guard lock(mutex_);
    if (!barShown)
        return;
    std::fprintf(err_, "\n");
    std::fflush(err_);
    barShown = false;
}

void Output::raw(const XString& text)
{
    std::lock_guard lock(mutex_);
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
}

juce::var JsonText(const XString& text) { return JsonFromCodePoints(qx::DecodeLenient(text)); }

// Here each byte is one character: the bytes C3 A9 give two characters, where JsonText reads them
// as a single é.
juce::var JsonLatin1(const XString& text) { return JsonFromCodePoints(qx::DecodeLatin1(text)); }

juce::var JsonObject() { return juce::var(new juce::DynamicObject()); }

// Does nothing when object does not hold a DynamicObject, so start from JsonObject(). Setting a
// name again replaces its value.
void JsonSet(juce::var& object, const char* name, const juce::var& value)
{
    if (auto* o = object.getDynamicObject())
        o->setProperty(juce::Identifier(name), value);
}

// Pad("é", 3) adds two blanks, although the é takes two bytes. A text that is already wide enough
// comes back whole, never cut.
XString Pad(const XString& text, size_t width)
{
    // Characters, not bytes: a UTF-8 continuation byte starts none.
    const size_t length = size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    return length >= width ? text : text + XString(width - length, ' ');
}

} // namespace qx::ctl
