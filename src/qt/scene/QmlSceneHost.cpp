#include "qt/scene/QmlSceneHost.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <stdexcept>
#include <utility>

namespace brimwall::qt {

Q_LOGGING_CATEGORY(lcScenes, "brimwall.scenes", QtInfoMsg)

namespace {

// Incubates in short slices from the event loop, for an engine that has no window
// driving its incubation.
class SlicedIncubationController : public QObject, public QQmlIncubationController {
public:
    SlicedIncubationController()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            incubateFor(5);
            if (incubatingObjectCount() == 0)
                timer_.stop();
        });
    }

protected:
    void incubatingObjectCountChanged(int count) override
    {
        if (count > 0 && !timer_.isActive())
            timer_.start();
    }

private:
    QTimer timer_;
};

QString errorText(const QList<QQmlError>& errors)
{
    QStringList lines;
    for (const QQmlError& e : errors)
        lines << e.toString();
    return lines.join(QStringLiteral("; "));
}

void fit(QQuickItem* item, const QQuickItem* container)
{
    if (item && container)
        item->setSize(container->size());
}

} // namespace

struct QmlSceneHost::Scene {
    QString name;
    QPointer<QQuickItem> root;
    std::vector<std::unique_ptr<Component>> components;
    std::unique_ptr<QmlBinder> binder;
    std::uint64_t serial = 0;
};

class QmlSceneHost::Incubator : public QQmlIncubator {
public:
    Incubator(IncubationMode mode, std::function<void()> onStatus, std::function<void(QObject*)> onInitial)
        : QQmlIncubator(mode), onStatus_(std::move(onStatus)), onInitial_(std::move(onInitial))
    {
    }

protected:
    void statusChanged(Status) override { onStatus_(); }
    void setInitialState(QObject* object) override { onInitial_(object); }

private:
    std::function<void()> onStatus_;
    std::function<void(QObject*)> onInitial_;
};

struct QmlSceneHost::Pending {
    QString name;
    std::uint64_t generation = 0;
    // Nothing on show to keep running meanwhile: compiled and made in one go.
    bool atOnce = false;
    std::unique_ptr<QQmlComponent> component;
    std::unique_ptr<Incubator> incubator;
};

QUrl QmlSceneHost::moduleSceneBase() { return QUrl(QStringLiteral("qrc:/qt/qml/Brimwall/")); }

QmlSceneHost::QmlSceneHost(QQmlEngine& engine, QQuickItem& container, DebugLog& log, QObject* parent)
    : QObject(parent), engine_(engine), container_(&container), log_(log), base_(moduleSceneBase())
{
    // Where the build puts the modules' qmldir files, so that the scenes' files in
    // subfolders can import the module Brimwall (its singleton Theme among its types).
    // Qt 6.4 does not look there by itself.
    if (!engine_.importPathList().contains(QStringLiteral("qrc:/qt/qml")))
        engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (!engine_.incubationController()) {
        auto controller = std::make_unique<SlicedIncubationController>();
        engine_.setIncubationController(controller.get());
        ownController_ = std::move(controller);
    }
    // Scenes in the making hang under a hidden item, so that their bindings to the
    // parent's size hold but nothing of them shows before they are complete.
    staging_ = new QQuickItem(&container);
    staging_->setVisible(false);
    fit(staging_, &container);
    auto refit = [this] {
        fit(staging_, container_);
        if (current_)
            fit(current_->root, container_);
    };
    connect(&container, &QQuickItem::widthChanged, this, refit);
    connect(&container, &QQuickItem::heightChanged, this, refit);
}

QmlSceneHost::~QmlSceneHost()
{
    clear();
    delete staging_.data();
    if (ownController_ && engine_.incubationController() == ownController_.get())
        engine_.setIncubationController(nullptr);
}

void QmlSceneHost::clear()
{
    cancelPending();
    tearDown(std::move(current_));
}

QString QmlSceneHost::currentScene() const { return current_ ? current_->name : QString(); }

QQuickItem* QmlSceneHost::currentItem() const { return current_ ? current_->root.data() : nullptr; }

const BindingReport* QmlSceneHost::currentBindings() const
{
    return current_ && current_->binder ? &current_->binder->report() : nullptr;
}

void QmlSceneHost::loadScene(std::string_view name)
{
    cancelPending();
    pending_ = std::make_unique<Pending>();
    pending_->name = QString::fromUtf8(name.data(), qsizetype(name.size()));
    pending_->generation = ++generation_;
    // Never within the caller: it may be a hook or a handler of the current scene.
    const std::uint64_t generation = generation_;
    QMetaObject::invokeMethod(
        this, [this, generation] { begin(generation); }, Qt::QueuedConnection);
}

void QmlSceneHost::begin(std::uint64_t generation)
{
    if (!pending_ || pending_->generation != generation)
        return;
    const QUrl url = base_.resolved(QUrl(pending_->name + QStringLiteral(".qml")));
    pending_->atOnce = !sceneOnShow();
    pending_->component = std::make_unique<QQmlComponent>(
        &engine_, url, pending_->atOnce ? QQmlComponent::PreferSynchronous : QQmlComponent::Asynchronous);
    QQmlComponent* component = pending_->component.get();
    if (component->isLoading()) {
        // Queued: the component may be deleted in the handler.
        connect(
            component, &QQmlComponent::statusChanged, this, [this, generation] { componentStatus(generation); },
            Qt::QueuedConnection);
        return;
    }
    componentStatus(generation);
}

void QmlSceneHost::componentStatus(std::uint64_t generation)
{
    if (!pending_ || pending_->generation != generation)
        return;
    QQmlComponent* component = pending_->component.get();
    if (component->isError()) {
        fail(pending_->name, errorText(component->errors()));
        return;
    }
    if (!component->isReady())
        return;
    const bool atOnce = pending_->atOnce;
    pending_->incubator = std::make_unique<Incubator>(
        atOnce ? QQmlIncubator::Synchronous : QQmlIncubator::Asynchronous,
        [this, generation, atOnce] {
            // Queued when asynchronous: the incubator must not be torn down from inside its
            // own callback. A synchronous one is done when create() returns.
            if (!atOnce)
                QMetaObject::invokeMethod(
                    this, [this, generation] { incubated(generation); }, Qt::QueuedConnection);
        },
        [this](QObject* object) {
            if (auto* item = qobject_cast<QQuickItem*>(object)) {
                item->setParentItem(staging_);
                fit(item, container_);
            }
        });
    component->create(*pending_->incubator, engine_.rootContext());
    if (atOnce)
        incubated(generation);
}

void QmlSceneHost::incubated(std::uint64_t generation)
{
    if (!pending_ || pending_->generation != generation || !pending_->incubator)
        return;
    switch (pending_->incubator->status()) {
    case QQmlIncubator::Error:
        fail(pending_->name, errorText(pending_->incubator->errors()));
        return;
    case QQmlIncubator::Ready:
        replace(generation);
        return;
    default:
        return;
    }
}

void QmlSceneHost::replace(std::uint64_t)
{
    std::unique_ptr<Pending> done = std::move(pending_);
    const QString name = done->name;
    QObject* object = done->incubator->object();
    done->incubator->clear(); // a Ready incubator leaves its object to us
    auto* root = qobject_cast<QQuickItem*>(object);
    if (!root) {
        delete object;
        fail(name, QStringLiteral("its root is not an Item"));
        return;
    }

    // The components first: if they cannot be made, the current scene stays.
    std::vector<std::unique_ptr<Component>> components;
    try {
        if (factory_)
            components = factory_(name.toStdString());
    } catch (...) {
        delete root;
        report(std::current_exception());
        emit sceneFailed(name);
        reveal();
        releaseWindow();
        return;
    }

    tearDown(std::move(current_));

    auto scene = std::make_unique<Scene>();
    scene->name = name;
    scene->root = root;
    scene->components = std::move(components);
    scene->serial = ++sceneSerial_;
    // Under the hidden staging item until its creation hooks have run: a scene whose hooks
    // ask for another one at once is never drawn.
    root->setParentItem(staging_);
    fit(root, container_);
    scene->binder = std::make_unique<QmlBinder>(root, [this](std::exception_ptr e) { report(e); });
    current_ = std::move(scene);
    Scene& shown = *current_;

    for (auto& c : shown.components) {
        try {
            c->describe(*shown.binder);
        } catch (...) {
            report(std::current_exception());
        }
    }
    shown.binder->connectButtons();
    // Hooks may ask for another scene: that load is queued, so `shown` stays valid here.
    for (auto& c : shown.components) {
        try {
            c->created();
        } catch (...) {
            report(std::current_exception());
        }
    }
    const bool passedOver = pending_ != nullptr;
    for (auto& c : shown.components) {
        try {
            c->started();
        } catch (...) {
            report(std::current_exception());
        }
    }
    if (passedOver) {
        qCDebug(lcScenes).noquote() << "scene" << name << "passed over for" << pending_->name;
        return;
    }
    reveal();
}

bool QmlSceneHost::sceneOnShow() const
{
    return current_ && current_->root && current_->root->parentItem() == container_;
}

void QmlSceneHost::showWindowWithFirstScene(QQuickWindow& window)
{
    if (sceneOnShow()) {
        window.setVisible(true);
        return;
    }
    hiddenWindow_ = &window;
    // The platform's window now, while the scene is made: showing it is then only a map.
    window.create();
}

void QmlSceneHost::reveal()
{
    if (!current_ || !current_->root || current_->root->parentItem() == container_)
        return;
    current_->root->setParentItem(container_);
    fit(current_->root, container_);
    qCDebug(lcScenes).noquote() << "scene" << current_->name << "shown";
    emit sceneShown(current_->name);
    releaseWindow();
    awaitFirstFrame();
}

void QmlSceneHost::awaitFirstFrame()
{
    QQuickWindow* window = container_ ? container_->window() : nullptr;
    if (!window)
        return;
    // Queued: the swap may be signalled from the render thread, and the hooks belong here.
    const std::uint64_t serial = current_->serial;
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this, serial] {
            if (!current_ || current_->serial != serial)
                return;
            for (auto& c : current_->components) {
                try {
                    c->shown();
                } catch (...) {
                    report(std::current_exception());
                }
            }
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void QmlSceneHost::releaseWindow()
{
    // Once a scene is on show, or none is coming: an empty window rather than none.
    if (hiddenWindow_ && (sceneOnShow() || !pending_))
        std::exchange(hiddenWindow_, nullptr)->setVisible(true);
}

void QmlSceneHost::tearDown(std::unique_ptr<Scene> scene)
{
    if (!scene)
        return;
    // Order matters: nothing of the components may run once their widgets go.
    if (scene->binder)
        scene->binder->disconnectButtons();
    for (auto& c : scene->components) {
        try {
            c->shutdown();
        } catch (...) {
            report(std::current_exception());
        }
    }
    while (!scene->components.empty())
        scene->components.pop_back();
    scene->binder.reset();
    if (QQuickItem* root = scene->root) {
        root->setVisible(false);
        root->setParentItem(nullptr);
        delete root;
    }
}

void QmlSceneHost::cancelPending()
{
    if (!pending_)
        return;
    std::unique_ptr<Pending> cancelled = std::move(pending_);
    if (cancelled->incubator)
        cancelled->incubator->clear(); // destroys whatever it had made so far
    cancelled.reset();
}

void QmlSceneHost::fail(QString name, const QString& why)
{
    pending_.reset(); // `name` is a copy: it may have been the pending load's
    report(std::make_exception_ptr(
        std::runtime_error("the scene '" + name.toStdString() + "' could not be loaded: " + why.toStdString())));
    emit sceneFailed(name);
    // A scene passed over for the one that failed is shown after all.
    reveal();
    releaseWindow();
}

void QmlSceneHost::report(std::exception_ptr error) { reportError(log_, error); }

} // namespace brimwall::qt
