/*
 * Runs posted work by queueing calls on a QObject that belongs to the thread which created this
 * object.
 */
#include "qt/services/QtUiThread.h"

#include <QMetaObject>

#include <utility>

namespace brimwall::qt {

QtUiThread::QtUiThread() : context_(std::make_unique<QObject>()) {}

QtUiThread::~QtUiThread() = default;

void QtUiThread::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(context_.get(), std::move(work), Qt::QueuedConnection);
}

} // namespace brimwall::qt
