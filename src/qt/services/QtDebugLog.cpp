#include "qt/services/QtDebugLog.h"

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

void QtDebugLog::write(const OptText& line) { sink_(line ? QString::fromStdU16String(*line) : QStringLiteral("Null")); }

} // namespace brimwall::qt
