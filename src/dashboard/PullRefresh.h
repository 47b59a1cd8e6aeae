#pragma once
// Pull to refresh: a pull on a dashboard panel runs one refresh of the dashboard now, by the
// same path as the 5-second loop's, and shows that it runs until it has ended. A pull while
// the pulled refresh still runs does nothing; the loop's own refreshes go on as before and
// neither start nor end a pulled one.
#include "dashboard/ServerStatus.h"
#include "device/Bound.h"
#include "device/Component.h"
#include "device/Widgets.h"

#include <memory>

namespace brimwall {

class PullRefresh : public Component {
public:
    // `dashboard` is a component of the same scene.
    PullRefresh(Services& services, ServerStatus& dashboard);

    // "refreshing" from a pull until its refresh has ended, then "idle".
    OptionalBound<StateView> PullRefreshState{"PullRefreshState"};

    void describe(Binder& binder) override;

    void OnPullRefresh();

    bool refreshing() const { return *running_; }

private:
    void show(std::string_view state);

    ServerStatus& dashboard_;
    // Shared with the pending refresh, which may end after this component has gone.
    std::shared_ptr<bool> running_ = std::make_shared<bool>(false);
};

} // namespace brimwall
