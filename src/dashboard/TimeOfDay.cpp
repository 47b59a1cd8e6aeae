/*
 * Formats moments and spans as short texts with whole-number UTC arithmetic, so no time zone
 * setting affects them. The dated form ends with the time-of-day form, so both write the clock
 * part alike.
 */
#include "dashboard/TimeOfDay.h"

#include <cstdio>
#include <string>

namespace brimwall {

Text utcTimeOfDay(std::chrono::system_clock::time_point moment)
{
    using namespace std::chrono;
    // floor rounds towards the past, so a moment before 1970 still gives 0 to 86399 seconds; a
    // truncating cast could go negative.
    const auto sinceMidnight = floor<seconds>(moment) - floor<days>(moment);
    const hh_mm_ss<seconds> hms(sinceMidnight);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(hms.hours().count()),
        static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return fromUtf8(buffer);
}

Text utcMoment(std::chrono::system_clock::time_point moment, std::chrono::system_clock::time_point today)
{
    using namespace std::chrono;
    const auto day = floor<days>(moment);
    if (day == floor<days>(today))
        return utcTimeOfDay(moment);
    const year_month_day date(day);
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return fromUtf8(buffer) + utcTimeOfDay(moment);
}

Text spanText(std::chrono::system_clock::duration span)
{
    using namespace std::chrono;
    // The cast drops the fraction, so 59.9 s reads "59 s" and not "1 min".
    const long long total = span.count() > 0 ? duration_cast<seconds>(span).count() : 0;
    const auto two = [](long long big, const char* bigUnit, long long small, const char* smallUnit) {
        std::string out = std::to_string(big) + " " + bigUnit;
        // A zero second unit is left out: 7200 s reads "2 h".
        if (small > 0)
            out += " " + std::to_string(small) + " " + smallUnit;
        return fromUtf8(out);
    };
    if (total < 60)
        return fromUtf8(std::to_string(total) + " s");
    if (total < 3600)
        return fromUtf8(std::to_string(total / 60) + " min");
    if (total < 86400)
        return two(total / 3600, "h", total % 3600 / 60, "min");
    // 273600 s gives 3 days with 14400 s over, hence "3 d 4 h"; leftover minutes are dropped.
    return two(total / 86400, "d", total % 86400 / 3600, "h");
}

} // namespace brimwall
