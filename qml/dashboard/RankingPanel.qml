import QtQuick
import Brimwall
import Brimwall.Scene

// The ranking panel: the largest lists any single Brimwall server keeps. Made when first
// shown; until then the app's writes wait for it (DeferredPart).
DeferredPart {
    objectName: "RANKINGPANEL"
    names: ["topblacklistsize", "topwhitelistsize", "OnPullRefresh"]
    visible: false      // the app shows one page at a time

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
}
