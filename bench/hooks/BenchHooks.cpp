#include "hooks/BenchHooks.h"

#include "hooks/QtTiming.h"
#include "qt/scene/QmlSceneHost.h"
#include "qt/scene/QmlWidgets.h"
#include "tasks/PendingMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace brimwall::qt {

namespace {

// The allocator's view beside the launcher's RSS samples, every 500 refresh starts: what
// is live (inuse), what is free but kept (free), of which at the top (top), and mapped;
// and the pending operations' blocks and the chunks they hold.
void markHeap()
{
#if defined(__GLIBC__)
    static long long starts = 0;
    if (++starts % 500 != 0)
        return;
    const struct mallinfo2 m = mallinfo2();
    const PendingMemoryUse pending = pendingMemoryUse();
    timingMark("heap",
        QStringLiteral("starts=%1,arena=%2,inuse=%3,free=%4,top=%5,mapped=%6,pending=%7,reserved=%8")
            .arg(starts)
            .arg(m.arena)
            .arg(m.uordblks)
            .arg(m.fordblks)
            .arg(m.keepcost)
            .arg(m.hblkhd)
            .arg(pending.liveBlocks)
            .arg(pending.reservedBytes));
#endif
}

// A mark on every write would add its own cost to what is measured.
void markRefreshBounds(const std::string& field)
{
    if (field == "ServerIPDownBar" || field == "topwhitelistsize")
        timingMark("text", QString::fromStdString(field));
    // A refresh ends with the bar written again: a start is one not right after the last
    // statistic, as the launcher counts them.
    static bool afterLast = false;
    if (field == "ServerIPDownBar" && !afterLast)
        markHeap();
    if (field == "ServerIPDownBar" || field == "topwhitelistsize")
        afterLast = field == "topwhitelistsize";
}

} // namespace

void installBenchHooks(QQuickWindow* window, QmlSceneHost& scenes)
{
    if (!timingOn())
        return;
    watchFrames(window);
    QObject::connect(
        &scenes, &QmlSceneHost::sceneShown, &scenes, [](const QString& name) { timingMark("scene", name); });
    QmlTextLabel::setWriteObserver(markRefreshBounds);
}

} // namespace brimwall::qt
