import QtQuick
import Brimwall

// The ranking panel: the largest lists any single Brimwall server keeps.
PanelPage {
    objectName: "RANKINGPANEL"
    visible: false      // the app shows one page at a time
    intro: qsTr("The largest lists kept by any single Brimwall server.")

    StatCard {
        valueName: "topblacklistsize"
        caption: qsTr("Top blacklist size")
        detail: qsTr("Most IPs blocked by one server")
        iconName: "trophy"
        accent: Theme.warning
        badge: "#1"
        valueSize: 32
    }
    StatCard {
        valueName: "topwhitelistsize"
        caption: qsTr("Top whitelist size")
        detail: qsTr("Most IPs allowed by one server")
        iconName: "star"
        badge: "#1"
        valueSize: 32
    }
}
