/*
 * Turns trigger names into states of a target item through a lookup map. A live trigger acts at
 * once, while restored names wait in restoring_ until both the target and the map are set,
 * whichever comes last.
 */
#include "qt/scene/QmlAnimationController.h"

namespace brimwall::qt {

QmlAnimationController::QmlAnimationController(QObject* parent) : QObject(parent) {}

void QmlAnimationController::setTarget(QQuickItem* target)
{
    if (target_ == target)
        return;
    target_ = target;
    applyRestored();
    emit targetChanged();
}

void QmlAnimationController::setStateForTrigger(const QVariantMap& map)
{
    if (stateForTrigger_ == map)
        return;
    stateForTrigger_ = map;
    applyRestored();
    emit stateForTriggerChanged();
}

bool QmlAnimationController::trigger(const QString& name)
{
    const auto it = stateForTrigger_.constFind(name);
    if (it == stateForTrigger_.constEnd())
        return false;
    // Without a target a known name is still recorded, announced and answered with true.
    if (target_)
        target_->setState(it.value().toString());
    lastTrigger_ = name;
    // Names still waiting are older than this trigger; kept, they would overwrite its state at the
    // next setter call.
    restoring_.clear();
    emit triggered(name);
    return true;
}

void QmlAnimationController::restore(const QStringList& names)
{
    restoring_ = names;
    applyRestored();
}

void QmlAnimationController::applyRestored()
{
    if (restoring_.isEmpty() || !target_ || stateForTrigger_.isEmpty())
        return;
    // Newest first: of "a", "b", "x" with "x" unknown, "b" sets the state.
    for (auto name = restoring_.crbegin(); name != restoring_.crend(); ++name) {
        const auto it = stateForTrigger_.constFind(*name);
        if (it == stateForTrigger_.constEnd())
            continue;
        lastTrigger_ = *name;
        target_->setState(it.value().toString());
        break;
    }
    restoring_.clear();
}

} // namespace brimwall::qt
