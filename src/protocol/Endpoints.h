#pragma once
// The app's build-time settings: where the two outside services are reached.
#include <brimwall/BuildSettings.h>

#include <cstdint>
#include <string_view>

namespace brimwall {

// Ends in "/Brimwall/"; the endpoint names are appended as they are.
inline constexpr std::string_view backendBaseUrl = build::backendBaseUrl;
// Ends in "/server/".
inline constexpr std::string_view statusServiceBaseUrl = build::statusServiceBaseUrl;
// Part of the contract with the backend: 23 times it fits in 32 bits.
inline constexpr std::int32_t requestCodeMultiplier = build::requestCodeMultiplier;

static_assert(requestCodeMultiplier > 0 && requestCodeMultiplier <= INT32_MAX / 23);

} // namespace brimwall
