#pragma once
// The app's debug log as Qt log messages, so that each platform routes them where its
// logs go (stderr on a desktop, the system log on a phone). main() sets a message
// pattern of the message alone, which makes them plain lines; control characters in a
// line are written as backslash escapes (text/Printable.h), so each stays one line.
#include "device/Facilities.h"

#include <QString>

#include <functional>

namespace brimwall::qt {

class QtDebugLog : public DebugLog {
public:
    using Sink = std::function<void(const QString& line)>;
    // The default sink is Qt's info messages of the default category, as qInfo() writes them.
    QtDebugLog();
    explicit QtDebugLog(Sink sink);

    using DebugLog::write;
    void write(const OptText& line) override;

private:
    Sink sink_;
};

} // namespace brimwall::qt
