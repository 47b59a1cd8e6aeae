#pragma once
// Text facilities of the device, on ICU.
#include "text/Text.h"

#include <cstddef>
#include <optional>

namespace brimwall::text {

// First occurrence of `marker` in `text`, compared under the rules of the device's
// current culture (ICU's default locale, default collation strength: case-sensitive).
// The position counts UTF-16 units from the start of `text`.
std::optional<std::size_t> findFirst(TextView text, TextView marker);
// Last occurrence (start of the rightmost match), same comparison.
std::optional<std::size_t> findLast(TextView text, TextView marker);

// `text` with every `from` code unit replaced by `to`.
Text replaceAll(TextView text, char16_t from, char16_t to);

// Unicode general category Nd (decimal digit number) of one UTF-16 code unit;
// a surrogate unit is category Cs, so never a digit.
bool isDecimalDigit(char16_t unit);

} // namespace brimwall::text
