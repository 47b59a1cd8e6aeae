#pragma once
// Turns fuzz bytes into texts: pairs of bytes as UTF-16 units, so lone surrogates and
// every other unit are reachable.
#include "text/Text.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brimwall::fuzz {

inline Text unitsOf(const std::uint8_t* data, std::size_t size)
{
    Text out;
    out.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        out.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return out;
}

// Splits the input at 0xFF bytes into up to `count` parts.
inline std::vector<std::string_view> split(const std::uint8_t* data, std::size_t size, std::size_t count)
{
    std::vector<std::string_view> parts;
    const char* p = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    for (std::size_t i = 0; i < size && parts.size() + 1 < count; ++i)
        if (data[i] == 0xFF) {
            parts.emplace_back(p + start, i - start);
            start = i + 1;
        }
    parts.emplace_back(p + start, size - start);
    while (parts.size() < count)
        parts.emplace_back();
    return parts;
}

} // namespace brimwall::fuzz
