#include "request_code.hpp"

#include <charconv>

namespace brimwall::standin {

int utcHour(Clock::time_point t)
{
    using namespace std::chrono;
    const auto sinceMidnight = t - floor<days>(t);
    return static_cast<int>(duration_cast<hours>(sinceMidnight).count());
}

std::int64_t RequestCodeChecker::currentCode() const { return utcHour(clock_.now()) * multiplier_; }

bool RequestCodeChecker::accepts(std::string_view code) const
{
    // Digits only: from_chars alone would take a leading '-', and a length cap
    // keeps the conversion from overflowing.
    if (code.empty() || code.size() > 12)
        return false;
    for (char c : code)
        if (c < '0' || c > '9')
            return false;
    // The app writes codes without leading zeros; only one spelling of a code is valid.
    if (code.size() > 1 && code.front() == '0')
        return false;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
    if (ec != std::errc{} || end != code.data() + code.size())
        return false;
    const int hour = utcHour(clock_.now());
    const int previous = (hour + 23) % 24;
    return value == hour * multiplier_ || value == previous * multiplier_;
}

} // namespace brimwall::standin
