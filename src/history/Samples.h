#pragma once
// What a completed refresh leaves in the history.
#include "dashboard/ServerStatus.h"
#include "device/HistoryStore.h"

namespace brimwall::history {

// A figure as the reply gave it (a JSON number's literal text, or a string's content):
// only a whole number in the 64-bit range counts ("1284", "-3"); "1.50", "1e3", " 7",
// "abc", the empty text or none give none.
Count wholeNumber(const OptText& text);

// The sample of a refresh, taken when it completed. A server that is offline has no
// player counts.
HistorySample sampleOf(const RefreshResult& result);

} // namespace brimwall::history
