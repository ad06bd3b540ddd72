#include "Output.h"

#include "documents/PresetXml.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace qx::ctl {

Output::Output(bool json, bool quiet, std::FILE* out, std::FILE* err)
    : json_(json), quiet_(quiet), out_(out), err_(err)
{
}

void Output::line(const XString& text)
{
    std::lock_guard lock(mutex_);
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
}

void Output::info(const XString& text)
{
    if (quiet_)
        return;
    std::lock_guard lock(mutex_);
    std::fprintf(err_, "%s\n", text.c_str());
    std::fflush(err_);
}

void Output::emit(const juce::var& document)
{
    std::lock_guard lock(mutex_);
    const juce::String text = juce::JSON::toString(document, true);
    std::fprintf(out_, "%s\n", text.toRawUTF8());
    std::fflush(out_);
}

void Output::failure(const XString& message)
{
    // The message stays on one line whatever the link reported.
    XString one = message;
    std::replace(one.begin(), one.end(), '\n', ' ');
    std::replace(one.begin(), one.end(), '\r', ' ');
    while (!one.empty() && one.back() == ' ')
        one.pop_back();
    progressDone();
    {
        std::lock_guard lock(mutex_);
        std::fprintf(err_, "qx1ctl: %s\n", one.c_str());
        std::fflush(err_);
    }
    if (json_)
    {
        juce::var doc = JsonObject();
        JsonSet(doc, "ok", false);
        JsonSet(doc, "error", JsonText(one));
        emit(doc);
    }
}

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
    fraction = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
    const int filled = int(std::lround(fraction * kWidth));
    XString bar(size_t(filled), '#');
    bar += XString(size_t(kWidth - filled), '-');
    std::lock_guard lock(mutex_);
    std::fprintf(err_, "\r\x1b[K%s [%s] %3d%% %s", title.c_str(), bar.c_str(), int(std::lround(fraction * 100)),
                 status.c_str());
    std::fflush(err_);
    barShown_ = true;
}

void Output::progressDone()
{
    std::lock_guard lock(mutex_);
    if (!barShown_)
        return;
    std::fprintf(err_, "\n");
    std::fflush(err_);
    barShown_ = false;
}

void Output::raw(const XString& text)
{
    std::lock_guard lock(mutex_);
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
}

juce::var JsonText(const XString& text) { return juce::var(qx::ToJuceString(text)); }

juce::var JsonObject() { return juce::var(new juce::DynamicObject()); }

void JsonSet(juce::var& object, const char* name, const juce::var& value)
{
    if (auto* o = object.getDynamicObject())
        o->setProperty(juce::Identifier(name), value);
}

XString Pad(const XString& text, size_t width)
{
    return text.size() >= width ? text : text + XString(width - text.size(), ' ');
}

} // namespace qx::ctl
