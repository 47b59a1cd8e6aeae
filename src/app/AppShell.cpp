#include "app/AppShell.h"

#include "app/FontWarmup.h"
#include "app/Renderer.h"
#include "app/WindowDecorations.h"
#include "qt/services/AppLocations.h"

#include <brimwall/BuildSettings.h>
#ifdef BRIMWALL_BENCH_HOOKS
#include "hooks/BenchHooks.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

// The screens (module Brimwall) and the scene framework's types (Brimwall.Scene) are
// linked statically.
Q_IMPORT_QML_PLUGIN(BrimwallPlugin)
Q_IMPORT_QML_PLUGIN(Brimwall_ScenePlugin)

namespace brimwall {

void AppShell::prepareProcess()
{
    qSetMessagePattern(QStringLiteral("%{message}"));
    // Through the variable the style reads rather than QQuickStyle, which would link the
    // Controls library and its templates into the start: nothing the first screens make
    // uses them, and they load with the first part that does.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    chooseRenderer();
    chooseWindowDecorations();
}

AppShell::AppShell(std::string_view firstScene)
{
    // The app's identity for Qt: the Wayland window's app id, which the shell matches with
    // the desktop entry of that name, and the name shown for it.
    QGuiApplication::setApplicationName(qt::AppLocations::appId());
    QGuiApplication::setDesktopFileName(qt::AppLocations::appId());
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Brimwall"));

    log_ = std::make_unique<qt::QtDebugLog>();
    // An earlier version's settings and history, before anything opens them.
    qt::AppLocations::moveLegacyFiles(*log_);
    store_ = std::make_unique<qt::QtSettingsStore>();
    // The engine first, and the files of the window and of the first scenes asked for at
    // once: the engine's loader thread reads their imports (the toolkit's plugins and
    // types, most of what the first frame waits for) while this thread makes the platform
    // objects. Only a head start: the scene host loads them as always.
    engine_ = std::make_unique<QQmlApplicationEngine>();
    preload(QUrl(QStringLiteral("qrc:/qt/qml/Brimwall/Main.qml")));
    preload(sceneUrl(firstScene));
    // A returning operator's connection screen goes on to the dashboard at once.
    if (firstScene == "Connect" && store_->hasKey("serverip"))
        preload(sceneUrl("MainMenu"));
    http_
        = std::make_unique<qt::QtHttpClient>(QByteArray(build::extraCaPem.data(), qsizetype(build::extraCaPem.size())));
    clock_ = std::make_unique<qt::QtClock>();
    sequences_ = std::make_unique<qt::QtSequenceRunnerFactory>(*log_);
    // Opened at its first use, by the dashboard; a folder that cannot be made shows then.
    const QString history = historyFile();
    QDir().mkpath(QFileInfo(history).absolutePath());
    ui_ = std::make_unique<qt::QtUiThread>();
    history_
        = std::make_unique<storage::SqliteHistoryStore>(QFile::encodeName(history).toStdString(), *log_, *clock_, *ui_);
    // The dashboard comes first: open its history while the loader thread still reads the
    // scenes' imports, rather than after them on the way to the first frame.
    if (firstScene == "MainMenu" || (firstScene == "Connect" && store_->hasKey("serverip")))
        history_->open();
    notifier_ = std::make_unique<qt::QtDbusNotifier>(*log_);
    notifier_->setActivationHandler([this](const std::string& target) { openFromNotification(target); });
    connectivity_ = std::make_unique<qt::QtConnectivity>(*log_);
    sleep_ = std::make_unique<qt::QtSleepWatch>(*log_);
}

QUrl AppShell::sceneUrl(std::string_view scene)
{
    return qt::QmlSceneHost::moduleSceneBase().resolved(
        QUrl(QString::fromUtf8(scene.data(), qsizetype(scene.size())) + QStringLiteral(".qml")));
}

void AppShell::preload(const QUrl& url)
{
    // Where the scenes' files in subfolders find the module (the scene host adds it too).
    if (!engine_->importPathList().contains(QStringLiteral("qrc:/qt/qml")))
        engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
    preloads_.push_back(std::make_unique<QQmlComponent>(engine_.get(), url, QQmlComponent::Asynchronous));
}

AppShell::~AppShell()
{
    stop();
    scenes_.reset();
    preloads_.clear();
    engine_.reset(); // the window and its items, before the platform objects
}

QString AppShell::historyFile() { return qt::AppLocations::historyFile(); }

bool AppShell::start(std::string_view firstScene)
{
    // The loader thread still reads the scenes: the wait for it in load() is time this
    // thread can spend on the fonts of the first screen shown, the connection screen for a
    // new operator, the dashboard for a returning one.
    if (firstScene == "Connect")
        makeFontEngines(store_->hasKey("serverip") ? dashboardFaces() : connectionScreenFaces());
    engine_->load(QUrl(QStringLiteral("qrc:/qt/qml/Brimwall/Main.qml")));
    const QList<QObject*> roots = engine_->rootObjects();
    window_ = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (!window_) {
        std::fputs("the main window could not be created\n", stderr);
        return false;
    }
    auto* container = window_->findChild<QQuickItem*>(QStringLiteral("sceneContainer"));
    if (!container)
        container = window_->contentItem();

    scenes_ = std::make_unique<qt::QmlSceneHost>(*engine_, *container, *log_);
    scenes_->showWindowWithFirstScene(*window_);
    // Once a scene is on show the head start has served (the loader keeps what it compiled).
    QObject::connect(scenes_.get(), &qt::QmlSceneHost::sceneShown, window_, [this] {
        preloads_.clear();
        trim_.sceneShown();
    });
#ifdef BRIMWALL_BENCH_HOOKS
    qt::installBenchHooks(window_, *scenes_);
#endif
    services_ = std::make_unique<Services>(Services{
        *store_, *http_, *scenes_, *log_, *clock_, *sequences_, *history_, *notifier_, *connectivity_, *sleep_});
    scenes_->setComponentFactory([this](std::string_view name) {
        auto components = createSceneComponents(name, *services_);
        trim_.sceneMade(components);
        return components;
    });
    scenes_->loadScene(firstScene);
    return true;
}

int AppShell::exec()
{
    const int status = QGuiApplication::exec();
    stop();
    return status;
}

void AppShell::openFromNotification(const std::string& target)
{
    if (window_) {
        if (window_->visibility() == QWindow::Minimized || window_->visibility() == QWindow::Hidden)
            window_->showNormal();
        window_->raise();
        window_->requestActivate();
    }
    notifier_->openTarget(target);
}

void AppShell::stop()
{
    if (scenes_)
        scenes_->clear();
}

} // namespace brimwall
