#pragma once
// The settings store as an INI file, by default the app's own (AppLocations::settingsFile,
// $XDG_CONFIG_HOME/<app id>/settings.conf on Linux). Every set is written through at
// once, so a value survives the app being killed right after it was stored.
#include "device/Facilities.h"

#include <QString>

#include <memory>

class QSettings;

namespace brimwall::qt {

class QtSettingsStore : public SettingsStore {
public:
    // The app's file, under the user's config directory.
    QtSettingsStore();
    explicit QtSettingsStore(const QString& iniFile);
    ~QtSettingsStore() override;

    static QString defaultFile();
    QString fileName() const;

    bool hasKey(std::string_view key) const override;
    Text get(std::string_view key) const override;
    // Throws when the file cannot be written.
    void set(std::string_view key, TextView value) override;
    // Written through like set(); throws when the file cannot be written.
    void remove(std::string_view key) override;

private:
    void writeThrough();
    std::unique_ptr<QSettings> settings_;
};

} // namespace brimwall::qt
