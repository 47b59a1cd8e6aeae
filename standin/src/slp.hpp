#pragma once
// Framing of the game's Server List Ping: every packet is
// VarInt(length) VarInt(packet id) payload, where length covers id + payload.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brimwall::standin::slp {

inline constexpr std::size_t kMaxVarIntBytes = 5;
// Status replies carry a base64 icon at most, so this is generous.
inline constexpr std::size_t kMaxStatusReply = 256 * 1024;

void appendVarInt(std::string& out, std::int32_t value);
std::string encodeVarInt(std::int32_t value);

enum class Decode { ok, needMore, invalid };

struct VarInt {
    Decode state = Decode::invalid;
    std::int32_t value = 0;
    std::size_t size = 0;
};
VarInt decodeVarInt(std::string_view data);

std::string framePacket(std::int32_t id, std::string_view payload);

struct Frame {
    Decode state = Decode::invalid;
    std::int32_t id = 0;
    std::string_view payload;
    std::size_t consumed = 0; // bytes of data taken by this frame
};
// Splits one frame off the front of data. A declared length below one byte or
// above maxLength is invalid straight away, before the bytes arrive.
Frame parseFrame(std::string_view data, std::size_t maxLength);

// VarInt-length-prefixed UTF-8 string at the front of in; advances in.
void appendString(std::string& out, std::string_view text);
std::optional<std::string_view> takeString(std::string_view& in, std::size_t maxBytes);

struct Handshake {
    std::int32_t protocol = -1;
    std::string host;
    std::uint16_t port = 0;
    std::int32_t nextState = 0;
};
std::string handshakePacket(const Handshake& handshake);
std::optional<Handshake> parseHandshake(std::string_view payload);

std::string statusRequestPacket();

struct ServerStatus {
    std::string version;
    std::int64_t onlinePlayers = 0;
    std::int64_t maxPlayers = 0;
    std::string motd;
};

// The JSON text out of a status response packet's payload.
std::optional<std::string> statusJsonFromPayload(std::string_view payload);
// version.name, players.online and players.max are required; description is
// a plain string or a chat object whose "text" and "extra" parts are joined.
std::optional<ServerStatus> parseStatusJson(std::string_view json);
std::string statusJson(const ServerStatus& status, std::int32_t protocol);

} // namespace brimwall::standin::slp
