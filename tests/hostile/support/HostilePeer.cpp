/*
 * Takes TLS connections and gives each request a scripted reply that may be ordinary, oversized,
 * slow, absent or cut off. Arriving bytes go to `serve`, which cuts them into requests; `answer`
 * asks the script and sits out any hold, then `perform` writes the reply. A stream goes on in
 * `pump`, woken by the socket's written signals and by a timer. The `busy` flag ties these
 * together: while it is set `serve` only buffers, so replies on one connection keep the order of
 * their requests.
 */
#include "support/HostilePeer.h"

#include <QPointer>
#include <QSslSocket>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <optional>

#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brimwall::testing {

namespace {

// What one socket may hold unsent before the stream waits for it to drain.
constexpr qint64 streamWindow = 256 * 1024;
// The window is checked before a write, not after, so the queue may pass it by up to one chunk: at
// 255 KiB queued another 64 KiB still goes in.
constexpr qint64 streamChunk = 64 * 1024;

QByteArray reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

// The window the receiving side last advertised is closed: it has stopped reading.
std::optional<std::uint32_t> sendWindow(int fd)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    // The kernel writes back how many bytes it filled. One that does not know `tcpi_snd_wnd` stops
    // short of it, and the zero left there by the initializer would pass for a closed window.
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0
        || size < socklen_t(offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd))
        return std::nullopt;
    return info.tcpi_snd_wnd;
}

// An unreadable window is an empty optional, which does not equal 0, so it counts as not closed.
bool windowClosed(QTcpSocket* socket) { return sendWindow(int(socket->socketDescriptor())) == std::uint32_t(0); }

// A TLS socket holds bytes in two places, plain text not yet encrypted and ciphertext not yet
// handed to the kernel; counting just the first would miss most of a backlog.
qint64 queued(QTcpSocket* socket)
{
    qint64 n = socket->bytesToWrite();
    if (auto* ssl = qobject_cast<QSslSocket*>(socket))
        n += ssl->encryptedBytesToWrite();
    return n;
}

} // namespace

// Asks about a fresh, unconnected socket: what matters is whether the field is reported at all,
// not its value.
bool HostilePeer::seesTheWindow()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const bool sees = fd >= 0 && sendWindow(fd).has_value();
    if (fd >= 0)
        ::close(fd);
    return sees;
}

PeerReply PeerReply::answer(QByteArray body, QByteArray contentType)
{
    PeerReply r;
    if (!contentType.isEmpty())
        r.headers << qMakePair(QByteArray("Content-Type"), contentType);
    r.body = std::move(body);
    return r;
}

PeerReply PeerReply::stream(QByteArray prefix, qint64 totalBytes, bool announceLength, QByteArray contentType)
{
    PeerReply r = answer(std::move(prefix), std::move(contentType));
    r.kind = Kind::Stream;
    r.streamBytes = totalBytes;
    r.announceLength = announceLength;
    return r;
}

PeerReply PeerReply::drip(QByteArray body, int intervalMs, QByteArray contentType)
{
    PeerReply r = answer(std::move(body), std::move(contentType));
    r.kind = Kind::Drip;
    r.dripMs = intervalMs;
    return r;
}

PeerReply PeerReply::silent()
{
    PeerReply r;
    r.kind = Kind::Silent;
    return r;
}

PeerReply PeerReply::reset(QByteArray body, qint64 after, QByteArray contentType)
{
    PeerReply r = answer(std::move(body), std::move(contentType));
    r.kind = Kind::Reset;
    r.resetAfter = after;
    return r;
}

// What the handlers of one socket share. The record outlives its socket, which is why `socket` is
// a QPointer and has to be checked before use.
struct HostilePeer::Connection {
    QPointer<QTcpSocket> socket;
    int number = 0;
    QByteArray buffer;
    qsizetype scanned = 0; // bytes of `buffer` already searched for the end of the head
    bool busy = false;     // a reply is under way or will never come
    qint64 streamLeft = 0; // filler bytes still to make
    char filler = 'A';
    bool closeAfterStream = false;
    // Stream: the filler left when the pause comes, and whether it has come.
    qint64 pauseAtLeft = -1;
    std::function<bool()> pauseWhile;
    bool paused = false;
};

HostilePeer::HostilePeer(std::optional<QSslConfiguration> tls, QObject* parent)
    : QTcpServer(parent), tls_(std::move(tls))
{
    script_ = [](const PeerRequest&) { return PeerReply::answer("not scripted", "text/plain"); };
}

HostilePeer::~HostilePeer()
{
    // Sockets go while the records still exist, since their handlers hold raw Connection pointers.
    // Disconnecting first keeps the signals of `abort` from calling back into a half-destroyed
    // peer; the timers are children of the socket and go with it.
    for (auto& c : connections_)
        if (c->socket) {
            c->socket->disconnect(this);
            c->socket->abort();
            delete c->socket.data();
        }
}

bool HostilePeer::listenOn(quint16 port, const QHostAddress& address) { return listen(address, port); }

QByteArray HostilePeer::url(const QByteArray& path) const
{
    return "https://127.0.0.1:" + QByteArray::number(serverPort()) + path;
}

// Open connections are left alone. Since `tcpConnections` also numbers them, numbering starts
// again at 1 afterwards.
void HostilePeer::clearRecords()
{
    requests.clear();
    tcpConnections = handshakesCompleted = handshakeFailures = oversizedRequests = resetsSent = repliesPaused = 0;
    bodyBytesWritten = largestWriteQueue = 0;
    streamStalled = streamWhole = false;
}

int HostilePeer::openConnections() const
{
    int open = 0;
    for (const auto& c : connections_)
        open += c->socket && c->socket->state() == QAbstractSocket::ConnectedState;
    return open;
}

void HostilePeer::incomingConnection(qintptr descriptor)
{
    ++tcpConnections;
    auto owned = std::make_unique<Connection>();
    Connection* c = owned.get();
    c->number = tcpConnections;
    // Records are not removed before the peer goes, and the vector moves only the owning pointers
    // when it grows, so the `c` captured below stays valid.
    connections_.push_back(std::move(owned));
    if (!tls_) {
        // Accepted, and never a word: not even the TLS handshake is answered.
        auto* mute = new QTcpSocket(this);
        mute->setSocketDescriptor(descriptor);
        // Nothing reads from this socket, so the limit bounds what Qt buffers of whatever the
        // client sends.
        mute->setReadBufferSize(64 * 1024);
        c->socket = mute;
        c->busy = true;
        return;
    }
    auto* ssl = new QSslSocket(this);
    ssl->setSocketDescriptor(descriptor);
    ssl->setSslConfiguration(*tls_);
    connect(ssl, &QSslSocket::encrypted, this, [this] { ++handshakesCompleted; });
    connect(ssl, &QAbstractSocket::errorOccurred, this, [this, ssl](QAbstractSocket::SocketError) {
        // An error once the connection is encrypted, such as the client closing it, is no failed
        // handshake.
        if (!ssl->isEncrypted())
            ++handshakeFailures;
    });
    connect(ssl, &QIODevice::readyRead, this, [this, c] { serve(c); });
    connect(ssl, &QIODevice::bytesWritten, this, [this, c] { pump(c); });
    // Both signals are needed, as `queued` counts both buffers: after the last plain byte is
    // taken, only this one tells that the ciphertext has drained and the stream can be closed.
    connect(ssl, &QSslSocket::encryptedBytesWritten, this, [this, c] { pump(c); });
    connect(ssl, &QAbstractSocket::disconnected, ssl, &QObject::deleteLater);
    c->socket = ssl;
    ssl->startServerEncryption();
}

void HostilePeer::serve(Connection* c)
{
    if (!c->socket)
        return;
    c->buffer += c->socket->readAll();
    // The limit is on everything buffered, so requests that pile up behind a busy reply count
    // towards it too.
    if (c->buffer.size() > maxRequestBytes) {
        ++oversizedRequests;
        c->socket->abort();
        return;
    }
    while (!c->busy) {
        // Steps back three bytes because the blank line may be split between reads: with 100 bytes
        // searched and "\r\n\r" at 97 to 99, the "\n" arriving at 100 is matched by starting from
        // 97.
        const qsizetype end = c->buffer.indexOf("\r\n\r\n", qMax<qsizetype>(0, c->scanned - 3));
        if (end < 0) {
            c->scanned = c->buffer.size();
            return;
        }
        PeerRequest request;
        request.connection = c->number;
        const qsizetype length = request.parseHead(c->buffer.left(end));
        // The 4 is the blank line itself: a head of 40 bytes with a body of 7 needs 51 bytes in
        // the buffer.
        if (c->buffer.size() < end + 4 + length) {
            c->scanned = end; // the head is complete: find it again at once
            return;
        }
        request.body = c->buffer.mid(end + 4, length);
        // Only this request is taken out; the start of a next one stays, and the loop goes on to
        // it unless the reply made the connection busy.
        c->buffer.remove(0, end + 4 + length);
        c->scanned = 0;
        requests << request;
        answer(c, request);
    }
}

void HostilePeer::answer(Connection* c, const PeerRequest& request)
{
    const PeerReply reply = script_(request);
    QTcpSocket* socket = c->socket;
    if (!socket)
        return;
    if (reply.holdWhile && reply.holdWhile()) {
        c->busy = true;
        // As a child and context of the socket, the timer stops with the connection, so a held
        // reply is dropped if the client leaves.
        auto* wait = new QTimer(socket);
        connect(wait, &QTimer::timeout, socket, [this, c, wait, reply] {
            if (reply.holdWhile())
                return;
            wait->deleteLater();
            // Cleared before `perform`, which sets it again for the kinds that occupy the
            // connection; `serve` then goes on only if the reply left it free.
            c->busy = false;
            perform(c, reply);
            serve(c); // requests that came in meanwhile
        });
        wait->start(10);
        return;
    }
    perform(c, reply);
}

void HostilePeer::perform(Connection* c, const PeerReply& reply)
{
    QTcpSocket* socket = c->socket;
    if (!socket)
        return;
    if (reply.kind == PeerReply::Kind::Silent) {
        c->busy = true;
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonFor(reply.status) + "\r\n";
    for (const auto& [n, v] : reply.headers)
        head += n + ": " + v + "\r\n";
    // For a reset this is the length of the whole body although only a part is sent, so the client
    // is still expecting more when the connection breaks.
    const qint64 length = reply.kind == PeerReply::Kind::Stream ? reply.streamBytes : reply.body.size();
    // With no length given, the close is what marks the end of the body.
    if (reply.kind == PeerReply::Kind::Stream && !reply.announceLength)
        head += "Connection: close\r\n";
    else
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "\r\n";

    switch (reply.kind) {
    case PeerReply::Kind::Answer:
        socket->write(head + reply.body);
        bodyBytesWritten += reply.body.size();
        noteQueue(socket);
        return;
    case PeerReply::Kind::Stream:
        c->busy = true;
        c->filler = reply.filler;
        // The total includes the prefix: 100 MiB with a 12-byte prefix leaves 104857588 bytes of
        // filler.
        c->streamLeft = qMax<qint64>(0, reply.streamBytes - reply.body.size());
        c->closeAfterStream = true;
        c->pauseWhile = reply.pauseWhile;
        // Turns a position in the body into filler left. With 1000 bytes in all, a prefix of 12
        // and a pause after 300, the pause comes at 700 left, when 288 of the 988 filler bytes are
        // out. A pause placed inside the prefix comes right after it; -1 means none.
        c->pauseAtLeft = reply.pauseWhile && reply.pauseAfter >= 0
            ? qMax<qint64>(0, reply.streamBytes - qMax<qint64>(reply.pauseAfter, reply.body.size()))
            : -1;
        c->paused = false;
        socket->write(head + reply.body);
        bodyBytesWritten += reply.body.size();
        {
            auto* watch = new QTimer(socket);
            // Polled because a receiver that has stopped reading causes no written signals. The
            // flag stays set until `clearRecords`, even if the window opens again.
            connect(watch, &QTimer::timeout, socket, [this, c, socket] {
                if (c->streamLeft > 0 && windowClosed(socket))
                    streamStalled = true;
                if (c->paused) // no write is left to wake the pump once the pause ends
                    pump(c);
            });
            watch->start(10);
        }
        pump(c);
        return;
    case PeerReply::Kind::Drip: {
        c->busy = true;
        socket->write(head);
        auto* timer = new QTimer(socket);
        // The count has to outlast each call of the handler, which reads and advances it through
        // the shared pointer.
        auto sent = std::make_shared<qsizetype>(0);
        const QByteArray body = reply.body;
        // The first byte goes out one interval after the head, so 10 bytes at 200 ms take about 2
        // seconds.
        connect(timer, &QTimer::timeout, socket, [this, c, socket, timer, sent, body] {
            socket->write(body.mid((*sent)++, 1));
            ++bodyBytesWritten;
            if (*sent < body.size())
                return;
            // Whole: the connection takes the next request, as after an answer.
            timer->deleteLater();
            c->busy = false;
            serve(c);
        });
        timer->start(reply.dripMs);
        return;
    }
    case PeerReply::Kind::Reset: {
        c->busy = true;
        socket->write(head + reply.body.left(reply.resetAfter));
        bodyBytesWritten += qMin(reply.resetAfter, qint64(reply.body.size()));
        // Once the part is on the client's side (none of it left here, unsent or unacknowledged),
        // a zero linger turns the close into a reset.
        auto* wait = new QTimer(socket);
        connect(wait, &QTimer::timeout, socket, [this, socket, wait] {
            const int fd = int(socket->socketDescriptor());
            int unacknowledged = 0;
            // Looks at Qt's buffers first, then at the kernel's send queue, which also holds what
            // was sent but not acknowledged. A reset discards that queue, so resetting earlier
            // could cost the client part of the body it is meant to get.
            if (queued(socket) > 0 || (::ioctl(fd, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0))
                return;
            wait->deleteLater();
            const linger hard{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            ++resetsSent;
            socket->abort();
        });
        wait->start(10);
        return;
    }
    case PeerReply::Kind::Silent:
        return;
    }
}

// Can be called at any time and as often as signals arrive: it tops the queue up to the window,
// and without a stream under way it does nothing.
void HostilePeer::pump(Connection* c)
{
    QTcpSocket* socket = c->socket;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (c->streamLeft > 0) {
        const QByteArray chunk(streamChunk, c->filler);
        while (c->streamLeft > 0 && queued(socket) < streamWindow) {
            if (c->pauseAtLeft >= 0 && c->streamLeft <= c->pauseAtLeft) {
                if (c->pauseWhile()) {
                    // The timer calls again every 10 ms during a pause, so only the first call
                    // counts it.
                    if (!c->paused)
                        ++repliesPaused;
                    c->paused = true;
                    return;
                }
                // Disarms the pause, so `pauseWhile` is not asked again for this stream.
                c->pauseAtLeft = -1;
                c->paused = false;
            }
            // Cut short so that the filler stops exactly at the pause: with 988 left and the pause
            // at 700, 288 bytes are written rather than a full chunk that would run past it.
            const qint64 n = qMin(
                qMin(c->streamLeft, streamChunk), c->pauseAtLeft >= 0 ? c->streamLeft - c->pauseAtLeft : streamChunk);
            socket->write(chunk.constData(), n);
            c->streamLeft -= n;
            bodyBytesWritten += n;
            noteQueue(socket);
        }
        if (c->streamLeft > 0)
            return;
        // Set when the last filler is handed to the socket, which may still have it queued.
        streamWhole = true;
    }
    // Waits for both buffers to empty; until then the written signals bring control back here.
    // Clearing the flag makes the close happen once. It follows streams with an announced length
    // too, so the next request needs a new connection.
    if (c->closeAfterStream && queued(socket) == 0) {
        c->closeAfterStream = false;
        socket->disconnectFromHost();
    }
}

void HostilePeer::noteQueue(QTcpSocket* socket) { largestWriteQueue = qMax(largestWriteQueue, queued(socket)); }

} // namespace brimwall::testing
