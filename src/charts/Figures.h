#pragma once
// Counts, rates and durations as the dashboard shows them, in English as the rest of the
// app's texts: "12,408", "1 IP", "310 IPs/min", "1h 20m".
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

private:
    struct Icu;
    std::unique_ptr<Icu> icu_;
};

} // namespace brimwall::charts
