#pragma once
// The HTTP client: HTTPS only, certificates checked against the system CAs plus one
// extra PEM, one QNetworkAccessManager so that connections (and TLS sessions) are kept
// alive across the refreshes. Diagnostics go to the logging category "brimwall.http"
// (debug, off by default), never to the app's debug log.
#include "device/Facilities.h"
#include "tasks/PendingMemory.h"

#include <QByteArray>
#include <QFuture>
#include <QLoggingCategory>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <QElapsedTimer>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;
template <typename T> class QFutureWatcher;

namespace brimwall::qt {

Q_DECLARE_LOGGING_CATEGORY(lcHttp)

struct HttpLimits {
    // No byte moved for this long ends the exchange.
    std::chrono::milliseconds transferTimeout{30'000};
    // The whole exchange, so that a server dripping bytes cannot hold a request forever.
    std::chrono::milliseconds deadline{60'000};
    // A longer body (as received, after decompression) counts as no reply.
    qint64 maxBodyBytes = 4 * 1024 * 1024;
    // To the same origin (https, host, port) only; one elsewhere counts as no reply.
    int maxRedirects = 5;
};

class QtHttpClient : public HttpClient {
public:
    // The TLS settings come from tlsSettings(extraCaPem), off the calling thread.
    explicit QtHttpClient(const QByteArray& extraCaPem, HttpLimits limits = {});
    // Requests made before `tls` is ready wait for it (within their deadline).
    explicit QtHttpClient(QFuture<QSslConfiguration> tls, HttpLimits limits = {});
    ~QtHttpClient() override;
    QtHttpClient(const QtHttpClient&) = delete;
    QtHttpClient& operator=(const QtHttpClient&) = delete;

    Future<Text> get(std::string url) override;
    Future<Text> post(std::string url, RequestBody body) override;

    // What the requests are made with: peers verified, host names checked, against the
    // system's roots, which Qt looks up as handshakes need them, and the extra CA if there
    // is one. Loading the TLS library costs more than drawing the first screen, and
    // reading the whole system store (only where Qt would not look roots up besides the
    // extra CA) far more: both happen on a pooled thread, the store once per process.
    static QSslConfiguration tlsSettings(const QByteArray& extraCaPem);
    static QFuture<QSslConfiguration> tlsSettingsInBackground(const QByteArray& extraCaPem);

    // The settings requests are made with, once they are ready.
    const std::optional<QSslConfiguration>& sslConfiguration() const { return ssl_; }
    std::size_t inFlight() const { return exchanges_.size(); }
    // Of those, the ones handed to Qt; the others wait, for the TLS settings or their turn.
    std::size_t withQt() const { return exchanges_.size() - waiting_.size(); }
    // How often freed memory was given back to the system: once a burst of exchanges at
    // once has drained (and its connections, idle by then, were closed), and once the first
    // reply after an outage (a burst of exchanges in a row with none) has come and few are
    // left.
    std::size_t memoryReleases() const { return releases_; }
    // How long after the exchange that calls for it: the replies of the burst are deleted by
    // then, here and on Qt's network thread.
    static constexpr std::chrono::milliseconds memoryReleaseDelay{1000};

    // The charset named by a Content-Type value, or UTF-8; an unknown one counts as UTF-8.
    static Text decodeBody(const QByteArray& body, const QByteArray& contentType);

private:
    struct Exchange {
        Promise<Text> promise;
        // None while it waits: for the TLS settings, or for one of its host's exchanges
        // with Qt to end.
        QNetworkReply* reply = nullptr;
        const char* method = nullptr;
        QUrl url; // from the hand-over to Qt
        // Before it, beside the exchange (PendingMemory.h): a fraction of a parsed one.
        std::pmr::string waitingUrl{&pendingMemory()};
        QString host; // host:port
        // A POST's body, while it waits.
        struct Unsent {
            std::pmr::string contentType{&pendingMemory()};
            std::pmr::string bytes{&pendingMemory()};
        };
        std::optional<Unsent> unsent;
        QByteArray body;
        QElapsedTimer clock;
        QElapsedTimer handedOver; // since the hand-over to Qt
    };
    Future<Text> send(const char* method, const std::string& url, const RequestBody* body);
    void start(std::uint64_t id, Exchange& ex);
    bool roomFor(const QString& host) const;
    void startWaiting();
    void tlsReady();
    void onMetaData(std::uint64_t id, QNetworkReply* reply);
    void onReadyRead(std::uint64_t id, QNetworkReply* reply);
    void onFinished(QNetworkReply* reply);
    void armDeadline();
    void endOverdue();
    void armQuiet();
    void endQuiet();
    void finish(std::uint64_t id, bool gotReply, const char* outcome, const QString& noReplyError = {});
    void giveMemoryBack();

    HttpLimits limits_;
    // Not even an empty one before they are ready: making the first QSslConfiguration
    // loads the TLS library.
    std::optional<QSslConfiguration> ssl_;
    std::unique_ptr<QNetworkAccessManager> manager_;
    std::unique_ptr<QObject> context_; // receiver of the replies' signals
    std::unique_ptr<QFutureWatcher<QSslConfiguration>> tlsWatcher_;
    // By id, which is also the order of their time limits: they all have the same ones.
    // Beside the frames that wait for them, so that a burst's nodes go with them.
    std::pmr::map<std::uint64_t, Exchange> exchanges_{&pendingMemory()};
    QTimer deadline_; // for the first exchange's deadline
    // Those not handed to Qt yet, and those that were after waiting until a byte moves:
    // Qt counts the time without a byte from the hand-over, they from the request.
    std::pmr::set<std::uint64_t> waiting_{&pendingMemory()};
    std::pmr::set<std::uint64_t> quiet_{&pendingMemory()};
    QTimer quietLimit_; // for the first of quiet_
    struct Host {
        int withQt = 0; // of all it asked
        // An exchange with it ended for want of a byte, or was with Qt for half of Qt's
        // limit of the time without one: one at a time from then on. Its return drains
        // the backlog over one kept connection instead of opening (and handshaking) the
        // others at once, and the next stall holds one connection, not six. The app asks
        // one request at a time but for such backlogs.
        bool stalled = false;
    };
    std::map<QString, Host> hosts_; // by host:port
    std::uint64_t nextId_ = 1;
    std::size_t peakInFlight_ = 0;
    std::size_t failuresInARow_ = 0;
    bool recovered_ = false;         // a reply after an outage, memory not given back yet
    bool repliesSideBySide_ = false; // since the last release: more than one connection used
    bool closeConnections_ = false;  // those a burst opened, once no exchange is left
    bool releaseDue_ = false;        // put off until then
    std::size_t releases_ = 0;
};

} // namespace brimwall::qt
