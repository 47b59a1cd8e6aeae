// The baseline of the start-up and memory figures: a minimal Qt Quick Controls window
// in the app's style, started the way the app starts, so that the difference is the
// app's own cost above the toolkit.
// Built a second time with BENCH_WINDOW_HTTPS as brimwall-bench-window-https: with
// --get URL --ca PEM it makes one GET over TLS, verified as the app verifies, once its
// first frame is shown, so that the memory of TLS alone has a figure of its own.
// With BENCH_SESSION (the frame probe's session, bench/hooks/BenchSession.h) the plain
// window runs the session's animations over its content: the drawer and the page of
// WindowSession.qml, made before the first frame.
#include "hooks/BenchSession.h"
#include "hooks/QtTiming.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTime>
#include <QTimer>
#if BENCH_WINDOW_HTTPS
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#endif

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    qSetMessagePattern(QStringLiteral("%{message}"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);

    QQmlApplicationEngine engine;
#if BENCH_WINDOW_HTTPS
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/BrimwallBenchHttps/Window.qml")));
#else
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/BrimwallBench/Window.qml")));
#endif
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) {
        std::fputs("the window could not be created\n", stderr);
        return 1;
    }
    brimwall::qt::watchFrames(window);
#if !BENCH_WINDOW_HTTPS
    std::unique_ptr<QQuickItem> sessionItem;
    std::unique_ptr<brimwall::qt::BenchSession> session
        = brimwall::qt::BenchSession::fromEnvironment([&sessionItem](const QString& step) {
              if (!sessionItem)
                  return false;
              if (step == QLatin1String("menu"))
                  return QMetaObject::invokeMethod(sessionItem.get(), "menu");
              if (step.startsWith(QLatin1String("panel-")))
                  return QMetaObject::invokeMethod(sessionItem.get(), "panel");
              if (step.startsWith(QLatin1String("range-")))
                  return QMetaObject::invokeMethod(sessionItem.get(), "range", Q_ARG(QVariant, step.mid(6)));
              return false;
          });
    if (session) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/BrimwallBench/WindowSession.qml")));
        sessionItem.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!sessionItem) {
            std::fprintf(stderr, "the session's items could not be made: %s\n", qPrintable(component.errorString()));
            return 1;
        }
        sessionItem->setParentItem(window->contentItem());
        QObject::connect(
            window, &QQuickWindow::frameSwapped, session.get(), [&session] { session->start(); },
            Qt::SingleShotConnection);
    }
#endif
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
#if BENCH_WINDOW_HTTPS
    // As the app's client does: the system's roots looked up on demand, the extra CA
    // added from its file.
    QNetworkAccessManager network;
    if (argc == 5 && std::strcmp(argv[1], "--get") == 0 && std::strcmp(argv[3], "--ca") == 0) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        ssl.setProtocol(QSsl::SecureProtocols);
        if (!ssl.addCaCertificates(
                QString::fromLocal8Bit(argv[4]), QSsl::Pem, QSslCertificate::PatternSyntax::FixedString))
            std::fputs("the CA file holds no certificate\n", stderr);
        QNetworkRequest request(QUrl(QString::fromLocal8Bit(argv[2])));
        request.setSslConfiguration(ssl);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &network,
            [&network, request] {
                QNetworkReply* reply = network.get(request);
                QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
                    std::printf("https get: %s, %lld bytes\n",
                        reply->error() == QNetworkReply::NoError ? "ok" : qPrintable(reply->errorString()),
                        static_cast<long long>(reply->readAll().size()));
                    std::fflush(stdout);
                    reply->deleteLater();
                });
            },
            Qt::SingleShotConnection);
    }
#endif
    return QGuiApplication::exec();
}
