#include "hooks/BenchHooks.h"

#include "hooks/QtTiming.h"
#include "qt/scene/QmlSceneHost.h"
#include "qt/scene/QmlWidgets.h"

namespace brimwall::qt {

namespace {

// A mark on every write would add its own cost to what is measured.
void markRefreshBounds(const std::string& field)
{
    if (field == "ServerIPDownBar" || field == "topwhitelistsize")
        timingMark("text", QString::fromStdString(field));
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
