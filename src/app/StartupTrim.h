#pragma once
// Gives the memory that the start-up freed back to the system, once, when it has settled:
// the first scene on show or, when that scene is a dashboard, its first refresh ended
// (completed or failed). By then the compiled scenes' temporaries, the first reads of the
// history and the first request's set-up have been freed, and glibc's allocator would keep
// those pages for reuse for as long as the app runs. Elsewhere than glibc it does nothing.
#include "dashboard/ServerStatus.h"

#include <QObject>

namespace brimwall {

class StartupTrim : public RefreshObserver {
public:
    // A scene's components were made; a dashboard among them is watched for its first
    // refresh (the trim outlives it).
    void sceneMade(const std::vector<std::unique_ptr<Component>>& components);
    void sceneShown();

    void refreshCompleted(const RefreshResult& result) override;
    void refreshFailed(
        std::chrono::system_clock::time_point startedAt, const Text& address, const Failure& failure) override;

    bool done() const { return done_; }

private:
    void settled();

    bool shown_ = false;
    bool awaitingRefresh_ = false;
    bool scheduled_ = false;
    bool done_ = false;
    QObject timers_; // ends the scheduled trim if this goes first
};

} // namespace brimwall
