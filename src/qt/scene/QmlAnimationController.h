#pragma once
// The layout's animation controller, a QML type of the module Brimwall:
//
//     AnimationController {
//         objectName: "LogoAnimator"
//         target: logo
//         stateForTrigger: ({ "startfloat": "floating", "stopfloat": "" })
//     }
//
// A trigger listed in stateForTrigger sets target.state (the target's states and
// transitions animate the change) and emits triggered(name). Names match exactly, case
// included; an unknown name does nothing.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brimwall::qt {

class QmlAnimationController : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AnimationController)
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QVariantMap stateForTrigger READ stateForTrigger WRITE setStateForTrigger NOTIFY stateForTriggerChanged)
    Q_PROPERTY(QString lastTrigger READ lastTrigger NOTIFY triggered)

public:
    explicit QmlAnimationController(QObject* parent = nullptr);

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);
    QVariantMap stateForTrigger() const { return stateForTrigger_; }
    void setStateForTrigger(const QVariantMap& map);
    QString lastTrigger() const { return lastTrigger_; }

    // True when the name is one of the controller's triggers.
    Q_INVOKABLE bool trigger(const QString& name);
    // Puts the target in the state of the last of these triggers that the controller knows,
    // triggers that came before the controller existed (its part of the layout was made
    // later): no triggered(), and while the target is still being made its state applies
    // without a transition. Before the target and the map are set, they wait for them.
    void restore(const QStringList& names);

signals:
    void targetChanged();
    void stateForTriggerChanged();
    void triggered(const QString& name);

private:
    QPointer<QQuickItem> target_;
    QVariantMap stateForTrigger_;
    void applyRestored();

    QString lastTrigger_;
    QStringList restoring_;
};

} // namespace brimwall::qt
