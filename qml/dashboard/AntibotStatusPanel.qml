import QtQuick
import QtQuick.Layouts
import Brimwall

// The antibot status panel: what Brimwall blocks and allows on this server, and its licence.
PanelPage {
    id: antibotPanel
    objectName: "ANTIBOTSTATUSPANEL"
    required property int gridColumns
    // As written by the app; the home panel repeats them.
    readonly property string blacklisted: servBlacklisted.value
    readonly property string whitelisted: servWhitelisted.value

    visible: false      // the app shows one page at a time
    intro: qsTr("How Brimwall is protecting this server right now.")

    GridLayout {
        Layout.fillWidth: true
        columns: antibotPanel.gridColumns
        columnSpacing: Theme.gap
        rowSpacing: Theme.gap

        StatCard {
            id: servBlacklisted
            valueName: "servblacklistedips"
            caption: qsTr("Blacklisted IPs")
            detail: qsTr("Blocked on this server")
            iconName: "ban"
            accent: Theme.danger
        }
        StatCard {
            id: servWhitelisted
            valueName: "servwhitelistedips"
            caption: qsTr("Whitelisted IPs")
            detail: qsTr("Allowed on this server")
            iconName: "check"
        }
        StatCard {
            valueName: "servlicencecode"
            Layout.columnSpan: antibotPanel.gridColumns
            caption: qsTr("Licence code")
            detail: qsTr("The Brimwall licence this server runs under.")
            iconName: "key"
            accent: Theme.warning
            mono: true
            valueSize: 18
            wrapValue: true
        }
    }

    TrendChart {
        objectName: "BlacklistChart"
        Layout.fillWidth: true
        title: qsTr("Blacklisted IPs")
        lineColor: Theme.danger
        spanColor: Theme.warning
    }
}
