#pragma once
// The app as main() wires it (the real window, scene host, scene catalogue and platform
// objects), with its settings in a temporary file and its debug log kept for the test.
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "qt/scene/QmlDeferredPart.h"
#include "qt/scene/QmlSceneHost.h"
#include "qt/services/QtClock.h"
#include "qt/services/QtDebugLog.h"
#include "qt/services/QtHttpClient.h"
#include "qt/services/QtSequenceRunner.h"
#include "qt/services/QtSettingsStore.h"
#include "qt/services/QtUiThread.h"
#include "scenes/SceneCatalog.h"
#include "storage/SqliteHistoryStore.h"

#include <memory>

namespace brimwall::testing {

// Requests that never complete: for tests that must send nothing anywhere.
class SilentHttp : public HttpClient {
public:
    Future<Text> get(std::string) override { return park(); }
    Future<Text> post(std::string, RequestBody) override { return park(); }
    int requests = 0;

private:
    Future<Text> park()
    {
        ++requests;
        return pending_.emplace_back().future();
    }
    std::vector<Promise<Text>> pending_;
};

struct AppStage {
    QTemporaryDir dir;
    QStringList logLines;
    qt::QtDebugLog log{[this](const QString& line) { logLines << line; }};
    qt::QtSettingsStore store{dir.filePath(QStringLiteral("Brimwall.conf"))};
    std::unique_ptr<HttpClient> http;
    qt::QtClock clock;
    qt::QtSequenceRunnerFactory sequences{log};
    qt::QtUiThread ui;
    storage::SqliteHistoryStore history{
        QFile::encodeName(dir.filePath(QStringLiteral("history.sqlite"))).toStdString(), log, clock, ui};
    // What runs the components' step sequences; a test may set another before start(),
    // e.g. one on virtual time, so that no tick of the refresh loop comes unasked.
    SequenceRunnerFactory* runners = &sequences;
    // The phone's network and sleep; none unless a test gives them before start().
    Connectivity* connectivity = &Connectivity::none();
    SleepWatch* sleep = &SleepWatch::none();
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    std::unique_ptr<qt::QmlSceneHost> host;
    std::unique_ptr<Services> services;
    // The components of the scene made last, for a test that drives one directly.
    std::vector<Component*> components;

    explicit AppStage(std::unique_ptr<HttpClient> client) : http(std::move(client)) {}
    ~AppStage() { host.reset(); } // the components go while all they use is there

    // Opens the window and asks for the first scene; false if the window cannot be made.
    bool start(const char* scene)
    {
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Brimwall/Main.qml")));
        window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        if (!window)
            return false;
        auto* container = window->findChild<QQuickItem*>(QStringLiteral("sceneContainer"));
        if (!container)
            return false;
        host = std::make_unique<qt::QmlSceneHost>(engine, *container, log);
        host->showWindowWithFirstScene(*window);
        services = std::make_unique<Services>(
            Services{store, *http, *host, log, clock, *runners, history, Notifier::none(), *connectivity, *sleep});
        host->setComponentFactory([this](std::string_view name) {
            auto made = createSceneComponents(name, *services);
            components.clear();
            for (const auto& c : made)
                components.push_back(c.get());
            return made;
        });
        host->loadScene(scene);
        return QTest::qWaitForWindowExposed(window);
    }

    bool waitForScene(const char* scene, int ms = 15000)
    {
        return QTest::qWaitFor([&] { return host->currentScene() == QLatin1String(scene) && !host->isLoading(); }, ms);
    }

    // The first screen as the app starts: a returning operator's (an address stored) goes
    // on to the dashboard, a new one's stays on the connection screen, its page made.
    bool startFirstScreen(bool returning)
    {
        if (returning)
            store.set("serverip", u"127.0.0.1:25565");
        if (!start("Connect"))
            return false;
        if (returning)
            return waitForScene("MainMenu");
        // The page itself is made when first shown.
        return waitForScene("Connect") && QTest::qWaitFor([&] { return find("StatusText") != nullptr; });
    }

    template <class C> C* component() const
    {
        for (Component* c : components)
            if (auto* found = dynamic_cast<C*>(c))
                return found;
        return nullptr;
    }
    QObject* find(const char* name) const
    {
        return host->currentItem() ? host->currentItem()->findChild<QObject*>(QString::fromLatin1(name)) : nullptr;
    }
    // The object of that name; one in a deferred part not made yet is looked up once that
    // part is made (hidden or shown as it is), so that what is read is what it shows.
    QObject* findMade(const char* name) const
    {
        if (QObject* o = find(name))
            return o;
        if (!host->currentItem())
            return nullptr;
        const QString key = QString::fromLatin1(name);
        for (qt::QmlDeferredPart* part : host->currentItem()->findChildren<qt::QmlDeferredPart*>())
            if (!part->item() && part->names().contains(key)) {
                part->make();
                return find(name);
            }
        return nullptr;
    }
    QString text(const char* name) const
    {
        QObject* o = findMade(name);
        return o ? o->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }
};

} // namespace brimwall::testing
