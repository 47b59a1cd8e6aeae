// The app: the Qt platform objects, the window and the first scene.
#include "app/SceneCatalog.h"
#include "platform/qt/QmlSceneHost.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDebugLog.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtSequenceRunner.h"
#include "platform/qt/QtSettingsStore.h"

#include <brimwall/BuildSettings.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

using namespace brimwall;

int main(int argc, char* argv[])
{
    // The debug log's lines are the messages alone.
    qSetMessagePattern(QStringLiteral("%{message}"));
    // Explicit, so that the screens look the same on every platform.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Brimwall"));
    QGuiApplication::setApplicationName(QStringLiteral("Brimwall"));

    qt::QtDebugLog log;
    qt::QtSettingsStore store;
    qt::QtHttpClient http(QByteArray(build::extraCaPem.data(), qsizetype(build::extraCaPem.size())));
    qt::QtClock clock;
    qt::QtSequenceRunnerFactory sequences(log);

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Brimwall/Main.qml")));
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) {
        std::fputs("the main window could not be created\n", stderr);
        return 1;
    }
    auto* container = window->findChild<QQuickItem*>(QStringLiteral("sceneContainer"));
    if (!container)
        container = window->contentItem();

    qt::QmlSceneHost scenes(engine, *container, log);
    Services services{store, http, scenes, log, clock, sequences};
    scenes.setComponentFactory([&services](std::string_view name) { return createSceneComponents(name, services); });
    scenes.loadScene("Connect");

    const int status = QGuiApplication::exec();
    // While everything the components use is still there.
    scenes.clear();
    return status;
}
