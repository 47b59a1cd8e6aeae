// The stand-in's Server List Ping reply parsing on arbitrary bytes from a game server:
// frames never claim more than they were given, and a parsed status re-encodes.
#include "slp.hpp"

#include <cstdint>
#include <cstdlib>

using namespace brimwall::standin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto frame = slp::parseFrame(bytes, slp::kMaxStatusReply);
    if (frame.state == slp::Decode::ok) {
        if (frame.consumed > size || frame.payload.size() > frame.consumed)
            std::abort();
        if (auto json = slp::statusJsonFromPayload(frame.payload))
            if (auto status = slp::parseStatusJson(*json)) {
                const auto again = slp::parseStatusJson(slp::statusJson(*status, -1));
                if (!again || again->version != status->version || again->onlinePlayers != status->onlinePlayers
                    || again->maxPlayers != status->maxPlayers)
                    std::abort();
            }
    }
    // The JSON part on its own too, as the whole input.
    (void)slp::parseStatusJson(bytes);
    std::string_view rest = bytes;
    (void)slp::takeString(rest, 1024);
    (void)slp::parseHandshake(bytes);
    return 0;
}
