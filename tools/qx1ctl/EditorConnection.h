#pragma once
// The program that holds the unit, reached over its control socket: when the editor (or
// `qx1ctl serve`) is connected to the unit this run wants, a command asks it instead of
// opening the unit itself, which the unit would not answer while another program holds it.
// `--direct` never looks.

#include "Commands.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace qx::ctl {

class EditorConnection
{
public:
    ~EditorConnection();
    EditorConnection(const EditorConnection&) = delete;
    EditorConnection& operator=(const EditorConnection&) = delete;

    /** The server connected to the unit this run wants, or null (none runs, none answers, the
        one that runs holds another unit or none, or --direct). */
    static std::unique_ptr<EditorConnection> find(Context& ctx);

    /** One request: the answer's result; CommandError with the server's message when it
        refuses, or when it does not answer within timeoutMs. `code` gets the error code. */
    juce::var call(const XString& command, const juce::var& fields, int timeoutMs = 30000);
    /** The error code of the last refused call ("unknown_path", ...). */
    const XString& lastErrorCode() const { return lastCode; }
    /** The unit's device folder as the server names it. */
    const XString& device() const { return device_; }

private:
    explicit EditorConnection(int fd);
    bool exchange(const std::string& line, juce::var& answer, int timeoutMs);

    int fd = -1;
    int64_t nextId = 1;
    std::string in;
    XString device_;
    XString lastCode;
};

} // namespace qx::ctl
