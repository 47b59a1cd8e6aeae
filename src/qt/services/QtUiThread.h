#pragma once
// The UI thread as Qt's event loop: work posted from any thread runs there as a queued
// call, in the order posted; what is still queued when this goes never runs.
#include "device/UiThread.h"

#include <QObject>

#include <memory>

namespace brimwall::qt {

class QtUiThread : public UiThread {
public:
    // On the UI thread.
    QtUiThread();
    ~QtUiThread() override;
    void post(std::function<void()> work) override;

private:
    std::unique_ptr<QObject> context_;
};

} // namespace brimwall::qt
