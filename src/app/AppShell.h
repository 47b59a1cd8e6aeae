#pragma once
// The app as one object: the Qt platform objects, the QML engine and window, the scene
// host with the scene catalogue, and the first scene. main() and the autopilot share it,
// so that what the autopilot drives is exactly what a person starts.
#include "app/StartupTrim.h"
#include "qt/scene/QmlSceneHost.h"
#include "qt/services/QtClock.h"
#include "qt/services/QtConnectivity.h"
#include "qt/services/QtDbusNotifier.h"
#include "qt/services/QtDebugLog.h"
#include "qt/services/QtHttpClient.h"
#include "qt/services/QtSequenceRunner.h"
#include "qt/services/QtSettingsStore.h"
#include "qt/services/QtSleepWatch.h"
#include "qt/services/QtUiThread.h"
#include "scenes/SceneCatalog.h"
#include "storage/SqliteHistoryStore.h"

#include <QQmlApplicationEngine>

#include <memory>
#include <string_view>
#include <vector>

class QQmlComponent;
class QQuickWindow;

namespace brimwall {

class AppShell {
public:
    // What must be set before the QGuiApplication exists: the message pattern (the debug
    // log's lines are the messages alone), the Basic style (the same look everywhere), the
    // renderer and the window decorations (app/Renderer, app/WindowDecorations).
    static void prepareProcess();

    // Needs the QGuiApplication, which it names by the app id (shown as "Brimwall"); moves
    // an earlier version's files to the app id's folders first (qt::AppLocations).
    // The scene that start() will be given is read ahead meanwhile.
    explicit AppShell(std::string_view firstScene = "Connect");
    ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    // Opens the window and asks for the first scene; false (with a message on stderr)
    // when the window cannot be made.
    bool start(std::string_view firstScene = "Connect");
    // The event loop; the scenes go before it returns.
    int exec();
    // Takes the scenes down while everything their components use is still there.
    void stop();
    // Brings the window to the front and opens `target` (a panel) on the dashboard, if one
    // is on show: what a click on an alert does.
    void openFromNotification(const std::string& target);

    QQuickWindow* window() const { return window_; }
    qt::QmlSceneHost& scenes() { return *scenes_; }
    qt::QtSettingsStore& store() { return *store_; }
    qt::QtDbusNotifier& notifier() { return *notifier_; }
    // qt::AppLocations::historyFile() ($XDG_DATA_HOME/<app id>/history.sqlite on Linux).
    static QString historyFile();

private:
    static QUrl sceneUrl(std::string_view scene);
    void preload(const QUrl& url);

    std::unique_ptr<qt::QtDebugLog> log_;
    std::unique_ptr<qt::QtSettingsStore> store_;
    std::unique_ptr<qt::QtHttpClient> http_;
    std::unique_ptr<qt::QtClock> clock_;
    std::unique_ptr<qt::QtSequenceRunnerFactory> sequences_;
    // Outlives the scenes: their components leave it when they go.
    std::unique_ptr<qt::QtDbusNotifier> notifier_;
    // Outlives the history, whose reads come back through it.
    std::unique_ptr<qt::QtUiThread> ui_;
    // On the system bus, from the dashboard's first frame on.
    std::unique_ptr<qt::QtConnectivity> connectivity_;
    std::unique_ptr<qt::QtSleepWatch> sleep_;
    std::unique_ptr<storage::SqliteHistoryStore> history_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    // Files read ahead on the engine's loader thread, until the first scene is on show.
    std::vector<std::unique_ptr<QQmlComponent>> preloads_;
    QQuickWindow* window_ = nullptr;
    std::unique_ptr<qt::QmlSceneHost> scenes_;
    std::unique_ptr<Services> services_;
    StartupTrim trim_;
};

} // namespace brimwall
