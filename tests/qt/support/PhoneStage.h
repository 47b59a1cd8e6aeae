#pragma once
// The app as on a phone, for the screen tests of touch, gestures and sizes: requests go to
// the test platform's HTTP double, which the test answers, and the step sequences run on
// virtual time, so that no tick of the refresh loop comes unasked. Every trigger that the
// side menu's controllers get is kept, in order.
#include "MenuTriggers.h"
#include "Replies.h"
#include "TestPlatform.h"
#include "connect/RecentServers.h"
#include "qt/scene/QmlAnimationController.h"
#include "qt/scene/QmlDeferredPart.h"
#include "support/AppStage.h"
#include "support/QuickInput.h"

#include <algorithm>
#include <memory>

namespace brimwall::testing {

inline const QString storedAddress = QStringLiteral("127.0.0.1:25565");

inline const QStringList burgerHandlers{"BurgerMenuClick", "OnClickBurgerHideOrShowPanel"};
inline const QStringList openingTriggers = menuTriggers(true);
inline const QStringList closingTriggers = menuTriggers(false);

// The app on the HTTP double and virtual time, each trigger the menu's controllers get
// kept in order.
struct Phone {
    RecordingLog timeLog;
    VirtualTime time{timeLog};
    FakeHttp* http = nullptr;
    std::unique_ptr<AppStage> app;
    QStringList triggers;
    // What answerAll() gives the statistics request.
    QString stats = statsReply;

    bool open(const char* scene, bool withStoredAddress, const QStringList& recent = {})
    {
        auto client = std::make_unique<FakeHttp>();
        http = client.get();
        app = std::make_unique<AppStage>(std::move(client));
        app->runners = &time;
        if (withStoredAddress)
            app->store.set("serverip", storedAddress.toStdU16String());
        RecentServers servers(app->store);
        for (auto it = recent.crbegin(); it != recent.crend(); ++it)
            servers.remember(it->toStdU16String());
        if (!app->start(scene) || !app->waitForScene(scene))
            return false;
        watchControllers();
        // The button controllers come with the side menu's drawer, made as it first opens,
        // before the triggers of that opening reach them.
        for (qt::QmlDeferredPart* part : app->host->currentItem()->findChildren<qt::QmlDeferredPart*>())
            if (!part->item() && part->names().contains(menuControllers.last().first))
                QObject::connect(part, &qt::QmlDeferredPart::itemChanged, part, [this] { watchControllers(); });
        return true;
    }
    void watchControllers()
    {
        for (const auto& [name, prefix] : menuControllers) {
            auto* c = qobject_cast<qt::QmlAnimationController*>(app->find(name.toLatin1().constData()));
            if (c && !watched.contains(c)) {
                watched << c;
                QObject::connect(
                    c, &qt::QmlAnimationController::triggered, c, [this](const QString& t) { triggers << t; });
            }
        }
    }
    QList<QObject*> watched;

    QQuickWindow* window() const { return app->window; }
    QQuickItem* item(const char* name) const { return qobject_cast<QQuickItem*>(app->find(name)); }
    QQuickItem* button(const QStringList& handlers) const { return buttonFor(app->host->currentItem(), handlers); }
    // The delegates of a list's rows (their `index`), under the item of the list's field.
    QList<QQuickItem*> rows(const char* list) const
    {
        QList<QQuickItem*> out;
        QList<QQuickItem*> queue{item(list)};
        while (!queue.isEmpty()) {
            QQuickItem* i = queue.takeFirst();
            if (!i)
                continue;
            if (i->property("index").isValid() && i->isVisible())
                out << i;
            queue << i->childItems();
        }
        std::sort(out.begin(), out.end(),
            [](QQuickItem* a, QQuickItem* b) { return a->property("index").toInt() < b->property("index").toInt(); });
        return out;
    }
    // The button of a list's row that asks for `handler` (its `rowHandler`).
    QQuickItem* rowButton(const char* list, int row, const QString& handler) const
    {
        const QList<QQuickItem*> delegates = rows(list);
        if (row < 0 || row >= delegates.size())
            return nullptr;
        for (QQuickItem* i : delegates[row]->findChildren<QQuickItem*>())
            if (i->property("rowHandler").toString() == handler)
                return i;
        return nullptr;
    }
    QString menuState() const
    {
        QObject* c = app->find("BurgerMenuAnim");
        auto* target = c ? c->property("target").value<QQuickItem*>() : nullptr;
        return target ? target->state() : QStringLiteral("<no menu>");
    }
    qreal menuReveal() const
    {
        QObject* c = app->find("BurgerMenuAnim");
        auto* target = c ? c->property("target").value<QQuickItem*>() : nullptr;
        return target ? target->property("reveal").toReal() : -1;
    }
    bool menuSettled() const
    {
        return QTest::qWaitFor([&] { return menuReveal() == 0 || menuReveal() == 1; });
    }

    // Answers every request still waiting: the status online, the statistics with figures.
    void answerAll()
    {
        for (bool answered = true; answered;) {
            answered = false;
            for (RecordedRequest& r : http->requests)
                if (!r.reply.isCompleted() && !r.reply.isAbandoned()) {
                    r.respond((r.method == "GET" ? onlineReply : stats).toStdU16String());
                    answered = true;
                    break; // answering may add a request
                }
        }
    }
    std::size_t statusRequests() const
    {
        std::size_t n = 0;
        for (const RecordedRequest& r : http->requests)
            n += r.method == "GET";
        return n;
    }
};

// As a person brings what lies beyond the window, or under a keyboard over its bottom
// (`sightBottom`, 0 for none), into sight: drags by touch on the scrolling view it lies in,
// by the view's left margin, where the screens have no button. Whether it is in sight.
inline bool dragIntoSight(QQuickWindow* window, const QQuickItem* item, qreal sightBottom = 0)
{
    const qreal bottom = sightBottom > 0 ? sightBottom : window->height();
    const QQuickItem* view = item->parentItem();
    while (view && !view->inherits("QQuickFlickable"))
        view = view->parentItem();
    const auto rect = [](const QQuickItem* i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    // Within what its view shows, not under the bars beside it.
    const auto inSight = [&] {
        const QRectF shown = view ? rect(view) : QRectF(0, 0, window->width(), window->height());
        return rect(item).top() >= std::max(0.0, shown.top())
            && rect(item).bottom() <= std::min(bottom, shown.bottom());
    };
    for (int i = 0; i < 20 && view && !inSight(); ++i) {
        const QRectF shown = rect(view) & QRectF(0, 0, window->width(), bottom);
        const bool up = rect(item).bottom() > shown.bottom();
        // As far as it lies out of sight, and held still before the finger lifts: a page
        // let go while it moves flies on, past what was looked for.
        const qreal need = up ? rect(item).bottom() - shown.bottom() : shown.top() - rect(item).top();
        const int distance = int(std::min(shown.height() * 0.6, need + 16));
        const QPoint from(int(shown.left()) + 8,
            int(up ? shown.bottom() - shown.height() * 0.2 : shown.top() + shown.height() * 0.2));
        Drag finger(window, Pointer::touch, from);
        finger.moveTo(from + QPoint(0, up ? -distance : distance));
        QTest::qWait(150);
        finger.release();
        if (!QTest::qWaitFor([view] { return !view->property("moving").toBool(); }, 5000))
            return false;
    }
    return inSight();
}

inline void shoot(QQuickWindow* window, const QString& name)
{
    QTest::qWait(400); // let transitions settle for the picture
    const QString path = saveScreenshot(window, name);
    QVERIFY2(!path.isEmpty(), qPrintable(name));
    qInfo().noquote() << "screenshot:" << path;
}

} // namespace brimwall::testing
