#include "charts/Figures.h"

#include <unicode/listformatter.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>

#include <array>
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

// A text per plural category of the number in front of it; English has "one" and "other".
struct PluralTexts {
    const char16_t* one;
    const char16_t* other;
};
constexpr PluralTexts addressTexts{u" IP", u" IPs"};
constexpr PluralTexts perMinuteTexts{u" IP/min", u" IPs/min"};

} // namespace

// The plural rules with the formatted number and a list of unit formats rather than a
// message format and a measure format: the same text from fewer of ICU's resource bundles,
// which stay paged in for as long as the app runs.
struct Figures::Icu {
    icu::number::LocalizedNumberFormatter numbers;
    std::unique_ptr<icu::PluralRules> plurals;
    // Days, hours, minutes, seconds, narrow ("2d", "3h").
    std::array<icu::number::LocalizedNumberFormatter, 4> units;
    std::unique_ptr<icu::ListFormatter> unitList;

    Text plural(std::int64_t value, const PluralTexts& texts) const
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::number::FormattedNumber number = numbers.formatInt(value, status);
        // The category of the number as shown, as a message format's plural selects it.
        const icu::UnicodeString category = plurals->select(number, status);
        icu::UnicodeString out = number.toString(status);
        check(status, "format a figure");
        out.append(icu::UnicodeString(category == icu::UnicodeString(u"one") ? texts.one : texts.other));
        return toText(out);
    }
};

Figures::Figures() = default;

Figures::~Figures() = default;

const Figures::Icu& Figures::icu() const
{
    if (icu_)
        return *icu_;
    auto made = std::make_unique<Icu>();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale& english = icu::Locale::getEnglish();
    made->numbers = icu::number::NumberFormatter::withLocale(english);
    made->plurals.reset(icu::PluralRules::forLocale(english, status));
    check(status, "set up the plural rules");
    const icu::MeasureUnit units[] = {icu::MeasureUnit::getDay(), icu::MeasureUnit::getHour(),
        icu::MeasureUnit::getMinute(), icu::MeasureUnit::getSecond()};
    for (std::size_t i = 0; i < made->units.size(); ++i)
        made->units[i] = made->numbers.unit(units[i]).unitWidth(UNUM_UNIT_WIDTH_NARROW);
    made->unitList.reset(
        icu::ListFormatter::createInstance(english, ULISTFMT_TYPE_UNITS, ULISTFMT_WIDTH_NARROW, status));
    check(status, "set up the formats");
    icu_ = std::move(made);
    return *icu_;
}

Text Figures::count(std::int64_t value) const
{
    // Digits alone below a thousand, no separator, as ICU writes them in English.
    if (value >= 0 && value < 1000) {
        Text out;
        for (std::int64_t left = value;; left /= 10) {
            out.insert(out.begin(), char16_t(u'0' + left % 10));
            if (left < 10)
                break;
        }
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = icu().numbers.formatInt(value, status).toString(status);
    check(status, "format a count");
    return toText(out);
}

Text Figures::addresses(std::int64_t value) const { return icu().plural(value, addressTexts); }

Text Figures::perMinute(std::int64_t value) const { return icu().plural(value, perMinuteTexts); }

Text Figures::duration(std::chrono::milliseconds span) const
{
    using namespace std::chrono;
    std::int64_t left = std::max<std::int64_t>(duration_cast<seconds>(span).count(), 0);
    constexpr std::array<std::int64_t, 4> unitSeconds{86400, 3600, 60, 1};
    UErrorCode status = U_ZERO_ERROR;
    std::vector<icu::UnicodeString> parts;
    int taken = 0;
    for (std::size_t i = 0; i < unitSeconds.size(); ++i) {
        const std::int64_t n = left / unitSeconds[i];
        left %= unitSeconds[i];
        if (taken == 0 && n == 0 && unitSeconds[i] != 1)
            continue;
        // The unit below the largest one only when it is not zero: "2h", not "2h 0m".
        if (n > 0 || parts.empty())
            parts.push_back(icu().units[i].formatInt(n, status).toString(status));
        if (++taken == 2)
            break;
    }
    icu::UnicodeString out;
    icu().unitList->format(parts.data(), static_cast<int32_t>(parts.size()), out, status);
    check(status, "format a duration");
    return toText(out);
}

} // namespace brimwall::charts
