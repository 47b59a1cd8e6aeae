#pragma once
// A scripted HTTPS peer for the hostile-network tests, in-process on the UI thread. Each
// reply is chosen per request and may misbehave on purpose: a huge body made as the socket
// drains (never held whole), one byte at a time, nothing at all, or a TCP reset mid-body.
// The certificate is chosen per connection, so a test can switch to one of another CA and
// back. It records every request as it arrived and what it cost to serve.
#include "support/TestHttpsServer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QTcpServer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

namespace brimwall::testing {

// The requests a peer receives are the screen tests' own.
using PeerRequest = HttpRequest;

struct PeerReply {
    enum class Kind {
        Answer, // the whole reply at once; the connection stays open for more
        Stream, // `prefix`, then `filler` up to `streamBytes` in all, made as the socket drains
        Drip,   // the head, then the body one byte every `dripMs`
        Silent, // never a byte back
        Reset,  // the head announcing all of `body`, its first `resetAfter` bytes, then a TCP reset
    };
    Kind kind = Kind::Answer;
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    qint64 streamBytes = 0;
    char filler = 'A';
    bool announceLength = true; // Stream: with Content-Length, else the body ends at close
    int dripMs = 1000;
    qint64 resetAfter = 0;
    // While it says so, the reply waits (the request is recorded at once).
    std::function<bool()> holdWhile;
    // Stream: once `pauseAfter` bytes of the body are out, the rest waits while
    // `pauseWhile` says so, the exchange open: a test acts while the reply is half received.
    qint64 pauseAfter = -1;
    std::function<bool()> pauseWhile;

    static PeerReply answer(QByteArray body, QByteArray contentType = "application/json; charset=utf-8");
    static PeerReply stream(
        QByteArray prefix, qint64 totalBytes, bool announceLength, QByteArray contentType = "application/json");
    static PeerReply drip(QByteArray body, int intervalMs, QByteArray contentType = "application/json");
    static PeerReply silent();
    static PeerReply reset(QByteArray body, qint64 after, QByteArray contentType = "application/json");
};

class HostilePeer : public QTcpServer {
    Q_OBJECT
public:
    using Script = std::function<PeerReply(const PeerRequest&)>;
    // A request larger than this closes its connection (a 1 MiB address needs a few MiB).
    static constexpr qsizetype maxRequestBytes = 16 * 1024 * 1024;

    // `tls` std::nullopt: a peer that accepts TCP connections and never says anything.
    explicit HostilePeer(std::optional<QSslConfiguration> tls, QObject* parent = nullptr);
    ~HostilePeer() override;

    bool listenOn(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost);
    QByteArray url(const QByteArray& path) const; // https://127.0.0.1:port + path
    void setScript(Script script) { script_ = std::move(script); }
    // For the connections accepted from now on.
    void setTls(QSslConfiguration tls) { tls_ = std::move(tls); }
    void clearRecords();
    // Accepted and not closed yet.
    int openConnections() const;

    QList<PeerRequest> requests;
    int tcpConnections = 0;
    int handshakesCompleted = 0;
    int handshakeFailures = 0;
    int oversizedRequests = 0;
    int resetsSent = 0;
    int repliesPaused = 0;        // replies that reached their `pauseAfter` while told to wait
    qint64 bodyBytesWritten = 0;  // handed to the sockets, all replies together
    qint64 largestWriteQueue = 0; // bytes waiting in one socket at once: what streaming kept in memory
    // For a test whose UI thread is away while the peer runs on a thread of its own: a
    // stream's receiver has stopped taking bytes (its TCP window is closed, the kernel
    // says), or a stream went out whole.
    std::atomic<bool> streamStalled = false;
    // Whether this system lets the peer read a connection's receive window, by which it
    // sees a stream stall (under emulation it may not).
    static bool seesTheWindow();
    std::atomic<bool> streamWhole = false;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Connection;
    void serve(Connection* c);
    void answer(Connection* c, const PeerRequest& request);
    void perform(Connection* c, const PeerReply& reply);
    void pump(Connection* c);
    void noteQueue(QTcpSocket* socket);

    std::optional<QSslConfiguration> tls_;
    Script script_;
    std::vector<std::unique_ptr<Connection>> connections_;
};

} // namespace brimwall::testing
