// Both reply records from arbitrary text: the reader either fills a record, says there
// is none, or throws JsonError; nothing else may escape, and it must not crash.
#include "dashboard/ServerStatus.h"
#include "json/JsonReader.h"

#include <cstdint>
#include <cstdlib>

using namespace brimwall;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Text text = fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        auto info = json::read<ServerStatus::ServerInfo>(text);
        if (info && info->Version && info->Version->size() > text.size())
            std::abort(); // a value can never be longer than the text it came from
    } catch (const json::JsonError&) {
    }
    try {
        auto stats = json::read<ServerStatus::ProtectionStats>(text);
        if (stats && stats->ServLicenceCode && stats->ServLicenceCode->size() > text.size())
            std::abort();
    } catch (const json::JsonError&) {
    }
    return 0;
}
