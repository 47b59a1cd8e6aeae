// The stand-in's request-code check: for any text and any time, it accepts exactly the
// decimal codes of the current and the previous UTC hour.
#include "request_code.hpp"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace brimwall::standin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    std::int64_t seconds = 0;
    std::memcpy(&seconds, data, 8);
    seconds %= 200LL * 365 * 86400; // within two centuries either side of the epoch
    ManualClock clock{Clock::time_point(std::chrono::seconds(seconds))};
    RequestCodeChecker checker(clock);
    const std::string code(reinterpret_cast<const char*>(data) + 8, size - 8);

    const int hour = utcHour(clock.now());
    if (hour < 0 || hour > 23)
        std::abort();
    const std::string current = std::to_string(hour * kRequestCodeMultiplier);
    const std::string previous = std::to_string(((hour + 23) % 24) * kRequestCodeMultiplier);
    const bool expected = code == current || code == previous;
    if (checker.accepts(code) != expected)
        std::abort();
    return 0;
}
