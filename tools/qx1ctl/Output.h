#pragma once
// What qx1ctl writes: data lines, summaries or one JSON document on standard output; the
// one-line failure message on standard error; and, only when standard error is a terminal,
// progress bars and notes about what is going on.

#include "runtime/XTypes.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <mutex>

namespace qx::ctl {

class Output
{
public:
    Output(bool json, bool quiet, std::FILE* out = stdout, std::FILE* err = stderr);

    bool json() const { return json_; }
    bool quiet() const { return quiet_; }

    // Every text written by line, info, note, failure and progress shows control characters
    // escaped ("\x1b") and is UTF-8 (bytes that are not are taken as Latin-1), whatever a unit,
    // a folder or a file put into it.

    /** A line of the command's result (text mode only; JSON commands call emit). */
    void line(const XString& text);
    /** What is going on ("connecting to ..."): standard error, only on a terminal and not with
        --quiet, so a failure's message stays the only line a script sees there. */
    void info(const XString& text);
    /** The summary of a command that succeeded (standard output; not with --json or --quiet). */
    void note(const XString& text);
    /** The JSON result document. */
    void emit(const juce::var& document);
    /** The failure: one line on standard error, and with --json a document on standard output. */
    void failure(const XString& message);

    /** True when standard error is a terminal and progress may be drawn. */
    bool progressVisible() const;
    /** Redraws the bar in place: title, percentage and status. */
    void progress(const XString& title, double fraction, const XString& status);
    /** Ends the bar's line. */
    void progressDone();

    /** Writes text as is (the monitor's screen, which draws with escape sequences of its own). */
    void raw(const XString& text);

    /** For tests: pretend standard error is (not) a terminal. */
    void setTerminal(bool terminal) { terminal_ = terminal ? 1 : 0; }

private:
    bool json_;
    bool quiet_;
    std::FILE* out_;
    std::FILE* err_;
    int terminal_ = -1; // -1: ask isatty
    bool barShown = false;
    std::mutex mutex_;
};

/** juce::var helpers for emit, which writes valid UTF-8 with control characters as \u escapes.
    JsonText: a text that is mostly UTF-8 (bytes that are not become their Latin-1 characters);
    JsonLatin1: the unit's own Latin-1 text (preset names, identity state). */
juce::var JsonText(const XString& text);
juce::var JsonLatin1(const XString& text);
juce::var JsonObject();
void JsonSet(juce::var& object, const char* name, const juce::var& value);

/** "text" (UTF-8) padded with spaces to `width` characters. */
XString Pad(const XString& text, size_t width);

} // namespace qx::ctl
