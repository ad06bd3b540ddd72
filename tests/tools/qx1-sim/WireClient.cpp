/*
 * Speaks the unit's packet protocol over two Unix sockets, one for sending and one for receiving.
 * Outgoing messages are put together from little-endian pieces and sent as one transfer each.
 * Incoming transfers are checked against their header and handed out as an id with its payload.
 * next() takes whatever comes first, while waitFor() builds on it and drops packets with other
 * ids.
 */
#include "WireClient.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace simtest {
namespace {

// SOCK_SEQPACKET keeps message boundaries, so one recv gives one packet. The zeroed address and
// the size minus one keep the path terminated, and a longer path is cut. Returns -1 on failure
// with no descriptor left open.
int connectTo(const std::string& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

} // namespace

// Little-endian read. Reaching past the payload gives a conspicuous value, so a short packet fails
// a test's comparison instead of reading out of bounds.
uint32_t WirePacket::u32(size_t at) const
{
    if (at + 4 > payload.size())
        return 0xDEADBEEF;
    return uint32_t(payload[at]) | uint32_t(payload[at + 1]) << 8 | uint32_t(payload[at + 2]) << 16 |
           uint32_t(payload[at + 3]) << 24;
}

uint16_t WirePacket::u16(size_t at) const
{
    if (at + 2 > payload.size())
        return 0xBEEF;
    return uint16_t(payload[at] | payload[at + 1] << 8);
}

float WirePacket::f32(size_t at) const
{
    const uint32_t r = u32(at);
    float f;
    std::memcpy(&f, &r, 4);
    return f;
}

Bytes le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Eight bytes: id, kind, raw value, flags. A float travels as its bit pattern. Other values pass
// through int32_t, so -1 becomes 0xFFFFFFFF and the value has to fit that range.
Bytes paramValue(uint16_t wireId, bool isFloat, double value, uint8_t flags)
{
    uint32_t raw;
    if (isFloat)
    {
        const float f = float(value);
        std::memcpy(&raw, &f, 4);
    }
    else
        raw = uint32_t(int32_t(value));
    return cat({le16(wireId), {uint8_t(isFloat ? 1 : 0)}, le32(raw), {flags}});
}

bool WireClient::open(const std::string& folder)
{
    close();
    out_ = connectTo(folder + "/PIPE00");
    in = connectTo(folder + "/PIPE01");
    // Both links or none: if one connect fails, close() releases the other.
    if (out_ < 0 || in < 0)
    {
        close();
        return false;
    }
    return true;
}

void WireClient::close()
{
    if (out_ >= 0)
        ::close(out_);
    if (in >= 0)
        ::close(in);
    out_ = in = -1;
}

// MSG_NOSIGNAL turns a link closed by the unit into a false return instead of a SIGPIPE that would
// end the test program.
bool WireClient::sendRaw(const Bytes& bytes)
{
    return out_ >= 0 && ::send(out_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

// The header is 12 bytes, so a two-byte query has a total of 14. The length field is a single
// byte, which limits the payload to 255 bytes.
bool WireClient::send(uint8_t id, const Bytes& payload)
{
    const uint32_t total = uint32_t(12 + payload.size());
    return sendRaw(cat({le32(0xFFAA00BB), le32(total), {3, 0, id, uint8_t(payload.size())}, payload}));
}

std::optional<Bytes> WireClient::receiveRaw(int timeoutMs)
{
    if (in < 0)
        return std::nullopt;
    pollfd p{in, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return std::nullopt;
    Bytes buf(2048);
    const ssize_t n = ::recv(in, buf.data(), buf.size(), 0);
    if (n <= 0)
        return std::nullopt;
    buf.resize(size_t(n));
    return buf;
}

// A transfer with a wrong start or kind comes back as id 0xFF, one whose lengths disagree as 0xFE,
// both with the raw bytes as payload, so tests see them. One shorter than a header gives nothing,
// just like a time-out.
std::optional<WirePacket> WireClient::next(int timeoutMs)
{
    const auto raw = receiveRaw(timeoutMs);
    if (!raw || raw->size() < 12)
        return std::nullopt;
    const Bytes& b = *raw;
    if (b[0] != 0xBB || b[1] != 0x00 || b[2] != 0xAA || b[3] != 0xFF || b[8] != 3)
        return WirePacket{0xFF, b};
    const uint32_t total = uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
    if (total != b.size() || size_t(b[11]) != b.size() - 12)
        return WirePacket{0xFE, b};
    return WirePacket{b[10], Bytes(b.begin() + 12, b.end())};
}

// The deadline is fixed at the start, so skipped packets do not extend the wait. Those packets are
// lost to later calls.
std::optional<WirePacket> WireClient::waitFor(uint8_t id, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        auto p = next(int(left.count()));
        if (!p)
            return std::nullopt;
        if (p->id == id)
            return p;
    }
}

bool WireClient::closedByUnit(int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
        pollfd p{in, POLLIN, 0};
        // A closed link also counts as readable, and recv then returns 0. Packets still queued are
        // read and thrown away until that point.
        if (::poll(&p, 1, 50) > 0)
        {
            uint8_t b[2048];
            if (::recv(in, b, sizeof b, 0) <= 0)
                return true;
        }
    }
    return false;
}

} // namespace simtest
