#include "hooks/BenchHooks.h"

#include "dashboard/Panels.h"
#include "hooks/BenchSession.h"
#include "hooks/QtTiming.h"
#include "qt/scene/QmlSceneHost.h"
#include "qt/scene/QmlWidgets.h"
#include "tasks/PendingMemory.h"

#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <qpa/qwindowsysteminterface.h>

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

QStringList clickHandlersOf(const QObject* o)
{
    if (o->metaObject()->indexOfProperty("clickHandlers") < 0)
        return {};
    QVariant v = o->property("clickHandlers");
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        v = v.value<QJSValue>().toVariant();
    return v.toStringList();
}

// The button a person could press now whose handlers are exactly these: of several, the
// smallest (a cross rather than the scrim behind it).
QQuickItem* buttonFor(QQuickItem* root, const QStringList& handlers)
{
    QQuickItem* best = nullptr;
    for (QQuickItem* item : root->findChildren<QQuickItem*>())
        if (item->isVisible() && item->isEnabled() && clickHandlersOf(item) == handlers
            && (!best || item->width() * item->height() < best->width() * best->height()))
            best = item;
    return best;
}

// A press and a release at the button's centre, queued as the platform queues a person's
// input: the program takes them in a turn of its own.
bool click(QQuickWindow* window, QQuickItem* root, const QStringList& handlers)
{
    QQuickItem* button = root ? buttonFor(root, handlers) : nullptr;
    if (!button)
        return false;
    const QPointF at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    const QPointF global = window->mapToGlobal(at);
    QWindowSystemInterface::handleMouseEvent(
        window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent(
        window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    return true;
}

// The dashboard's steps: "menu" presses the burger, "panel-N" the side menu's entry N (in
// menu order), "range-R" the charts' range button R (1h, 24h, 7d, 30d) of the panel on show.
bool performOnDashboard(QQuickWindow* window, QmlSceneHost& scenes, const QString& step)
{
    QQuickItem* root = scenes.currentItem();
    if (step == QLatin1String("menu"))
        return click(window, root, {QStringLiteral("BurgerMenuClick"), QStringLiteral("OnClickBurgerHideOrShowPanel")});
    if (step.startsWith(QLatin1String("panel-"))) {
        bool number = false;
        const int n = step.mid(6).toInt(&number);
        if (!number || n < 0 || n >= int(panels.size()))
            return false;
        const std::string_view handler = panels[std::size_t(n)].handler;
        return click(window, root,
            {QString::fromLatin1(handler.data(), qsizetype(handler.size())), QStringLiteral("OnClickAnyButton")});
    }
    if (step.startsWith(QLatin1String("range-")))
        return click(window, root, {QStringLiteral("OnClickRange") + step.mid(6)});
    return false;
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
    // The frame probe's session, on the dashboard once it is on show.
    std::unique_ptr<BenchSession> made
        = BenchSession::fromEnvironment([window = QPointer<QQuickWindow>(window), &scenes](const QString& step) {
              return window && performOnDashboard(window, scenes, step);
          });
    if (!made)
        return;
    BenchSession* session = made.release();
    session->setParent(&scenes);
    QObject::connect(&scenes, &QmlSceneHost::sceneShown, session, [session](const QString& name) {
        if (name == QLatin1String("MainMenu"))
            session->start();
    });
}

} // namespace brimwall::qt
