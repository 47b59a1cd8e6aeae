#include "log.hpp"

#include "replies.hpp"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace brimwall::standin {

void logLine(std::string_view text)
{
    static std::mutex mutex;
    const std::string stamp = isoUtc(std::chrono::system_clock::now());
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "%s %.*s\n", stamp.c_str(), static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

std::string logSafe(std::string_view text, std::size_t maxBytes)
{
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < maxBytes; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    if (text.size() > maxBytes)
        out += "...";
    return out;
}

} // namespace brimwall::standin
