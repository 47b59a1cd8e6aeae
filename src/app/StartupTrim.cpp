/*
 * Waits for two events that may come in either order: the scene being shown and, where a dashboard
 * is watched, its refresh ending. Whichever comes last finds the other's flag set and calls
 * settled(), which queues the one trim.
 */
#include "app/StartupTrim.h"

#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace brimwall {

void StartupTrim::sceneMade(const std::vector<std::unique_ptr<Component>>& components)
{
    if (done_ || shown_)
        return;
    // Cleared first, so a scene without a dashboard doesn't wait for an earlier one's refresh.
    awaitingRefresh_ = false;
    for (const auto& c : components)
        if (auto* dashboard = dynamic_cast<ServerStatus*>(c.get())) {
            dashboard->addRefreshObserver(*this);
            awaitingRefresh_ = true;
        }
}

void StartupTrim::sceneShown()
{
    shown_ = true;
    if (!awaitingRefresh_)
        settled();
}

void StartupTrim::refreshCompleted(const RefreshResult&)
{
    awaitingRefresh_ = false;
    if (shown_)
        settled();
}

void StartupTrim::refreshFailed(std::chrono::system_clock::time_point, const Text&, const Failure&)
{
    awaitingRefresh_ = false;
    if (shown_)
        settled();
}

void StartupTrim::settled()
{
    // Later refreshes still arrive here; only the first call queues a trim.
    if (done_ || scheduled_)
        return;
    scheduled_ = true;
    // After what the event in hand still frees (the refresh's own frames, the observers').
    QTimer::singleShot(0, &timers_, [this] {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        done_ = true;
    });
}

} // namespace brimwall
