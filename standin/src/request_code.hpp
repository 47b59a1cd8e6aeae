#pragma once
#include "clock.hpp"

#include <cstdint>
#include <string_view>

#ifndef BRIMWALL_REQUEST_CODE_MULTIPLIER
#error "BRIMWALL_REQUEST_CODE_MULTIPLIER must be defined by the build"
#endif

namespace brimwall::standin {

inline constexpr std::int64_t kRequestCodeMultiplier = BRIMWALL_REQUEST_CODE_MULTIPLIER;

// UTC hour of day, 0-23.
int utcHour(Clock::time_point t);

// The app sends (UTC hour x multiplier). The previous hour is accepted as well
// because a form may be built just before the hour turns and arrive after it.
class RequestCodeChecker {
public:
    explicit RequestCodeChecker(const Clock& clock, std::int64_t multiplier = kRequestCodeMultiplier)
        : clock_(clock), multiplier_(multiplier)
    {
    }

    bool accepts(std::string_view code) const;
    std::int64_t currentCode() const;

private:
    const Clock& clock_;
    std::int64_t multiplier_;
};

} // namespace brimwall::standin
