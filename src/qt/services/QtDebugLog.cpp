#include "qt/services/QtDebugLog.h"

#include "text/Printable.h"

#include <QLoggingCategory>

namespace brimwall::qt {

// As qInfo() would, without a QDebug stream around each line: three of them lie on the
// dashboard's refresh. The default category's rules still apply.
QtDebugLog::QtDebugLog()
    : sink_([](const QString& line) {
          qt_message_output(QtInfoMsg, QMessageLogContext(nullptr, 0, nullptr, "default"), line);
      })
{
}

QtDebugLog::QtDebugLog(Sink sink) : sink_(std::move(sink)) {}

// The lines carry the services' replies as they came: a line break or a terminal's escape
// in one must not make a line of its own or reach the terminal.
void QtDebugLog::write(const OptText& line)
{
    sink_(line ? QString::fromStdU16String(text::escapedForLog(*line)) : QStringLiteral("Null"));
}

} // namespace brimwall::qt
