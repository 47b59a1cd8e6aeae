#include "slp.hpp"

#include <boost/json.hpp>

namespace brimwall::standin::slp {

namespace json = boost::json;

void appendVarInt(std::string& out, std::int32_t value)
{
    auto v = static_cast<std::uint32_t>(value);
    do {
        auto byte = static_cast<unsigned char>(v & 0x7F);
        v >>= 7;
        if (v != 0)
            byte |= 0x80;
        out.push_back(static_cast<char>(byte));
    } while (v != 0);
}

std::string encodeVarInt(std::int32_t value)
{
    std::string out;
    appendVarInt(out, value);
    return out;
}

VarInt decodeVarInt(std::string_view data)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < kMaxVarIntBytes; ++i) {
        if (i >= data.size())
            return {Decode::needMore, 0, 0};
        const auto byte = static_cast<unsigned char>(data[i]);
        // The fifth byte may only hold the top four bits of a 32-bit value.
        if (i == kMaxVarIntBytes - 1 && (byte & 0xF0) != 0)
            return {Decode::invalid, 0, 0};
        value |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0)
            return {Decode::ok, static_cast<std::int32_t>(value), i + 1};
    }
    return {Decode::invalid, 0, 0};
}

std::string framePacket(std::int32_t id, std::string_view payload)
{
    std::string body = encodeVarInt(id);
    body.append(payload);
    std::string out = encodeVarInt(static_cast<std::int32_t>(body.size()));
    out.append(body);
    return out;
}

Frame parseFrame(std::string_view data, std::size_t maxLength)
{
    const auto stop = [](Decode state) {
        Frame frame;
        frame.state = state;
        return frame;
    };
    const auto length = decodeVarInt(data);
    if (length.state != Decode::ok)
        return stop(length.state);
    if (length.value < 1 || static_cast<std::size_t>(length.value) > maxLength)
        return stop(Decode::invalid);
    const auto total = length.size + static_cast<std::size_t>(length.value);
    if (data.size() < total)
        return stop(Decode::needMore);
    const auto body = data.substr(length.size, static_cast<std::size_t>(length.value));
    const auto id = decodeVarInt(body);
    if (id.state != Decode::ok)
        return stop(Decode::invalid);
    return {Decode::ok, id.value, body.substr(id.size), total};
}

void appendString(std::string& out, std::string_view text)
{
    appendVarInt(out, static_cast<std::int32_t>(text.size()));
    out.append(text);
}

std::optional<std::string_view> takeString(std::string_view& in, std::size_t maxBytes)
{
    const auto length = decodeVarInt(in);
    if (length.state != Decode::ok || length.value < 0 || static_cast<std::size_t>(length.value) > maxBytes)
        return std::nullopt;
    const auto size = static_cast<std::size_t>(length.value);
    if (in.size() - length.size < size)
        return std::nullopt;
    const auto text = in.substr(length.size, size);
    in.remove_prefix(length.size + size);
    return text;
}

std::string handshakePacket(const Handshake& h)
{
    std::string payload;
    appendVarInt(payload, h.protocol);
    appendString(payload, h.host);
    payload.push_back(static_cast<char>(h.port >> 8));
    payload.push_back(static_cast<char>(h.port & 0xFF));
    appendVarInt(payload, h.nextState);
    return framePacket(0x00, payload);
}

std::optional<Handshake> parseHandshake(std::string_view payload)
{
    Handshake h;
    const auto protocol = decodeVarInt(payload);
    if (protocol.state != Decode::ok)
        return std::nullopt;
    h.protocol = protocol.value;
    payload.remove_prefix(protocol.size);
    const auto host = takeString(payload, 255 * 4);
    if (!host || payload.size() < 2)
        return std::nullopt;
    h.host = std::string(*host);
    h.port = static_cast<std::uint16_t>(
        (static_cast<unsigned char>(payload[0]) << 8) | static_cast<unsigned char>(payload[1]));
    payload.remove_prefix(2);
    const auto next = decodeVarInt(payload);
    if (next.state != Decode::ok || next.size != payload.size())
        return std::nullopt;
    h.nextState = next.value;
    return h;
}

std::string statusRequestPacket() { return framePacket(0x00, {}); }

std::optional<std::string> statusJsonFromPayload(std::string_view payload)
{
    auto text = takeString(payload, kMaxStatusReply);
    if (!text || !payload.empty())
        return std::nullopt;
    return std::string(*text);
}

namespace {
void appendChatText(std::string& out, const json::value& node, int depth)
{
    if (depth > 16 || out.size() > 4096)
        return;
    if (const auto* s = node.if_string()) {
        out.append(s->data(), s->size());
        return;
    }
    if (const auto* array = node.if_array()) {
        for (const auto& part : *array)
            appendChatText(out, part, depth + 1);
        return;
    }
    const auto* object = node.if_object();
    if (!object)
        return;
    if (const auto* text = object->if_contains("text"); text && text->is_string())
        out.append(text->get_string().data(), text->get_string().size());
    if (const auto* extra = object->if_contains("extra"); extra && extra->is_array())
        for (const auto& part : extra->get_array())
            appendChatText(out, part, depth + 1);
}

std::optional<std::int64_t> count(const json::object& object, std::string_view key)
{
    const auto* v = object.if_contains(key);
    if (!v)
        return std::nullopt;
    if (v->is_int64() && v->get_int64() >= 0)
        return v->get_int64();
    if (v->is_uint64() && v->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(v->get_uint64());
    return std::nullopt;
}
} // namespace

std::optional<ServerStatus> parseStatusJson(std::string_view text)
{
    json::error_code ec;
    json::parse_options options;
    options.max_depth = 64;
    const auto root = json::parse(text, ec, {}, options);
    if (ec || !root.is_object())
        return std::nullopt;
    const auto& object = root.get_object();

    const auto* version = object.if_contains("version");
    const auto* players = object.if_contains("players");
    if (!version || !version->is_object() || !players || !players->is_object())
        return std::nullopt;
    const auto* name = version->get_object().if_contains("name");
    if (!name || !name->is_string())
        return std::nullopt;
    const auto online = count(players->get_object(), "online");
    const auto max = count(players->get_object(), "max");
    if (!online || !max)
        return std::nullopt;

    ServerStatus status;
    status.version = std::string(name->get_string());
    status.onlinePlayers = *online;
    status.maxPlayers = *max;
    if (const auto* description = object.if_contains("description"))
        appendChatText(status.motd, *description, 0);
    return status;
}

std::string statusJson(const ServerStatus& status, std::int32_t protocol)
{
    json::object root;
    root["version"] = {{"name", status.version}, {"protocol", protocol}};
    root["players"] = {{"max", status.maxPlayers}, {"online", status.onlinePlayers}};
    root["description"] = {{"text", status.motd}};
    return json::serialize(root);
}

} // namespace brimwall::standin::slp
