#pragma once
// Where the app keeps its files: a folder named by its app id under the user's config
// and data folders, as a phone's shell and sandbox expect:
//   <config>/<app id>/settings.conf   ($XDG_CONFIG_HOME/org.brimwall.Operator/settings.conf)
//   <data>/<app id>/history.sqlite    ($XDG_DATA_HOME/org.brimwall.Operator/history.sqlite)
// Versions before the app id kept them under "Brimwall" (<config>/Brimwall/Brimwall.conf,
// <data>/Brimwall/Brimwall/); moveLegacyFiles() brings them over once.
#include "device/Facilities.h"

#include <QString>

namespace brimwall::qt {

class AppLocations {
public:
    // The reverse-DNS id of the desktop entry, the metainfo, the icon and the Wayland window.
    static QString appId();

    static QString settingsFile();
    static QString historyFile();
    // The same under given base folders: for a test or tool that sets them for a child.
    static QString settingsFileUnder(const QString& configHome);
    static QString historyFileUnder(const QString& dataHome);
    static QString legacySettingsFileUnder(const QString& configHome);
    static QString legacyDataFolderUnder(const QString& dataHome);

    // Moves an earlier version's settings file and data folder (the history with its
    // write-ahead log, which holds its latest samples) to the places above, each only
    // where nothing is there yet, and removes the old folders once empty. A file that
    // cannot be moved is copied; what cannot be brought over stays where it was, and a
    // line says so. Runs before anything opens those files.
    static void moveLegacyFiles(DebugLog& log);
    static void moveLegacyFiles(const QString& configHome, const QString& dataHome, DebugLog& log);
};

} // namespace brimwall::qt
