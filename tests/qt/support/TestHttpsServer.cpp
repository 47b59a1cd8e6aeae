/*
 * Accepts TCP or TLS connections and answers their HTTP/1.1 requests from a handler, driven by
 * socket signals, so the event loop of the server's thread has to run. incomingConnection wraps
 * each connection in a record, serve cuts complete requests out of that record's buffer, and
 * answer turns the handler's reply into bytes, a delay or a close. The record's busy flag is how
 * answer tells serve to take no more requests from that connection. serveBuildTimeServices starts
 * such servers on the ports the build's service addresses name.
 */
#include "support/TestHttpsServer.h"

#include <brimwall/BuildSettings.h>

#include <QUrl>

#include <QSslSocket>
#include <QTimer>

namespace brimwall::testing {

// The first match wins when a header is repeated, and a missing one gives an empty value.
QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// Lines are split at the line feed, and trimming removes the carriage return. "GET /a?b=1
// HTTP/1.1" gives the method GET and the target /a?b=1; parts that are absent become empty, since
// value() tolerates an index out of range.
qsizetype HttpRequest::parseHead(const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    method = first.value(0);
    target = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        headers << qMakePair(name, value);
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    return length;
}

QList<QByteArray> HttpRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto& h : headers)
        names << h.first.toLower();
    return names;
}

HttpReply HttpReply::text(QByteArray body, QByteArray contentType, int status)
{
    HttpReply r;
    r.status = status;
    r.reason = status == 200 ? "OK" : status == 404 ? "Not Found" : status == 500 ? "Internal Server Error" : "Status";
    if (!contentType.isEmpty())
        r.headers << qMakePair(QByteArray("Content-Type"), contentType);
    r.body = std::move(body);
    return r;
}

// One record per accepted connection, kept until the server is destroyed, so the signal handlers
// can hold a plain pointer to it. The socket pointer turns null by itself if the socket is deleted
// earlier. Once set, busy stays set.
struct TestHttpsServer::Connection {
    QPointer<QTcpSocket> socket;
    int number = 0;
    QByteArray buffer;
    bool busy = false; // a reply is under way (drip) or will never come (silent)
};

TestHttpsServer::TestHttpsServer(std::optional<QSslConfiguration> tls, QObject* parent)
    : QTcpServer(parent), tls_(std::move(tls))
{
    // Calling an empty std::function would throw, so a server without a script answers 404.
    handler_ = [](const HttpRequest&) { return HttpReply::text("not scripted", "text/plain", 404); };
}

TestHttpsServer::~TestHttpsServer()
{
    // Each socket goes before its record, because the readyRead handler uses the record.
    for (Connection* c : connections_) {
        if (c->socket)
            c->socket->abort();
        delete c->socket.data();
        delete c;
    }
}

bool TestHttpsServer::listenOn(quint16 port, const QHostAddress& address) { return listen(address, port); }

// The port is known only after listening has succeeded, above all when port 0 let the system
// choose one.
QByteArray TestHttpsServer::url(const QByteArray& path) const
{
    return (tls_ ? QByteArray("https://127.0.0.1:") : QByteArray("http://127.0.0.1:"))
        + QByteArray::number(serverPort()) + path;
}

void TestHttpsServer::incomingConnection(qintptr descriptor)
{
    ++tcpConnections;
    auto* c = new Connection;
    // Counted up first, so numbering starts at 1. Two requests with the same number came over one
    // kept-alive connection.
    c->number = tcpConnections;
    connections_ << c;
    QTcpSocket* socket = nullptr;
    if (tls_) {
        auto* ssl = new QSslSocket(this);
        socket = ssl;
        ssl->setSocketDescriptor(descriptor);
        ssl->setSslConfiguration(*tls_);
        connect(ssl, &QSslSocket::encrypted, this, [this] { ++handshakesCompleted; });
        connect(ssl, &QSslSocket::sslErrors, this, [this](const QList<QSslError>&) { ++handshakeFailures; });
        // An error after encryption is up, such as the client closing the connection, is not a
        // handshake failure.
        connect(ssl, &QAbstractSocket::errorOccurred, this, [this, ssl](QAbstractSocket::SocketError) {
            if (!ssl->isEncrypted())
                ++handshakeFailures;
        });
        ++handshakesStarted;
        ssl->startServerEncryption();
    } else {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
    }
    c->socket = socket;
    connect(socket, &QIODevice::readyRead, this, [this, c] { serve(c); });
    connect(socket, &QAbstractSocket::disconnected, this, [this] { ++disconnects; });
}

void TestHttpsServer::serve(Connection* c)
{
    if (!c->socket)
        return;
    c->buffer += c->socket->readAll();
    // Data arrives in arbitrary pieces: an incomplete request stays in the buffer until the next
    // readyRead, and several requests that arrive together are answered in turn.
    while (!c->busy) {
        const qsizetype end = c->buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        HttpRequest request;
        request.connection = c->number;
        const qsizetype length = request.parseHead(c->buffer.left(end));
        // The 4 is the blank line's "\r\n\r\n". With end at 50 and a length of 10, the body starts
        // at 54 and 64 bytes must be there.
        if (c->buffer.size() < end + 4 + length)
            return;
        request.body = c->buffer.mid(end + 4, length);
        c->buffer.remove(0, end + 4 + length);
        // Recorded before the handler runs, so requests that get no reply are listed too.
        requests << request;
        answer(c, request);
    }
}

void TestHttpsServer::answer(Connection* c, const HttpRequest& request)
{
    const HttpReply reply = handler_(request);
    QTcpSocket* socket = c->socket;
    if (reply.mode == HttpReply::Mode::Silent) {
        // Leaves the connection open; later requests on it gather in the buffer, unanswered and
        // unrecorded.
        c->busy = true;
        return;
    }
    if (reply.mode == HttpReply::Mode::CloseAtOnce) {
        c->busy = true;
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    for (const auto& [n, v] : reply.headers)
        head += n + ": " + v + "\r\n";
    if (reply.streamed)
        head += "Connection: close\r\n";
    else
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "\r\n";

    if (reply.mode == HttpReply::Mode::Drip) {
        c->busy = true;
        socket->write(head);
        // The timer belongs to the socket and goes with it. The count is shared because the lambda
        // outlives this call. A 3-byte body at 100 ms is sent at about 100, 200 and 300 ms, and
        // the next tick stops the timer.
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        const QByteArray body = reply.body;
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body] {
            if (*sent >= body.size()) {
                timer->stop();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
        });
        timer->start(reply.dripIntervalMs);
        return;
    }
    socket->write(head + reply.body);
    // disconnectFromHost() first sends what is still waiting to be written, so the body arrives
    // whole before the close marks its end. Otherwise busy stays false and the connection serves
    // the next request.
    if (reply.streamed) {
        c->busy = true;
        socket->disconnectFromHost();
    }
}

QString serveBuildTimeServices(const TestCa& ca, std::map<quint16, std::unique_ptr<TestHttpsServer>>& servers,
    const TestHttpsServer::Handler& handler)
{
    for (std::string_view base : {build::backendBaseUrl, build::statusServiceBaseUrl}) {
        const QUrl url(QString::fromUtf8(base.data(), qsizetype(base.size())));
        const QHostAddress host(url.host());
        if (!host.isLoopback())
            return "the build's service address " + url.toString() + " is not on this machine";
        const quint16 port = quint16(url.port(443));
        // Two addresses with the same port share one server, and a port already in the map from an
        // earlier call is left alone.
        if (servers.count(port))
            continue;
        auto server = std::make_unique<TestHttpsServer>(ca.serverConfiguration());
        if (!server->listenOn(port, host))
            return QStringLiteral("%1:%2 is taken, so the screens cannot be served there")
                .arg(host.toString())
                .arg(port);
        // No request can reach the default handler in between, as connections are taken up only
        // when the event loop next runs.
        server->setHandler(handler);
        servers[port] = std::move(server);
    }
    return {};
}

} // namespace brimwall::testing
