#pragma once
#include "text/Text.h"

namespace brimwall {

// The text between the first occurrence of `start` and the last occurrence of `end`,
// both searched culture-sensitively under the device's current culture; the empty text
// when either is missing or the end marker does not begin behind the start marker.
Text Between(TextView text, TextView start, TextView end);

} // namespace brimwall
