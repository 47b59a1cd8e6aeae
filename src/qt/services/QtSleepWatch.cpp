#include "qt/services/QtSleepWatch.h"

#include <QDBusConnection>

namespace brimwall::qt {

QtSleepWatch::QtSleepWatch(DebugLog& log, QObject* parent) : QObject(parent), log_(log) {}

void QtSleepWatch::startWatching()
{
    // By the well-known name: the bus tells Qt its owner, and Qt drops the same signal from
    // anyone else.
    const bool connected = QDBusConnection::systemBus().connect(QString::fromLatin1(service), QString::fromLatin1(path),
        QString::fromLatin1(interface), QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
    if (!connected)
        log_.write(u"Phone: no system bus to hear of sleep on; a sleep is found by the clocks");
}

void QtSleepWatch::onPrepareForSleep(bool start)
{
    if (start)
        goingToSleep();
    else
        wokeUp();
}

} // namespace brimwall::qt
