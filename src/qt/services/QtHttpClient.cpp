#include "qt/services/QtHttpClient.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace brimwall::qt {

Q_LOGGING_CATEGORY(lcHttp, "brimwall.http", QtInfoMsg)

struct QtHttpClient::Exchange {
    Promise<Text> promise;
    QPointer<QNetworkReply> reply;
    QByteArray method;
    QUrl url;
    QByteArray body;
    QPointer<QTimer> deadline; // a child of the reply, which goes with deleteLater()
    QElapsedTimer clock;
};

namespace {

// What Qt may hold of a body that the client has not taken yet.
constexpr qint64 readAhead = 256 * 1024;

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

QtHttpClient::QtHttpClient(const QByteArray& extraCaPem, HttpLimits limits)
    : limits_(limits),
      extraCaPem_(extraCaPem),
      ssl_(QSslConfiguration::defaultConfiguration()),
      manager_(std::make_unique<QNetworkAccessManager>()),
      context_(std::make_unique<QObject>())
{
    ssl_.setPeerVerifyMode(QSslSocket::VerifyPeer);
    ssl_.setProtocol(QSsl::SecureProtocols);
    // Redirects are followed only from https to https (NoLessSafeRedirectPolicy).
    manager_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

const QSslConfiguration& QtHttpClient::sslConfiguration() const
{
    if (!authoritiesLoaded_) {
        authoritiesLoaded_ = true;
        QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
        if (!extraCaPem_.trimmed().isEmpty()) {
            const QList<QSslCertificate> extra = QSslCertificate::fromData(extraCaPem_, QSsl::Pem);
            if (extra.isEmpty())
                qCWarning(lcHttp) << "the extra CA PEM holds no certificate";
            authorities += extra;
        }
        ssl_.setCaCertificates(authorities);
    }
    return ssl_;
}

QtHttpClient::~QtHttpClient()
{
    // Pending futures may outlive the client: they must not call back into it.
    for (auto& [id, exchange] : exchanges_) {
        exchange->promise.onAbandon({});
        if (QNetworkReply* reply = exchange->reply) {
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
    auto owned = std::make_unique<Exchange>();
    Exchange& ex = *owned;
    exchanges_.emplace(id, std::move(owned));
    ex.method = method;
    ex.url = target;
    ex.clock.start();

    QNetworkRequest request(target);
    request.setSslConfiguration(sslConfiguration());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits_.maxRedirects);
    request.setTransferTimeout(int(limits_.transferTimeout.count()));
    // The app keeps no cookies: nothing of one reply is sent back with the next request.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (body) {
        request.setRawHeader("Content-Type", QByteArray::fromStdString(body->contentType));
        ex.reply = manager_->post(request, QByteArray::fromStdString(body->bytes));
    } else {
        ex.reply = manager_->get(request);
    }
    QNetworkReply* reply = ex.reply;
    // Qt reads ahead of the UI thread without limit otherwise: a fast server's body past
    // the cap piled up in memory before the cap could be checked. A POST takes the limit
    // only once its request is under way; set earlier, it is lost.
    reply->setReadBufferSize(readAhead);
    QObject::connect(
        reply, &QNetworkReply::requestSent, context_.get(), [reply] { reply->setReadBufferSize(readAhead); });

    const qint64 cap = limits_.maxBodyBytes;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context_.get(), [this, id, reply, cap] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap)
            finish(id, false, "body over the cap");
    });
    QObject::connect(reply, &QIODevice::readyRead, context_.get(), [this, id, reply, cap] {
        auto it = exchanges_.find(id);
        if (it == exchanges_.end())
            return;
        it->second->body += reply->readAll();
        if (it->second->body.size() > cap)
            finish(id, false, "body over the cap");
    });
    QObject::connect(reply, &QNetworkReply::finished, context_.get(), [this, id, reply] {
        auto it = exchanges_.find(id);
        if (it == exchanges_.end())
            return;
        if (reply->isOpen())
            it->second->body += reply->readAll();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool gotReply = !isTransportFailure(reply->error()) && status.isValid()
            && !isBodyFailure(reply->error(), status) && it->second->body.size() <= limits_.maxBodyBytes;
        finish(id, gotReply, gotReply ? "reply" : "no reply");
    });

    ex.deadline = new QTimer(reply);
    ex.deadline->setSingleShot(true);
    QObject::connect(
        ex.deadline, &QTimer::timeout, context_.get(), [this, id] { finish(id, false, "deadline passed"); });
    ex.deadline->start(limits_.deadline);

    ex.promise.onAbandon([this, id] { finish(id, false, "abandoned"); });
    return ex.promise.future();
}

void QtHttpClient::finish(std::uint64_t id, bool gotReply, const char* outcome)
{
    auto it = exchanges_.find(id);
    if (it == exchanges_.end())
        return;
    std::unique_ptr<Exchange> ex = std::move(it->second);
    exchanges_.erase(it);
    if (ex->deadline)
        ex->deadline->stop();

    Text text;
    QVariant status;
    QString error;
    if (QNetworkReply* reply = ex->reply) {
        QObject::disconnect(reply, nullptr, context_.get(), nullptr);
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        error = reply->errorString();
        if (gotReply)
            text = decodeBody(ex->body, reply->rawHeader("Content-Type"));
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
    qCDebug(lcHttp).noquote() << ex->method << ex->url.toString() << "status"
                              << (status.isValid() ? status.toString() : QStringLiteral("none")) << "in"
                              << ex->clock.elapsed() << "ms:" << outcome << (gotReply ? QString() : error);

    // Last: the awaiting coroutine resumes within this call and may do anything.
    Promise<Text> promise = std::move(ex->promise);
    ex.reset();
    if (!promise.isAbandoned())
        promise.setValue(std::move(text));
}

} // namespace brimwall::qt
