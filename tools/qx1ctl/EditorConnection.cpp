/*
 * Finds a running server that holds the unit this run wants and trades JSON requests and answers
 * with it over a Unix domain socket. find tries each control socket in turn, says hello, and keeps
 * the first server whose connected device lies in this run's device folder and matches the unit
 * name, if one was given. call puts an id and the command name into the request and turns a
 * refusal or silence into a CommandError. exchange does the timed sending and reading; bytes that
 * arrive after an answer's line stay buffered in the object for the next call.
 */
#include "EditorConnection.h"

#include "device/control/ControlPaths.h"
#include "device/control/ControlProtocol.h"

#include <chrono>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qx::ctl {
namespace {

/** How long a socket may take to answer hello before it counts as nobody's. */
constexpr int kHelloMs = 1000;

// Returns a connected descriptor that the caller must close, or -1 with nothing left open.
int connectTo(const XString& path)
{
    sockaddr_un a{};
    // The path must leave room for its terminating NUL, which the copy below includes: where
    // sun_path has 108 bytes, 107 characters fit and 108 are refused.
    if (path.size() >= sizeof a.sun_path)
        return -1;
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

// Canonical forms make links and ".." compare equal, and weakly_canonical also takes paths that do
// not exist. If either cannot be resolved, the plain texts are compared.
bool samePath(const XString& a, const XString& b)
{
    std::error_code ec1, ec2;
    const auto ca = std::filesystem::weakly_canonical(a, ec1);
    const auto cb = std::filesystem::weakly_canonical(b, ec2);
    return !ec1 && !ec2 ? ca == cb : a == b;
}

} // namespace

EditorConnection::EditorConnection(int socketFd) : fd(socketFd) {}

EditorConnection::~EditorConnection()
{
    if (fd >= 0)
        close(fd);
}

std::unique_ptr<EditorConnection> EditorConnection::find(Context& ctx)
{
    if (ctx.inv.global.direct)
        return nullptr;
    const XString dir = ctx.deviceDir();
    for (const XString& path : qx::control::socketPaths())
    {
        const int fd = connectTo(path);
        if (fd < 0)
            continue; // left behind by a program that is gone
        // From here the object owns the descriptor, so each continue below closes the socket as c
        // goes out of scope.
        std::unique_ptr<EditorConnection> c(new EditorConnection(fd));
        juce::var hello;
        try
        {
            hello = c->call("hello", juce::var(), kHelloMs);
        }
        catch (const CommandError&)
        {
            continue;
        }
        const XString device = qx::control::varText(hello["device"]);
        if (!bool(hello["connected"]) || device.empty())
            continue;
        const std::filesystem::path unit(device);
        if (!samePath(unit.parent_path().string(), dir))
            continue;
        // Without a unit name in the options, any unit in the device folder will do.
        if (!ctx.inv.global.unit.empty() && unit.filename().string() != ctx.inv.global.unit)
            continue;
        c->device_ = device;
        return c;
    }
    return nullptr;
}

juce::var EditorConnection::call(const XString& command, const juce::var& fields, int timeoutMs)
{
    juce::var request = qx::control::newObject();
    // The fields are copied into a fresh object, so the caller's stays unchanged. id and cmd are
    // set afterwards and win over fields of the same name.
    if (auto* given = fields.getDynamicObject())
        for (const auto& property : given->getProperties())
            request.getDynamicObject()->setProperty(property.name, property.value);
    const int64_t id = nextId++;
    request.getDynamicObject()->setProperty("id", juce::int64(id));
    request.getDynamicObject()->setProperty("cmd", juce::String(command));
    juce::var answer;
    if (!exchange(qx::control::toLine(request), answer, timeoutMs))
        throw CommandError("the editor did not answer " + command);
    lastCode.clear();
    if (answer.hasProperty("error"))
    {
        lastCode = qx::control::varText(answer["error"]["code"]);
        throw CommandError(qx::control::varText(answer["error"]["message"]));
    }
    return answer["result"];
}

bool EditorConnection::exchange(const std::string& line, juce::var& answer, int timeoutMs)
{
    // One deadline covers sending and receiving together: if sending takes 300 ms of 1000, 700
    // remain for the answer.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto left = [&] {
        return int(std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count()));
    };
    size_t sent = 0;
    while (sent < line.size())
    {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, left()) <= 0)
            return false;
        // send may take only part of the line, so the loop goes on from the first unsent byte.
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the program.
        const ssize_t n = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    for (;;)
    {
        // Answers carry the id; events of a watch (none here) do not.
        size_t nl;
        // Lines already buffered are used up before waiting for more. One recv can bring half a
        // line or several, so only text up to a line break is parsed.
        while ((nl = in.find('\n')) != std::string::npos)
        {
            const juce::var parsed = juce::JSON::parse(juce::String::fromUTF8(in.data(), int(nl)));
            in.erase(0, nl + 1);
            if (parsed.hasProperty("id"))
            {
                answer = parsed;
                return true;
            }
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, left()) <= 0)
            return false;
        char buffer[65536];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        in.append(buffer, size_t(n));
    }
}

} // namespace qx::ctl
