import QtQuick
import QtQuick.Layouts
import Brimwall

// The global stats panel: Brimwall's figures across every server it protects.
PanelPage {
    id: globalStatsPanel
    objectName: "GLOBALSTATSPANEL"
    required property int gridColumns

    visible: false      // the app shows one page at a time
    intro: qsTr("Brimwall across every server it protects.")

    GridLayout {
        Layout.fillWidth: true
        columns: globalStatsPanel.gridColumns
        columnSpacing: Theme.gap
        rowSpacing: Theme.gap

        StatCard {
            valueName: "globalblacklistedips"
            caption: qsTr("Blacklisted IPs")
            detail: qsTr("On all Brimwall servers")
            iconName: "ban"
            accent: Theme.danger
        }
        StatCard {
            valueName: "globalwhitelistedips"
            caption: qsTr("Whitelisted IPs")
            detail: qsTr("On all Brimwall servers")
            iconName: "check"
        }
        StatCard {
            valueName: "serversusingbrimwall"
            Layout.columnSpan: globalStatsPanel.gridColumns === 3 ? 1 : 2
            caption: qsTr("Servers using Brimwall")
            detail: qsTr("Game servers protected right now")
            iconName: "server"
            valueSize: 30
        }
    }
}
