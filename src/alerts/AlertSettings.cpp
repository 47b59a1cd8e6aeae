/*
 * Maps each kind of alert to its settings key and goes to the store on every call, keeping no
 * copy.
 */
#include "alerts/AlertSettings.h"

namespace brimwall {

std::string_view settingsKey(AlertKind kind)
{
    switch (kind) {
    case AlertKind::offline:
        return "alerts.offline";
    case AlertKind::online:
        return "alerts.online";
    case AlertKind::attack:
        return "alerts.attack";
    }
    // Reached only by a value outside the enumerators.
    return "alerts.offline";
}

bool AlertSettings::isOn(AlertKind kind) const { return store_.get(settingsKey(kind)) != u"off"; }

void AlertSettings::setOn(AlertKind kind, bool on) { store_.set(settingsKey(kind), on ? u"on" : u"off"); }

} // namespace brimwall
