// The baseline of the start-up and memory figures: a minimal Qt Quick Controls window
// in the app's style, started the way the app starts, so that the difference is the
// app's own cost above the toolkit.
#include "hooks/QtTiming.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTime>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    qSetMessagePattern(QStringLiteral("%{message}"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/BrimwallBench/Window.qml")));
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) {
        std::fputs("the window could not be created\n", stderr);
        return 1;
    }
    brimwall::qt::watchFrames(window);
    brimwall::qt::timingMark("scene", u"Window");

    // --tick-ms N: a label shows the time, rewritten every N ms, as the dashboard's bar is:
    // the idle baseline, one frame per tick.
    QTimer tick;
    if (argc == 3 && std::strcmp(argv[1], "--tick-ms") == 0) {
        QObject* label = window->findChild<QObject*>(QStringLiteral("clock"));
        QObject::connect(&tick, &QTimer::timeout, window, [label] {
            if (label)
                label->setProperty("text", QTime::currentTime().toString(QStringLiteral("'updated' HH:mm:ss")));
        });
        tick.setTimerType(Qt::PreciseTimer);
        tick.start(std::atoi(argv[2]));
    }
    return QGuiApplication::exec();
}
