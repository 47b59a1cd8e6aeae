#include "hooks/QtTiming.h"

#include <QQuickWindow>

#include <atomic>
#include <memory>
#include <chrono>

namespace brimwall::qt {

Q_LOGGING_CATEGORY(lcTiming, "brimwall.timing", QtInfoMsg)

namespace {

long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void timingMark(const char* what, QStringView detail)
{
    if (!timingOn())
        return;
    const long long now = monotonicNs();
    qCDebug(lcTiming).noquote().nospace() << "timing " << what << ' ' << (detail.isEmpty() ? QStringView(u"-") : detail)
                                          << ' ' << now;
}

void watchFrames(QQuickWindow* window)
{
    if (!window || !timingOn())
        return;
    auto count = std::make_shared<std::atomic<long long>>(0);
    // Direct: the signal may come from the render thread, and the stamp belongs to the swap.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [count] { timingMark("frame", QString::number(++*count)); }, Qt::DirectConnection);
}

} // namespace brimwall::qt
