#include "charts/Figures.h"

#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/msgfmt.h>
#include <unicode/numberformatter.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace brimwall::charts {

namespace {

void check(UErrorCode status, const char* what)
{
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("Figures: cannot ") + what + ": " + u_errorName(status));
}

Text toText(const icu::UnicodeString& s) { return Text(reinterpret_cast<const char16_t*>(s.getBuffer()), s.length()); }

} // namespace

struct Figures::Icu {
    icu::number::LocalizedNumberFormatter numbers;
    std::unique_ptr<icu::MessageFormat> addresses;
    std::unique_ptr<icu::MessageFormat> perMinute;
    std::unique_ptr<icu::MeasureFormat> durations;

    Text message(const icu::MessageFormat& format, std::int64_t value) const
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Formattable args[] = {icu::Formattable(static_cast<int64_t>(value))};
        icu::UnicodeString out;
        icu::FieldPosition position;
        format.format(args, 1, out, position, status);
        check(status, "format a figure");
        return toText(out);
    }
};

Figures::Figures() : icu_(std::make_unique<Icu>())
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale& english = icu::Locale::getEnglish();
    icu_->numbers = icu::number::NumberFormatter::withLocale(english);
    icu_->addresses = std::make_unique<icu::MessageFormat>(
        icu::UnicodeString(u"{0, plural, one {# IP} other {# IPs}}"), english, status);
    icu_->perMinute = std::make_unique<icu::MessageFormat>(
        icu::UnicodeString(u"{0, plural, one {# IP/min} other {# IPs/min}}"), english, status);
    icu_->durations = std::make_unique<icu::MeasureFormat>(english, UMEASFMT_WIDTH_NARROW, status);
    check(status, "set up the formats");
}

Figures::~Figures() = default;

Text Figures::count(std::int64_t value) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = icu_->numbers.formatInt(value, status).toString(status);
    check(status, "format a count");
    return toText(out);
}

Text Figures::addresses(std::int64_t value) const { return icu_->message(*icu_->addresses, value); }

Text Figures::perMinute(std::int64_t value) const { return icu_->message(*icu_->perMinute, value); }

Text Figures::duration(std::chrono::milliseconds span) const
{
    using namespace std::chrono;
    std::int64_t left = std::max<std::int64_t>(duration_cast<seconds>(span).count(), 0);
    const std::pair<std::int64_t, icu::MeasureUnit> units[] = {{86400, icu::MeasureUnit::getDay()},
        {3600, icu::MeasureUnit::getHour()}, {60, icu::MeasureUnit::getMinute()}, {1, icu::MeasureUnit::getSecond()}};
    UErrorCode status = U_ZERO_ERROR;
    std::vector<icu::Measure> parts;
    int taken = 0;
    for (const auto& [unitSeconds, unit] : units) {
        const std::int64_t n = left / unitSeconds;
        left %= unitSeconds;
        if (taken == 0 && n == 0 && unitSeconds != 1)
            continue;
        // The unit below the largest one only when it is not zero: "2h", not "2h 0m".
        if (n > 0 || parts.empty())
            parts.emplace_back(icu::Formattable(static_cast<int64_t>(n)), unit.clone(), status);
        if (++taken == 2)
            break;
    }
    icu::UnicodeString out;
    icu::FieldPosition position;
    icu_->durations->formatMeasures(parts.data(), static_cast<int32_t>(parts.size()), out, position, status);
    check(status, "format a duration");
    return toText(out);
}

} // namespace brimwall::charts
