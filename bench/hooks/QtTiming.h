#pragma once
// Time stamps for the benchmark, on the logging category "brimwall.timing" (debug, off
// by default; QT_LOGGING_RULES="brimwall.timing=true" turns it on). Each mark is one line
// "timing <what> <detail> <ns>", the time on the monotonic clock, so that a launcher can
// set it against the moment it started the process. Off, nothing is connected and a mark
// costs one flag test.
#include <QLoggingCategory>
#include <QStringView>

class QQuickWindow;

namespace brimwall::qt {

Q_DECLARE_LOGGING_CATEGORY(lcTiming)

inline bool timingOn() { return lcTiming().isDebugEnabled(); }

void timingMark(const char* what, QStringView detail = {});
// The same with a time of its own (the start of what it marks).
void timingMarkAt(const char* what, QStringView detail, long long ns);
// The clock of the marks (steady_clock, the monotonic one), in nanoseconds.
long long monotonicNs();

// Marks every frame the window swaps ("frame <n>"), and before the first the graphics API
// that renders it ("renderer software", "renderer opengl"), when timing is on.
void watchFrames(QQuickWindow* window);

} // namespace brimwall::qt
