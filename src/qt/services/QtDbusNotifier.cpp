#include "qt/services/QtDbusNotifier.h"

#include "qt/services/AppLocations.h"
#include "text/Printable.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QVariantMap>

#include <atomic>

namespace brimwall::qt {

namespace {

// A notification server keeps its own ids; these are only the ones still clickable.
constexpr std::size_t maxTargets = 64;
// Alerts are rare: more than these waiting for a service that does not answer are old news.
constexpr std::size_t maxWaiting = 16;

QString connectionNameFor(const QString& busAddress)
{
    static std::atomic<int> next{0};
    return busAddress.isEmpty() ? QString() : QStringLiteral("brimwall-notifier-%1").arg(next++);
}

// As markup, each of these would be a tag, an entity or the end of an attribute.
QString escapedMarkup(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString failed(const QDBusError& error)
{
    return QStringLiteral("%1 did not take it (%2: %3)")
        .arg(QString::fromLatin1(QtDbusNotifier::service), error.name(), error.message());
}

} // namespace

QtDbusNotifier::QtDbusNotifier(DebugLog& log, QObject* parent) : QtDbusNotifier(log, QString(), parent) {}

QtDbusNotifier::QtDbusNotifier(DebugLog& log, const QString& busAddress, QObject* parent)
    : QObject(parent), log_(log), busAddress_(busAddress), connectionName_(connectionNameFor(busAddress))
{
}

QtDbusNotifier::~QtDbusNotifier()
{
    delete owner_;
    if (bus_ && !connectionName_.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName_);
}

QString QtDbusNotifier::summaryText(const Text& title) { return QString::fromStdU16String(text::printable(title)); }

// The summary is plain text to every service; the body is markup to some. The app's own
// wording is plain text too, so it is escaped alike and reads the same either way.
QString QtDbusNotifier::bodyText(const NotificationBody& body, bool markup)
{
    QString out;
    for (const NotificationBody::Part& part : body.parts()) {
        const QString text = QString::fromStdU16String(part.text);
        out += markup ? escapedMarkup(text) : text;
    }
    return out;
}

QDBusConnection& QtDbusNotifier::bus()
{
    if (!bus_) {
        bus_ = busAddress_.isEmpty() ? QDBusConnection::sessionBus()
                                     : QDBusConnection::connectToBus(busAddress_, connectionName_);
        if (bus_->isConnected()) {
            const QString name = QString::fromLatin1(service);
            bus_->connect(name, QString::fromLatin1(path), QString::fromLatin1(interface),
                QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString, QDBusMessage)));
            bus_->connect(name, QString::fromLatin1(path), QString::fromLatin1(interface),
                QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint, QDBusMessage)));
            owner_ = new QDBusServiceWatcher(name, *bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
            connect(owner_, &QDBusServiceWatcher::serviceOwnerChanged, this, &QtDbusNotifier::onOwnerChanged);
        }
    }
    return *bus_;
}

void QtDbusNotifier::notify(const Text& title, const NotificationBody& body, std::string_view actionTarget)
{
    QDBusConnection& connection = bus();
    if (!connection.isConnected()) {
        unavailable(QStringLiteral("no session bus (%1)").arg(connection.lastError().message()));
        return;
    }
    Waiting notification{title, body, std::string(actionTarget)};
    if (!peer_.isEmpty()) {
        send(notification);
        return;
    }
    waiting_.push_back(std::move(notification));
    while (waiting_.size() > maxWaiting)
        waiting_.pop_front();
    askCapabilities();
}

void QtDbusNotifier::askCapabilities()
{
    if (asking_)
        return;
    asking_ = true;
    ++pending_;
    const QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
        QString::fromLatin1(interface), QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        --pending_;
        asking_ = false;
        const QDBusPendingReply<QStringList> reply = *finished;
        std::deque<Waiting> ready;
        ready.swap(waiting_);
        if (reply.isError()) {
            unavailable(failed(reply.error()));
            return;
        }
        // The connection that answered is the service from now on: its unique name, so
        // that whoever takes the well-known name next is asked afresh.
        peer_ = reply.reply().service();
        if (peer_.isEmpty()) {
            unavailable(QStringLiteral("%1 answered without a name").arg(QString::fromLatin1(service)));
            return;
        }
        markup_ = reply.value().contains(QStringLiteral("body-markup"));
        for (const Waiting& notification : ready)
            send(notification);
    });
}

void QtDbusNotifier::send(const Waiting& notification)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        peer_, QString::fromLatin1(path), QString::fromLatin1(interface), QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions (key, label), hints, expire_timeout
    // The icon and the "desktop-entry" hint name the app by its app id, as its desktop
    // entry does, so that a phone's shell shows and groups the alert as the app's.
    call << QStringLiteral("Brimwall") << uint(0) << AppLocations::appId() << summaryText(notification.title)
         << bodyText(notification.body, markup_) << QStringList{QStringLiteral("default"), QStringLiteral("Open")}
         << QVariantMap{{QStringLiteral("desktop-entry"), AppLocations::appId()}} << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call), this);
    ++pending_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, target = notification.target, peer = peer_](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            --pending_;
            const QDBusPendingReply<uint> reply = *finished;
            if (reply.isError()) {
                // Gone, or no longer willing: the next alert finds the service again.
                if (peer == peer_)
                    forgetPeer();
                unavailable(failed(reply.error()));
                return;
            }
            shown(reply.value(), target, peer);
        });
}

void QtDbusNotifier::shown(uint id, const std::string& target, const QString& peer)
{
    outageReported_ = false;
    targets_[id] = Shown{target, peer};
    while (targets_.size() > maxTargets)
        targets_.erase(targets_.begin());
}

void QtDbusNotifier::forgetPeer()
{
    peer_.clear();
    markup_ = false;
}

void QtDbusNotifier::unavailable(const QString& why)
{
    if (outageReported_)
        return;
    outageReported_ = true;
    log_.write(u"Alerts cannot be shown: " + why.toStdU16String());
}

void QtDbusNotifier::onActionInvoked(uint id, const QString& actionKey, const QDBusMessage& signal)
{
    if (actionKey != QLatin1String("default"))
        return;
    // Every client on the bus hears every click, and any of them can send one: only ours
    // count, told by the service that gave us the id, once each.
    const auto it = targets_.find(id);
    if (it == targets_.end() || it->second.peer != signal.service())
        return;
    const std::string target = it->second.target;
    targets_.erase(it);
    // Nothing may leave a slot that the bus calls.
    try {
        if (activationHandler_)
            activationHandler_(target);
        else
            openTarget(target);
    } catch (...) {
        reportError(log_, std::current_exception());
    }
}

void QtDbusNotifier::onNotificationClosed(uint id, uint, const QDBusMessage& signal)
{
    const auto it = targets_.find(id);
    if (it != targets_.end() && it->second.peer == signal.service())
        targets_.erase(it);
}

// Another connection took the service's name, or it went: ids and capabilities were the
// old one's.
void QtDbusNotifier::onOwnerChanged(const QString&, const QString& oldOwner, const QString&)
{
    if (oldOwner.isEmpty())
        return;
    if (oldOwner == peer_)
        forgetPeer();
    std::erase_if(targets_, [&](const auto& entry) { return entry.second.peer == oldOwner; });
}

} // namespace brimwall::qt
