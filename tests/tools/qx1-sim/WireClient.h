#pragma once
// A minimal editor-side peer written apart from the simulator's own code: it frames packets by
// hand and talks over the real sockets, so the tests check the simulator's wire format rather
// than its codec agreeing with itself.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace simtest {

using Bytes = std::vector<uint8_t>;

struct WirePacket
{
    uint8_t id = 0;
    Bytes payload;
    uint32_t u32(size_t at) const;
    uint16_t u16(size_t at) const;
    float f32(size_t at) const;
};

class WireClient
{
public:
    ~WireClient() { close(); }

    /** Connects PIPE00 then PIPE01 of the unit folder, as the editor does. */
    bool open(const std::string& folder);
    void close();

    bool sendRaw(const Bytes& bytes);
    bool send(uint8_t id, const Bytes& payload = {});
    /** Next transfer from the unit, or nothing after `timeoutMs`. */
    std::optional<Bytes> receiveRaw(int timeoutMs = 1000);
    /** Next packet with this id, skipping others (meters, display); nothing on time-out. */
    std::optional<WirePacket> waitFor(uint8_t id, int timeoutMs = 1000);
    /** Next packet of any id. */
    std::optional<WirePacket> next(int timeoutMs = 1000);
    /** True when the unit closed the link. */
    bool closedByUnit(int timeoutMs = 1000);

private:
    int out_ = -1; // PIPE00
    int in = -1;   // PIPE01
};

Bytes le16(uint16_t v);
Bytes le32(uint32_t v);
Bytes cat(std::initializer_list<Bytes> parts);
/** ParamValue payload: wire id, kind, raw value, flags. */
Bytes paramValue(uint16_t wireId, bool isFloat, double value, uint8_t flags = 0);

} // namespace simtest
