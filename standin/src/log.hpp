#pragma once
#include <string>
#include <string_view>

namespace brimwall::standin {

// One line on stderr with a UTC timestamp. Lines from different threads do
// not interleave.
void logLine(std::string_view text);

// Makes client-chosen text safe for a log line: control and non-ASCII bytes
// become \xNN, and long text is cut.
std::string logSafe(std::string_view text, std::size_t maxBytes = 200);

} // namespace brimwall::standin
