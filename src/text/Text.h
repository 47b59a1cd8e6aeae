#pragma once
// Texts are sequences of UTF-16 code units: lengths and positions count those units.
#include <optional>
#include <string>
#include <string_view>

namespace brimwall {

using Text = std::u16string;
using TextView = std::u16string_view;
// A text or none (an absent value).
using OptText = std::optional<Text>;

// Lone surrogates become U+FFFD.
std::string toUtf8(TextView text);
// Invalid sequences become U+FFFD.
Text fromUtf8(std::string_view utf8);

} // namespace brimwall
