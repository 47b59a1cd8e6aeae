// The raw pair: the dashboard's two requests (status GET, then the statistics POST)
// made back to back by a bare QNetworkAccessManager, with the app's TLS settings, on
// one kept-alive connection. Prints "pair <n> <microseconds> <start>" per pair, the
// start in nanoseconds on the monotonic clock (the app's timing marks use the same one, so
// each refresh can be set beside the exchange nearest to it) and, at the end,
// "handshakes <n>" (QNetworkReply::encrypted() of fresh connections).
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrlQuery>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// The request code of the current UTC hour, as the app computes it.
QByteArray requestCode(long long multiplier)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return QByteArray::number(static_cast<long long>(utc.tm_hour) * multiplier);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOptions({
        {"ca", "Extra CA certificate (PEM).", "file"},
        {"get", "Status URL.", "url"},
        {"post", "Statistics URL.", "url"},
        {"serverip", "Server address for the form.", "address"},
        {"multiplier", "Request-code multiplier.", "n", "7919"},
        {"count", "Pairs to make.", "n", "20"},
        {"interval-ms", "From one pair's start to the next.", "ms", "5000"},
        {"delay-ms", "Before the first pair.", "ms", "0"},
    });
    cli.process(app);

    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
    QFile ca(cli.value("ca"));
    if (!cli.value("ca").isEmpty()) {
        if (!ca.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read the CA file\n");
            return 2;
        }
        authorities += QSslCertificate::fromData(ca.readAll(), QSsl::Pem);
    }
    ssl.setCaCertificates(authorities);
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    ssl.setProtocol(QSsl::SecureProtocols);

    const QUrl getUrl(cli.value("get"));
    const QUrl postUrl(cli.value("post"));
    const QString serverIp = cli.value("serverip");
    const long long multiplier = cli.value("multiplier").toLongLong();
    const int count = cli.value("count").toInt();
    const int interval = cli.value("interval-ms").toInt();

    QNetworkAccessManager manager;
    int handshakes = 0;
    int done = 0;
    int failures = 0;
    QElapsedTimer clock;
    QElapsedTimer schedule;

    auto request = [&](const QUrl& url) {
        QNetworkRequest r(url);
        r.setSslConfiguration(ssl);
        r.setTransferTimeout(30'000);
        return r;
    };
    auto watch = [&](QNetworkReply* reply) {
        QObject::connect(reply, &QNetworkReply::encrypted, reply, [&handshakes] { ++handshakes; });
    };

    long long startNs = 0;
    std::function<void()> pair = [&] {
        startNs
            = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                  .count();
        clock.start();
        QNetworkReply* get = manager.get(request(getUrl));
        watch(get);
        QObject::connect(get, &QNetworkReply::finished, get, [&, get] {
            const bool okGet = get->error() == QNetworkReply::NoError && !get->readAll().isEmpty();
            get->deleteLater();
            QUrlQuery form;
            form.addQueryItem("serverip", serverIp);
            form.addQueryItem("code", QString::fromLatin1(requestCode(multiplier)));
            QNetworkRequest r = request(postUrl);
            r.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            QNetworkReply* post = manager.post(r, form.toString(QUrl::FullyEncoded).toUtf8());
            watch(post);
            QObject::connect(post, &QNetworkReply::finished, post, [&, post, okGet] {
                const bool ok = okGet && post->error() == QNetworkReply::NoError && !post->readAll().isEmpty();
                const qint64 us = clock.nsecsElapsed() / 1000;
                post->deleteLater();
                ++done;
                if (ok)
                    std::printf("pair %d %lld %lld\n", done, static_cast<long long>(us), startNs);
                else {
                    ++failures;
                    std::printf("failed %d %s\n", done, qPrintable(post->errorString()));
                }
                std::fflush(stdout);
                if (done >= count) {
                    std::printf("handshakes %d\n", handshakes);
                    QCoreApplication::exit(failures ? 1 : 0);
                    return;
                }
                // On a fixed cadence from the first start; never two pairs at once.
                const qint64 due = qint64(done) * interval - schedule.elapsed();
                QTimer::singleShot(int(due > 0 ? due : 0), Qt::PreciseTimer, pair);
            });
        });
    };

    QTimer::singleShot(cli.value("delay-ms").toInt(), Qt::PreciseTimer, [&] {
        schedule.start();
        pair();
    });
    return QCoreApplication::exec();
}
