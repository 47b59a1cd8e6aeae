/*
 * Writes the timing lines and counts a window's swapped frames. timingMark() stamps the present
 * moment and hands over to timingMarkAt(), which formats the line; watchFrames() feeds it from the
 * window's swap signal. The stamps taken here share one steady clock, so they can be subtracted
 * from each other.
 */
#include "hooks/QtTiming.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#include <atomic>
#include <chrono>
#include <memory>

namespace brimwall::qt {

Q_LOGGING_CATEGORY(lcTiming, "brimwall.timing", QtInfoMsg)

long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

QStringView graphicsApiName(QQuickWindow* window)
{
    const QSGRendererInterface* renderer = window->rendererInterface();
    switch (renderer ? renderer->graphicsApi() : QSGRendererInterface::Unknown) {
    case QSGRendererInterface::Software:
        return u"software";
    case QSGRendererInterface::OpenGL:
        return u"opengl";
    case QSGRendererInterface::Vulkan:
        return u"vulkan";
    default:
        return u"other";
    }
}

} // namespace

void timingMark(const char* what, QStringView detail)
{
    // Tested here as well, so that the clock is not read when timing is off.
    if (timingOn())
        timingMarkAt(what, detail, monotonicNs());
}

void timingMarkAt(const char* what, QStringView detail, long long ns)
{
    if (!timingOn())
        return;
    // An empty detail becomes "-", so a reader splitting at spaces still finds the time in its
    // place.
    qCDebug(lcTiming).noquote().nospace()
        << "timing " << what << ' ' << (detail.isEmpty() ? QStringView(u"-") : detail) << ' ' << ns;
}

void watchFrames(QQuickWindow* window)
{
    if (!window || !timingOn())
        return;
    // Owned by the lambda, so it lives as long as the connection; atomic as the swap may come from
    // another thread.
    auto count = std::make_shared<std::atomic<long long>>(0);
    // Direct: the signal may come from the render thread, and the stamp belongs to the swap.
    // The software scene graph's render loop emits it too.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, count] {
            const long long n = ++*count;
            if (n == 1)
                timingMark("renderer", graphicsApiName(window));
            timingMark("frame", QString::number(n));
        },
        Qt::DirectConnection);
}

} // namespace brimwall::qt
