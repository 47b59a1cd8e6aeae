#pragma once
// An in-process HTTP/1.1 server for the tests, over TLS (with a TestCa's certificate) or
// plain TCP. Replies are scripted per request; it records every request exactly as it
// arrived and counts TCP connections and TLS handshakes, so that tests can see
// keep-alive, aborted requests and connections that should never have been made.
#include "support/TestCa.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTcpSocket;

namespace brimwall::testing {

struct HttpRequest {
    QByteArray method;
    QByteArray target; // path and query, as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int connection = 0; // 1 for the first connection, and so on

    QByteArray header(const QByteArray& name) const;
    QList<QByteArray> headerNames() const; // lower case, in order

    // Fills method, target and headers from a request head (without its blank line);
    // returns the body's length as the head states it.
    qsizetype parseHead(const QByteArray& head);
};

struct HttpReply {
    enum class Mode {
        Answer,      // the whole reply at once
        Silent,      // never a byte back
        Drip,        // the head, then the body one byte per dripIntervalMs
        CloseAtOnce, // close the connection without a reply
    };
    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers; // Content-Length is added unless `streamed`
    QByteArray body;
    Mode mode = Mode::Answer;
    int dripIntervalMs = 100;
    // No Content-Length: the body ends when the server closes the connection.
    bool streamed = false;

    static HttpReply text(QByteArray body, QByteArray contentType = "text/plain; charset=utf-8", int status = 200);
};

class TestHttpsServer : public QTcpServer {
    Q_OBJECT
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    // TLS with the given server configuration; std::nullopt serves plain HTTP.
    explicit TestHttpsServer(std::optional<QSslConfiguration> tls, QObject* parent = nullptr);
    ~TestHttpsServer() override;

    bool listenOn(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost);
    QByteArray url(const QByteArray& path) const; // https://127.0.0.1:port + path
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    QList<HttpRequest> requests;
    int tcpConnections = 0;
    int handshakesStarted = 0;
    int handshakesCompleted = 0;
    int handshakeFailures = 0;
    int disconnects = 0;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Connection;
    void serve(Connection* c);
    void answer(Connection* c, const HttpRequest& request);

    std::optional<QSslConfiguration> tls_;
    Handler handler_;
    QList<Connection*> connections_;
};

// Puts one server with `handler` on each port of the build-time service addresses, into
// `servers`. Empty when it did; else why not (an address not on this machine, a port
// taken), for the test to skip with.
QString serveBuildTimeServices(const TestCa& ca, std::map<quint16, std::unique_ptr<TestHttpsServer>>& servers,
    const TestHttpsServer::Handler& handler);

} // namespace brimwall::testing
