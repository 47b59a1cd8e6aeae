#pragma once
// When a growing blacklist counts as an attack. The detector (AttackDetector.h) applies
// these to the server's blacklisted count, sample by sample.
#include "device/HistoryStore.h"

#include <chrono>
#include <cstdint>

namespace brimwall::history {

// An attack starts when the count has grown by at least `startGrowth` IPs within
// `startWindow`, measured from the oldest sample of the window (the reference). It began
// at the first sample above the reference; the IPs newly blocked count from the
// reference, the players online before it are those of the sample just before it began.
inline constexpr std::int64_t startGrowth = 20;
inline constexpr std::chrono::seconds startWindow{30};

// It ends when the count has not grown for `quietEnd`; its end is then the last sample at
// which it grew. Samples keep coming every 5 s, so the first one past that time ends it.
// Until then it is open: stored with no end and updated at every sample. The fewest
// players are taken over every sample while it was open, the quiet minute after the last
// growth included, since players tend to drop off a little after the flood.
inline constexpr std::chrono::seconds quietEnd{60};

// No sample for longer than history::sampleGap (three refresh periods, 15 s: the app was
// closed, refreshes failed; device/HistoryStore.h), and a gap of the phone's of any length
// (no network, asleep), end an open attack at its last sample, and the count after the gap
// is a new baseline: what grew while nobody looked is not an attack. So is a count that fell (the list was purged):
// growth is counted from there, and an open attack goes on adding what grows after the purge.

// Rates are taken between samples at least this far apart, so that two refreshes that
// overlapped and completed a few milliseconds apart do not make a spike.
inline constexpr std::chrono::milliseconds rateSpan{std::chrono::milliseconds(samplePeriod) / 2};

} // namespace brimwall::history
