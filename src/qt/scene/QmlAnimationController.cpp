#include "qt/scene/QmlAnimationController.h"

namespace brimwall::qt {

QmlAnimationController::QmlAnimationController(QObject* parent) : QObject(parent) {}

void QmlAnimationController::setTarget(QQuickItem* target)
{
    if (target_ == target)
        return;
    target_ = target;
    emit targetChanged();
}

void QmlAnimationController::setStateForTrigger(const QVariantMap& map)
{
    if (stateForTrigger_ == map)
        return;
    stateForTrigger_ = map;
    emit stateForTriggerChanged();
}

bool QmlAnimationController::trigger(const QString& name)
{
    const auto it = stateForTrigger_.constFind(name);
    if (it == stateForTrigger_.constEnd())
        return false;
    if (target_)
        target_->setState(it.value().toString());
    lastTrigger_ = name;
    emit triggered(name);
    return true;
}

} // namespace brimwall::qt
