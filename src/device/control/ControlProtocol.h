#pragma once
// The local control protocol's framing: one JSON object per line each way. A request is
// {"id": ANY, "cmd": "get", ...}; every answer echoes the id and carries either "result" or
// "error": {"code", "message"}. Events ({"event": "changed", ...}) carry no id.
//
// The error codes are stable: clients test them, people read the messages.
//
// Threads: any (pure functions).

#include "runtime/XTypes.h"

#include <juce_core/juce_core.h>

#include <string>

namespace qx::control {

/** Longest request line accepted, without its newline. */
inline constexpr size_t kMaxLineBytes = 64 * 1024;
/** Deepest nesting of arrays and objects accepted in a request. */
inline constexpr int kMaxNesting = 16;
/** The protocol's version, answered by hello. */
inline constexpr int kProtocolVersion = 1;

enum class ErrorCode
{
    BadJson,        // not one JSON object, or nested too deep
    BadUtf8,        // the line is not valid UTF-8
    LineTooLong,    // over kMaxLineBytes (the connection closes)
    BadRequest,     // "cmd" missing or a field of the wrong type
    UnknownCommand, // no such "cmd"
    UnknownPath,    // no parameter at that path
    BadValue,       // not a number (NaN, infinite) or not one of the parameter's texts
    OutOfRange,     // outside the parameter's range
    Locked,         // the preset lock, a region lock or the compare memory refuses the change
    ReadOnly,       // the parameter is the editor's own state or cannot be set
    Refused,        // the edit path did not take the value
    Forbidden,      // the peer is another user
    Busy,           // too many clients
    Failed,         // the operation ran and did not succeed (the message says what)
};

/** "bad_json", "unknown_path", ...: the code as clients see it. */
const char* errorCodeName(ErrorCode code);

struct Request
{
    juce::var id;    // echoed in the answer (void when the request had none)
    XString command; // "get", "set", ...
    juce::var body;  // the whole request object
};

struct ParseError
{
    ErrorCode code = ErrorCode::BadJson;
    XString message;
    juce::var id; // the request's id when it could be read
};

/** True when bytes are valid UTF-8 (no overlong forms, no surrogates, nothing over U+10FFFF). */
bool isValidUtf8(const char* bytes, size_t size);

/** Reads one request line (without its newline; a trailing '\r' is allowed). False with the
    error when the line is not a request. */
bool parseRequest(const std::string& line, Request& request, ParseError& error);

/** One line of JSON with its newline. */
std::string toLine(const juce::var& object);
/** {"id": id, "result": result} as a line. */
std::string resultLine(const juce::var& id, const juce::var& result);
/** {"id": id, "error": {"code", "message"}} as a line. */
std::string errorLine(const juce::var& id, ErrorCode code, const XString& message);

/** A fresh JSON object. */
juce::var newObject();
/** A JSON string of UTF-8 text. */
juce::var textVar(const XString& text);
/** The UTF-8 text of a JSON string (empty for anything else). */
XString varText(const juce::var& value);

} // namespace qx::control
