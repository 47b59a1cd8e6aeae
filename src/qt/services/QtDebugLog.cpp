#include "qt/services/QtDebugLog.h"

#include <QDebug>

namespace brimwall::qt {

QtDebugLog::QtDebugLog() : sink_([](const QString& line) { qInfo().noquote() << line; }) {}

QtDebugLog::QtDebugLog(Sink sink) : sink_(std::move(sink)) {}

void QtDebugLog::write(const OptText& line) { sink_(line ? QString::fromStdU16String(*line) : QStringLiteral("Null")); }

} // namespace brimwall::qt
