#include "charts/LocalTime.h"

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <array>
#include <stdexcept>

namespace brimwall::charts {

namespace {

using namespace std::chrono;

UDate toUDate(HistoryTime t) { return static_cast<UDate>(floor<milliseconds>(t).time_since_epoch().count()); }

HistoryTime fromUDate(UDate d)
{
    return HistoryTime(duration_cast<HistoryTime::duration>(milliseconds(static_cast<std::int64_t>(d))));
}

void check(UErrorCode status, const char* what)
{
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("Local time: cannot ") + what + ": " + u_errorName(status));
}

Text toText(const icu::UnicodeString& s) { return Text(reinterpret_cast<const char16_t*>(s.getBuffer()), s.length()); }

constexpr std::array<const char*, 4> patterns{"HH:mm", "EEE", "d MMM", "d MMM, HH:mm"};

} // namespace

struct LocalTime::Icu {
    std::unique_ptr<icu::TimeZone> zone;
    std::unique_ptr<icu::Calendar> calendar;
    // Made at a style's first use: each holds its own copy of the locale's date symbols, and
    // a screen shows one or two of the styles.
    mutable std::array<std::unique_ptr<icu::SimpleDateFormat>, patterns.size()> formats;

    const icu::SimpleDateFormat& format(TimeStyle style) const
    {
        auto& made = formats[static_cast<std::size_t>(style)];
        if (!made) {
            UErrorCode status = U_ZERO_ERROR;
            auto format = std::make_unique<icu::SimpleDateFormat>(
                icu::UnicodeString(patterns[static_cast<std::size_t>(style)]), icu::Locale::getEnglish(), status);
            check(status, "make a date format");
            format->setTimeZone(*zone);
            made = std::move(format);
        }
        return *made;
    }
};

LocalTime::LocalTime(std::string zone) : zone_(std::move(zone)), icu_(std::make_unique<Icu>())
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale& english = icu::Locale::getEnglish();
    icu_->zone.reset(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone_)));
    if (*icu_->zone == icu::TimeZone::getUnknown())
        icu_->zone.reset(icu::TimeZone::getGMT()->clone());
    icu_->calendar.reset(icu::Calendar::createInstance(icu_->zone->clone(), english, status));
    check(status, "make a calendar");
}

LocalTime::~LocalTime() = default;

Text LocalTime::format(HistoryTime time, TimeStyle style) const
{
    icu::UnicodeString out;
    icu_->format(style).format(toUDate(time), out);
    return toText(out);
}

void LocalTime::prepare(TimeStyle style) const { icu_->format(style); }

std::vector<HistoryTime> LocalTime::ticks(HistoryTime from, HistoryTime to, Ticks ticks) const
{
    std::vector<HistoryTime> out;
    if (to < from)
        return out;
    icu::Calendar& cal = *icu_->calendar;
    UErrorCode status = U_ZERO_ERROR;
    const UDate end = toUDate(to);

    if (ticks == Ticks::quarterHours || ticks == Ticks::sixHours) {
        // Every zone's offset is a whole number of quarter hours, so the local boundaries
        // are among the UTC quarter hours; which ones depends on the offset of the day.
        constexpr std::int64_t quarterMs = 15 * 60 * 1000;
        const std::int64_t start = floor<milliseconds>(from).time_since_epoch().count();
        // Rounded up: division truncates towards zero, which is up for a negative start.
        const std::int64_t first = (start / quarterMs + (start > 0 && start % quarterMs != 0)) * quarterMs;
        for (std::int64_t t = first; static_cast<UDate>(t) <= end; t += quarterMs) {
            cal.setTime(static_cast<UDate>(t), status);
            const std::int32_t minute = cal.get(UCAL_MINUTE, status);
            const std::int32_t hour = cal.get(UCAL_HOUR_OF_DAY, status);
            check(status, "read a local time");
            const bool boundary = ticks == Ticks::quarterHours ? minute % 15 == 0 : minute == 0 && hour % 6 == 0;
            if (boundary)
                out.push_back(fromUDate(static_cast<UDate>(t)));
        }
        return out;
    }

    // Local midnights, stepped by calendar day so that a 23- or 25-hour day keeps them at 00:00.
    cal.setTime(toUDate(from), status);
    cal.set(UCAL_HOUR_OF_DAY, 0);
    cal.set(UCAL_MINUTE, 0);
    cal.set(UCAL_SECOND, 0);
    cal.set(UCAL_MILLISECOND, 0);
    for (;;) {
        const UDate t = cal.getTime(status);
        check(status, "step a local day");
        if (t > end)
            break;
        const bool wanted = ticks == Ticks::midnights || cal.get(UCAL_DAY_OF_WEEK, status) == UCAL_MONDAY;
        if (t >= toUDate(from) && wanted)
            out.push_back(fromUDate(t));
        cal.add(UCAL_DATE, 1, status);
    }
    check(status, "step a local day");
    return out;
}

} // namespace brimwall::charts
