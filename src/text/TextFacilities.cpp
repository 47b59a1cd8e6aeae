/*
 * Searches a text by ICU collation, and offers plain replacement and digit tests on single UTF-16
 * units. Both public searches run through one helper, which opens a new search object for each
 * call but borrows the calling thread's cached collator. A marker that is not there comes back as
 * an empty optional, while ICU errors and texts too long for ICU are thrown.
 */
#include "text/TextFacilities.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/usearch.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace brimwall::text {

namespace {

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};
struct SearchCloser {
    void operator()(UStringSearch* s) const { usearch_close(s); }
};

// Opening a collator loads and builds its tailoring, too slow to repeat on every
// search. A collator is not safe for concurrent use, so each thread keeps its own;
// it is reopened when the default locale has changed since.
UCollator* collatorForDefaultLocale()
{
    struct Cache {
        std::string locale;
        std::unique_ptr<UCollator, CollatorCloser> collator;
    };
    thread_local Cache cache;

    const char* locale = uloc_getDefault();
    if (!cache.collator || cache.locale != locale) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UCollator, CollatorCloser> opened(ucol_open(locale, &status));
        if (U_FAILURE(status) || !opened)
            throw std::runtime_error(
                std::string("ICU: no collator for locale '") + locale + "': " + u_errorName(status));
        // Reached only after a successful open, so a failed one leaves the previous collator and
        // its name paired, and the next call tries again. The pointer returned below still belongs
        // to the cache and dies when this thread reopens for another locale.
        cache.collator = std::move(opened);
        cache.locale = locale;
    }
    return cache.collator.get();
}

std::int32_t icuLength(TextView text)
{
    // ICU counts in int32_t and takes a length of -1 to mean NUL-terminated, so a size that
    // wrapped in the cast could be misread.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("text too long to search");
    return static_cast<std::int32_t>(text.size());
}

enum class Direction { first, last };

std::optional<std::size_t> find(TextView text, TextView marker, Direction direction)
{
    // An empty marker thus counts as missing, where std::u16string_view::find would report
    // position 0.
    if (text.empty() || marker.empty())
        return std::nullopt; // ICU refuses empty texts and patterns
    const std::int32_t textLength = icuLength(text);
    const std::int32_t markerLength = icuLength(marker);

    UErrorCode status = U_ZERO_ERROR;
    // The search refers to the caller's text and marker without copying them, and closing it
    // leaves the borrowed collator open.
    std::unique_ptr<UStringSearch, SearchCloser> search(
        usearch_openFromCollator(reinterpret_cast<const UChar*>(marker.data()), markerLength,
            reinterpret_cast<const UChar*>(text.data()), textLength, collatorForDefaultLocale(), nullptr, &status));
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("ICU: cannot search: ") + u_errorName(status));

    const std::int32_t at
        = direction == Direction::first ? usearch_first(search.get(), &status) : usearch_last(search.get(), &status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("ICU: search failed: ") + u_errorName(status));
    if (at == USEARCH_DONE)
        return std::nullopt;
    return static_cast<std::size_t>(at);
}

} // namespace

std::optional<std::size_t> findFirst(TextView text, TextView marker) { return find(text, marker, Direction::first); }

std::optional<std::size_t> findLast(TextView text, TextView marker) { return find(text, marker, Direction::last); }

Text replaceAll(TextView text, char16_t from, char16_t to)
{
    Text out(text);
    for (char16_t& unit : out)
        if (unit == from)
            unit = to;
    return out;
}

bool isDecimalDigit(char16_t unit) { return u_charType(unit) == U_DECIMAL_DIGIT_NUMBER; }

} // namespace brimwall::text
