#pragma once
// The system's word on sleep from logind on the system bus: org.freedesktop.login1's
// PrepareForSleep(true) before a suspend, PrepareForSleep(false) once resumed. Only the
// signal of the name's owner counts. Nothing touches the bus before the first listener;
// without logind nothing is said, and the dashboard finds a sleep by its clocks alone.
// moc (Qt 6.4) cannot parse the C++20 library headers these pull in, and needs none of them.
#ifndef Q_MOC_RUN
#include "device/Facilities.h"
#include "device/SleepWatch.h"
#endif

#include <QObject>

namespace brimwall::qt {

class QtSleepWatch : public QObject, public SleepWatch {
    Q_OBJECT
public:
    explicit QtSleepWatch(DebugLog& log, QObject* parent = nullptr);

    static constexpr const char* service = "org.freedesktop.login1";
    static constexpr const char* path = "/org/freedesktop/login1";
    static constexpr const char* interface = "org.freedesktop.login1.Manager";

protected:
    void startWatching() override;

private slots:
    void onPrepareForSleep(bool start);

private:
    DebugLog& log_;
};

} // namespace brimwall::qt
