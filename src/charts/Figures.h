#pragma once
// Counts, rates and durations as the dashboard shows them, in English as the rest of the
// app's texts: "12,408", "1 IP", "310 IPs/min", "1h 20m".
// ICU's formats are made at the first text that needs them: English writes a count under a
// thousand as its digits alone, and a dashboard that shows only such counts (its home
// panel, a small server's players) would otherwise keep about 2 MiB of ICU's code and data
// paged in for them.
#include "text/Text.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace brimwall::charts {

class Figures {
public:
    Figures();
    ~Figures();
    Figures(const Figures&) = delete;
    Figures& operator=(const Figures&) = delete;

    Text count(std::int64_t value) const;
    Text addresses(std::int64_t value) const;
    Text perMinute(std::int64_t value) const;
    // The two largest units that are not zero, from days down to seconds; less than a second
    // reads "0s".
    Text duration(std::chrono::milliseconds span) const;

    // Whether ICU's formats are made yet.
    bool icuMade() const { return icu_ != nullptr; }

private:
    struct Icu;
    const Icu& icu() const;
    mutable std::unique_ptr<Icu> icu_;
};

} // namespace brimwall::charts
