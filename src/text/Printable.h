#pragma once
// Texts from outside the app (a service's reply, the address it gave) made fit for a
// place that reads them as lines: a notification, the debug log. Where a line break, a
// terminal's escape sequence or a turn of the writing direction would make such a text
// pass for something of the app's own, it gets a mark that shows it instead.
#include "text/Text.h"

#include <cstddef>

namespace brimwall::text {

// Each control character (category Cc: C0, DEL, C1), line or paragraph separator,
// bidirectional formatting control and lone surrogate as U+FFFD; with `keepNewlines`,
// "\n" stays. Lengths do not change.
Text printable(TextView text, bool keepNewlines = false);

// The same characters, and nothing else, as a backslash escape ("\n", "\r", "\x1B",
// "\u202E"), so that a log line stays one line and says what it held.
Text escapedForLog(TextView text);

// At most `maxUnits` code units: a longer text keeps its start and its last
// `maxUnits / 4` units around a "…", never cutting a surrogate pair.
Text shortenedMiddle(TextView text, std::size_t maxUnits);

} // namespace brimwall::text
