#include "qt/services/QtHttpClient.h"

#include "text/Printable.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QSslCertificate>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QThreadPool>

#include <openssl/crypto.h>

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace brimwall::qt {

Q_LOGGING_CATEGORY(lcHttp, "brimwall.http", QtInfoMsg)

namespace {

// What Qt may hold of a body that the client has not taken yet.
constexpr qint64 readAhead = 256 * 1024;

// The request attribute that names a reply's exchange.
constexpr auto exchangeId = QNetworkRequest::User;

// Exchanges handed to Qt at once per host: as many as Qt's HTTP/1.1 connections to one
// host, so that none waits inside Qt, where a request holds some 19 KiB of objects from
// the start; one waiting here holds its URL and body. A server that accepts and never
// answers has hundreds waiting at the soak's pace. One that has stalled gets one (Host).
constexpr int perHost = 6;

// What Qt's own limit of the time without a byte says when it ends an exchange.
const char* const quietError = "Operation canceled";

constexpr const char* deadlinePassed = "deadline passed";

// After this many exchanges at once, or this many in a row without a reply, the memory
// they and their callers took is given back to the system once no more than a few are
// left: the allocator keeps freed pages otherwise, and a burst (a server that accepts and
// never answers) or an outage (one that refuses) leaves them behind.
constexpr std::size_t burst = 64;
constexpr std::size_t calm = 2;

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Qt's threads are detached: QThread::wait() returns before the thread's thread-local
// destructors have run. So the pool's thread that made the TLS settings, or the network
// manager's, may still be ending when the process exits, after the TLS library has
// cleaned up at exit: that thread's state of the library (its error queue, its random
// generators) is then lost, and its destructor runs against a library torn down. Asked
// before Qt loads it, the library leaves itself to the end of the process instead.
[[maybe_unused]] const bool tlsLibraryKeptToTheEnd = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

// The system's store, read once: 300 files or so through OpenSSL's decoders. Kept to
// the end of the process, past the destruction of statics (the TLS library's too).
const QList<QSslCertificate>& systemStore()
{
    static const auto* store = new QList<QSslCertificate>(QSslConfiguration::systemCaCertificates());
    return *store;
}

// Qt looks the system's roots up one by one as handshakes need them only while no CA was
// set by hand: setCaCertificates() and addCaCertificates() of certificates turn that off
// (Qt 6.4), adding them from a file does not. Whether it stayed on shows in operator==,
// which tells a configuration from the same one with its CAs set by hand. False, with
// `ssl` unchanged, where it did not: then the store has to be read whole.
bool addKeepingTheLookUp(QSslConfiguration& ssl, const QByteArray& pem, const QList<QSslCertificate>& extra)
{
    QTemporaryFile file;
    if (!file.open() || file.write(pem) != pem.size() || !file.flush())
        return false;
    QSslConfiguration added = ssl;
    if (!added.addCaCertificates(file.fileName(), QSsl::Pem, QSslCertificate::PatternSyntax::FixedString)
        || added.caCertificates() != extra)
        return false;
    QSslConfiguration byHand = added;
    byHand.setCaCertificates(added.caCertificates());
    if (added == byHand)
        return false;
    ssl = added;
    return true;
}

// Errors after which no whole reply arrived, even if a status line did: the transport
// (connection, TLS, time-out, refused redirect) or the framing of the reply failed.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

// Qt raises UnknownContentError both for a 4xx status it has no name of its own for and
// when it fails on the body itself (a compressed body that is corrupt or inflates like a
// bomb), having passed on only part of it. With any other status it is the latter.
bool isBodyFailure(QNetworkReply::NetworkError error, const QVariant& status)
{
    const int code = status.toInt();
    return error == QNetworkReply::UnknownContentError && !(code >= 400 && code < 500);
}

QByteArray charsetOf(const QByteArray& contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = param.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.trimmed();
    }
    return {};
}

QByteArray bytesOf(std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

Text decodeUtf8(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return fromUtf8(std::string_view(bytes.data(), std::size_t(bytes.size())));
}

} // namespace

Text QtHttpClient::decodeBody(const QByteArray& body, const QByteArray& contentType)
{
    const QByteArray charset = charsetOf(contentType);
    if (charset.isEmpty())
        return decodeUtf8(body);
    const auto builtIn = QStringConverter::encodingForName(charset.constData());
    if (builtIn && *builtIn == QStringConverter::Utf8)
        return decodeUtf8(body);
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return decodeUtf8(body);
    const QString text = decoder.decode(body);
    return text.toStdU16String();
}

QSslConfiguration QtHttpClient::tlsSettings(const QByteArray& extraCaPem)
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    ssl.setProtocol(QSsl::SecureProtocols);
    if (!extraCaPem.trimmed().isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromData(extraCaPem, QSsl::Pem);
        if (extra.isEmpty())
            qCWarning(lcHttp) << "the extra CA PEM holds no certificate";
        else if (!addKeepingTheLookUp(ssl, extraCaPem, extra))
            ssl.setCaCertificates(systemStore() + extra);
    }
    return ssl;
}

QFuture<QSslConfiguration> QtHttpClient::tlsSettingsInBackground(const QByteArray& extraCaPem)
{
    auto promise = std::make_shared<QPromise<QSslConfiguration>>();
    QFuture<QSslConfiguration> settings = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, extraCaPem] {
        promise->addResult(tlsSettings(extraCaPem));
        promise->finish();
    });
    return settings;
}

QtHttpClient::QtHttpClient(const QByteArray& extraCaPem, HttpLimits limits)
    : QtHttpClient(tlsSettingsInBackground(extraCaPem), limits)
{
}

QtHttpClient::QtHttpClient(QFuture<QSslConfiguration> tls, HttpLimits limits)
    : limits_(limits),
      manager_(std::make_unique<QNetworkAccessManager>()),
      context_(std::make_unique<QObject>()),
      tlsWatcher_(std::make_unique<QFutureWatcher<QSslConfiguration>>())
{
    // Redirects are followed only to the same origin: a reply must not send the next
    // request (a POST's form, password and all, on a 307) to a host the build does not name.
    manager_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    QObject::connect(manager_.get(), &QNetworkAccessManager::finished, context_.get(),
        [this](QNetworkReply* reply) { onFinished(reply); });
    for (QTimer* timer : {&deadline_, &quietLimit_}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    QObject::connect(&deadline_, &QTimer::timeout, context_.get(), [this] { endOverdue(); });
    QObject::connect(&quietLimit_, &QTimer::timeout, context_.get(), [this] { endQuiet(); });
    QObject::connect(tlsWatcher_.get(), &QFutureWatcherBase::finished, context_.get(), [this] { tlsReady(); });
    tlsWatcher_->setFuture(tls);
}

QtHttpClient::~QtHttpClient()
{
    tlsWatcher_.reset();
    deadline_.stop();
    quietLimit_.stop();
    // Pending futures may outlive the client: they must not call back into it.
    QObject::disconnect(manager_.get(), nullptr, context_.get(), nullptr);
    for (auto& [id, exchange] : exchanges_) {
        exchange.promise.onAbandon({});
        if (QNetworkReply* reply = exchange.reply) {
            QObject::disconnect(reply, nullptr, context_.get(), nullptr);
            reply->abort();
            delete reply;
        }
    }
    exchanges_.clear();
}

Future<Text> QtHttpClient::get(std::string url) { return send("GET", url, nullptr); }

Future<Text> QtHttpClient::post(std::string url, RequestBody body) { return send("POST", url, &body); }

Future<Text> QtHttpClient::send(const char* method, const std::string& url, const RequestBody* body)
{
    const QUrl target = QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::TolerantMode);
    if (!target.isValid() || target.scheme() != QLatin1String("https") || target.host().isEmpty()) {
        qCWarning(lcHttp).noquote() << method << QString::fromStdString(url) << "refused: only https URLs are fetched";
        Promise<Text> refused;
        refused.setValue(Text());
        return refused.future();
    }

    const std::uint64_t id = nextId_++;
    Exchange& ex = exchanges_[id];
    ex.method = method;
    const auto host = hosts_.try_emplace(target.host() + QLatin1Char(':') + QString::number(target.port(443))).first;
    ex.host = host->first; // the key's own string: one for all the exchanges with a host
    if (body) {
        ex.unsent.emplace();
        ex.unsent->contentType = body->contentType;
        ex.unsent->bytes = body->bytes;
    }
    ex.clock.start();
    peakInFlight_ = std::max(peakInFlight_, exchanges_.size());
    if (!deadline_.isActive())
        armDeadline();
    ex.promise.onAbandon([this, id] { finish(id, false, "abandoned"); });
    Future<Text> result = ex.promise.future();
    if (ssl_ && roomFor(ex.host)) {
        ex.url = target;
        start(id, ex);
    } else {
        ex.waitingUrl = url;
        waiting_.insert(id);
        quiet_.insert(id);
        if (!quietLimit_.isActive())
            armQuiet();
    }
    return result;
}

bool QtHttpClient::roomFor(const QString& host) const
{
    const Host& h = hosts_.at(host);
    return h.withQt < (h.stalled ? 1 : perHost);
}

void QtHttpClient::start(std::uint64_t id, Exchange& ex)
{
    ++hosts_[ex.host].withQt;
    ex.handedOver.start();
    if (ex.url.isEmpty()) {
        ex.url = QUrl::fromEncoded(bytesOf(ex.waitingUrl), QUrl::TolerantMode);
        ex.waitingUrl = std::pmr::string(&pendingMemory());
    }
    QNetworkRequest request(ex.url);
    request.setSslConfiguration(*ssl_);
    request.setAttribute(exchangeId, qulonglong(id));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits_.maxRedirects);
    request.setTransferTimeout(int(limits_.transferTimeout.count()));
    // The app keeps no cookies: nothing of one reply is sent back with the next request.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply;
    const bool post = ex.unsent.has_value();
    if (post) {
        request.setRawHeader("Content-Type", bytesOf(ex.unsent->contentType));
        reply = manager_->post(request, bytesOf(ex.unsent->bytes));
        ex.unsent.reset();
        if (quiet_.count(id))
            QObject::connect(reply, &QNetworkReply::uploadProgress, context_.get(), [this, id](qint64 sent, qint64) {
                if (sent > 0)
                    quiet_.erase(id);
            });
    } else {
        reply = manager_->get(request);
        reply->setReadBufferSize(readAhead);
    }
    ex.reply = reply;
    QObject::connect(
        reply, &QNetworkReply::metaDataChanged, context_.get(), [this, id, reply] { onMetaData(id, reply); });
    QObject::connect(reply, &QIODevice::readyRead, context_.get(), [this, id, reply] { onReadyRead(id, reply); });
    if (post) {
        // Qt queues a POST's start for the next turn of the event loop, behind whatever
        // the UI thread has queued by then (on the dashboard, the status reply's own
        // events): it starts here instead, as that turn would, once the exchange knows
        // its reply.
        QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
        // Qt reads ahead of the UI thread without limit otherwise: a fast server's body
        // past the cap piled up in memory before the cap could be checked. The start
        // drops a limit set before it; this one is set before the request can be sent.
        reply->setReadBufferSize(readAhead);
    }
}

void QtHttpClient::startWaiting()
{
    if (!ssl_)
        return;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        Exchange& ex = exchanges_.at(*it);
        if (roomFor(ex.host)) {
            start(*it, ex);
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
}

void QtHttpClient::tlsReady()
{
    ssl_ = tlsWatcher_->future().resultCount() > 0 ? tlsWatcher_->future().result() : tlsSettings(QByteArray());
    startWaiting();
}

void QtHttpClient::onMetaData(std::uint64_t id, QNetworkReply* reply)
{
    if (!quiet_.empty())
        quiet_.erase(id);
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > limits_.maxBodyBytes)
        finish(id, false, "body over the cap");
}

void QtHttpClient::onReadyRead(std::uint64_t id, QNetworkReply* reply)
{
    if (!quiet_.empty())
        quiet_.erase(id);
    auto it = exchanges_.find(id);
    if (it == exchanges_.end())
        return;
    it->second.body += reply->readAll();
    if (it->second.body.size() > limits_.maxBodyBytes)
        finish(id, false, "body over the cap");
}

void QtHttpClient::onFinished(QNetworkReply* reply)
{
    const QVariant id = reply->request().attribute(exchangeId);
    auto it = id.isValid() ? exchanges_.find(id.toULongLong()) : exchanges_.end();
    if (it == exchanges_.end() || it->second.reply != reply)
        return;
    Exchange& ex = it->second;
    if (reply->isOpen())
        ex.body += reply->readAll();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool gotReply = !isTransportFailure(reply->error()) && status.isValid()
        && !isBodyFailure(reply->error(), status) && ex.body.size() <= limits_.maxBodyBytes;
    finish(it->first, gotReply, gotReply ? "reply" : "no reply");
}

namespace {

int timerInterval(qint64 ms) { return int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())); }

} // namespace

void QtHttpClient::armDeadline()
{
    if (!exchanges_.empty())
        deadline_.start(timerInterval(limits_.deadline.count() - exchanges_.begin()->second.clock.elapsed()));
}

void QtHttpClient::endOverdue()
{
    // The first exchange is the oldest. Each one ended may start others (at the back).
    while (!exchanges_.empty() && exchanges_.begin()->second.clock.elapsed() >= limits_.deadline.count())
        finish(exchanges_.begin()->first, false, deadlinePassed);
    armDeadline();
}

void QtHttpClient::armQuiet()
{
    if (!quiet_.empty())
        quietLimit_.start(
            timerInterval(limits_.transferTimeout.count() - exchanges_.at(*quiet_.begin()).clock.elapsed()));
}

void QtHttpClient::endQuiet()
{
    while (!quiet_.empty()) {
        const std::uint64_t id = *quiet_.begin();
        Exchange& ex = exchanges_.at(id);
        if (ex.clock.elapsed() < limits_.transferTimeout.count())
            break;
        quiet_.erase(quiet_.begin());
        // As Qt's own limit ends one: an aborted reply, and the same error.
        if (ex.reply)
            ex.reply->abort();
        else
            finish(id, false, "no reply", QString::fromLatin1(quietError));
    }
    armQuiet();
}

void QtHttpClient::giveMemoryBack()
{
    if (closeConnections_) {
        // Closing them ends Qt's network thread, which would strand any exchange with it;
        // they go once none is left.
        if (!exchanges_.empty()) {
            releaseDue_ = true;
            return;
        }
        closeConnections_ = false;
        manager_->clearConnectionCache();
    }
    ++releases_;
    releaseFreedMemory();
}

void QtHttpClient::finish(std::uint64_t id, bool gotReply, const char* outcome, const QString& noReplyError)
{
    auto it = exchanges_.find(id);
    if (it == exchanges_.end())
        return;
    Exchange ex = std::move(it->second);
    exchanges_.erase(it);
    Host& host = hosts_[ex.host];
    waiting_.erase(id);
    quiet_.erase(id);

    Text text;
    QVariant status;
    QString error = noReplyError;
    // For want of a byte: the client's limit ends a waiting exchange, or aborts one with
    // Qt, as Qt's own limit ends the others: canceled.
    bool timedOut = !noReplyError.isEmpty() || std::string_view(outcome) == deadlinePassed;
    if (QNetworkReply* reply = ex.reply) {
        timedOut = timedOut || (!gotReply && reply->error() == QNetworkReply::OperationCanceledError);
        QObject::disconnect(reply, nullptr, context_.get(), nullptr);
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Only a failure's line tells it, and Qt looks it up through the translators.
        if (gotReply)
            text = decodeBody(ex.body, reply->rawHeader("Content-Type"));
        else
            error = reply->errorString();
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
        // Another was with Qt beside it: on a connection of its own, left idle after.
        repliesSideBySide_ = repliesSideBySide_ || (gotReply && host.withQt > 1);
        --host.withQt;
    }
    // A server frozen for about as long as Qt's limit answers just before it as often
    // as not: a reply that long in coming marks the host as a time-out does.
    const bool slow = ex.reply && ex.handedOver.elapsed() * 2 >= limits_.transferTimeout.count();
    if (timedOut || slow)
        host.stalled = true;
    if (ex.reply && !waiting_.empty())
        startWaiting();
    if (ex.url.isEmpty())
        ex.url = QUrl::fromEncoded(bytesOf(ex.waitingUrl), QUrl::TolerantMode);
    // The URL as sent, not Qt's decoded form of it, and Qt's error escaped, which may name
    // it decoded or quote the peer: an address holding a line break or a turn of direction
    // stays inside this one line.
    qCDebug(lcHttp).noquote() << ex.method << QString::fromLatin1(ex.url.toEncoded()) << "status"
                              << (status.isValid() ? status.toString() : QStringLiteral("none")) << "in"
                              << ex.clock.elapsed() << "ms:" << outcome
                              << (gotReply ? QString()
                                           : QString::fromStdU16String(text::escapedForLog(error.toStdU16String())));

    // A server that refuses connections fails each exchange at once, so none piles up,
    // but each attempt leaves its sockets' and TLS state's pages behind all the same.
    if (gotReply) {
        recovered_ = recovered_ || failuresInARow_ >= burst;
        failuresInARow_ = 0;
    } else {
        ++failuresInARow_;
    }
    if ((peakInFlight_ >= burst || recovered_) && exchanges_.size() <= calm) {
        // A burst had a host's every connection busy; kept alive, idle, they would hold
        // their TLS state and buffers for good after it. One that a stalled host drained
        // alone is kept: it is the one the next refreshes take, and a new one would make
        // its buffers and TLS state after the burst, among the blocks it freed.
        closeConnections_ = closeConnections_ || (peakInFlight_ >= burst && repliesSideBySide_);
        repliesSideBySide_ = false;
        peakInFlight_ = exchanges_.size();
        recovered_ = false;
        QTimer::singleShot(memoryReleaseDelay, context_.get(), [this] { giveMemoryBack(); });
    } else if (releaseDue_ && exchanges_.empty()) {
        releaseDue_ = false;
        QTimer::singleShot(memoryReleaseDelay, context_.get(), [this] { giveMemoryBack(); });
    }

    // Last: the awaiting coroutine resumes within this call and may do anything.
    Promise<Text> promise = std::move(ex.promise);
    ex = Exchange();
    if (!promise.isAbandoned())
        promise.setValue(std::move(text));
}

} // namespace brimwall::qt
