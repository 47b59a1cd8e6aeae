#include "dashboard/PullRefresh.h"

namespace brimwall {

PullRefresh::PullRefresh(Services& services, ServerStatus& dashboard) : Component(services), dashboard_(dashboard) {}

void PullRefresh::describe(Binder& binder)
{
    binder.field(PullRefreshState);
    binder.handler("OnPullRefresh", [this] { OnPullRefresh(); });
}

void PullRefresh::OnPullRefresh()
{
    if (*running_)
        return;
    // Shown before anything starts: a state that cannot be shown starts nothing, and the
    // next pull tries again.
    show("refreshing");
    *running_ = true;
    dashboard_.RefreshDashboard([this, running = std::weak_ptr<bool>(running_)] {
        const std::shared_ptr<bool> alive = running.lock();
        if (!alive)
            return;
        *alive = false;
        show("idle");
    });
}

void PullRefresh::show(std::string_view state)
{
    PullRefreshState.ifBound([state](StateView& view) { view.setState(state); });
}

} // namespace brimwall
