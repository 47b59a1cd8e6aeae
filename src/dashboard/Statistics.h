#pragma once
// The protection statistics as the dashboard shows them, one a row of
// dashboard/Statistics.table, in the order it writes them.
#include "protocol/Records.h"

#include <array>

namespace brimwall {

struct Statistic {
    OptText ProtectionStats::*value;
    const char* label;   // the label that shows it, bound by this name
    const char* caption; // what the tools call it
};

inline constexpr std::array statistics{
#define BRIMWALL_STATISTIC(field, label, caption) Statistic{&ProtectionStats::field, #label, caption},
#include "dashboard/Statistics.inc"
#undef BRIMWALL_STATISTIC
};

} // namespace brimwall
