#pragma once
// Which alerts the operator wants, kept in the settings store: one key a kind, "on" or
// "off", on when missing. Read at each alert, so a change on the settings sheet holds at
// once.
#include "device/Facilities.h"

#include <array>
#include <string_view>

namespace brimwall {

enum class AlertKind { offline, online, attack };

inline constexpr std::array<AlertKind, 3> alertKinds{AlertKind::offline, AlertKind::online, AlertKind::attack};

// "alerts.offline", "alerts.online", "alerts.attack".
std::string_view settingsKey(AlertKind kind);

class AlertSettings {
public:
    explicit AlertSettings(SettingsStore& store) : store_(store) {}

    // Anything stored but "off" counts as on, so a damaged value never silences alerts.
    bool isOn(AlertKind kind) const;
    // Throws what the store throws when it cannot keep the value.
    void setOn(AlertKind kind, bool on);

private:
    SettingsStore& store_;
};

} // namespace brimwall
