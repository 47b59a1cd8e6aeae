import QtQuick
import Brimwall

// What RankingPanel shows, made the first time the panel is shown.
PanelPage {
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
