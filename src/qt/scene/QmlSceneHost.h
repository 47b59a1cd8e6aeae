#pragma once
// Shows one scene at a time in a container item. A scene is a QML file of the module
// Brimwall, loaded and incubated asynchronously; the current scene keeps running until
// the new one is complete, then goes (its components are shut down and destroyed, then
// its items), and the new one comes: its components are created, bound to the layout by
// name, and their creation hooks run, then their start hooks. A newer request replaces
// one still loading. Errors of hooks, handlers and loads go to the debug log.
// While no scene is on show (the first one, or after one passed over) there is nothing to
// keep running: the load still starts after the call, but is then made in one go.
// moc (Qt 6.4) cannot parse the C++20 library headers these pull in, and needs none of them.
#ifndef Q_MOC_RUN
#include "device/Component.h"
#include "device/Facilities.h"
#include "qt/scene/QmlBinder.h"
#endif

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class QQmlComponent;
class QQmlIncubationController;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace brimwall::qt {

using ComponentFactory = std::function<std::vector<std::unique_ptr<Component>>(std::string_view sceneName)>;

class QmlSceneHost : public QObject, public SceneLoader {
    Q_OBJECT
public:
    // Scenes are looked up as <sceneBase><name>.qml; by default the module's own files.
    QmlSceneHost(QQmlEngine& engine, QQuickItem& container, DebugLog& log, QObject* parent = nullptr);
    ~QmlSceneHost() override;

    void setComponentFactory(ComponentFactory factory) { factory_ = std::move(factory); }
    void setSceneBase(const QUrl& base) { base_ = base; }
    static QUrl moduleSceneBase();

    void loadScene(std::string_view name) override;
    // Shows the window, hidden until then, in the same turn as the first scene goes on show
    // (or, if none can be had, as the first load fails): its first frame is that scene.
    void showWindowWithFirstScene(QQuickWindow& window);
    // Cancels a load under way and takes the current scene down (as the destructor does).
    void clear();

    QString currentScene() const;
    QQuickItem* currentItem() const;
    // The layout binding of the current scene.
    const BindingReport* currentBindings() const;
    bool isLoading() const { return pending_ != nullptr; }

signals:
    // The new scene is on show and its hooks have run.
    void sceneShown(const QString& name);
    void sceneFailed(const QString& name);

private:
    struct Scene;
    struct Pending;
    class Incubator;

    void begin(std::uint64_t generation);
    void componentStatus(std::uint64_t generation);
    void incubated(std::uint64_t generation);
    void replace(std::uint64_t generation);
    void fail(QString name, const QString& why);
    // Puts the current scene on show if its creation passed it over.
    void reveal();
    // Runs the shown scene's shown() hooks once its first frame has been swapped.
    void awaitFirstFrame();
    void tearDown(std::unique_ptr<Scene> scene);
    void cancelPending();
    void report(std::exception_ptr error);
    bool sceneOnShow() const;
    void releaseWindow();

    QQmlEngine& engine_;
    QPointer<QQuickItem> container_;
    QPointer<QQuickItem> staging_;
    DebugLog& log_;
    ComponentFactory factory_;
    QUrl base_;
    std::unique_ptr<Scene> current_;
    std::unique_ptr<Pending> pending_;
    std::uint64_t generation_ = 0;
    std::uint64_t sceneSerial_ = 0;
    std::unique_ptr<QQmlIncubationController> ownController_;
    QPointer<QQuickWindow> hiddenWindow_;
};

} // namespace brimwall::qt
