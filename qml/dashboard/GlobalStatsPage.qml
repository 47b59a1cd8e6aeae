import QtQuick
import QtQuick.Layouts
import Brimwall

// What GlobalStatsPanel shows, made the first time the panel is shown.
PanelPage {
    id: page
    required property int gridColumns
    intro: qsTr("Brimwall across every server it protects.")

    // The page stacks one part: its own parts go in a layout, made with the panel.
    ColumnLayout {
        width: parent.width
        spacing: Theme.gap

        GridLayout {
            Layout.fillWidth: true
            columns: page.gridColumns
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
                Layout.columnSpan: page.gridColumns === 3 ? 1 : 2
                caption: qsTr("Servers using Brimwall")
                detail: qsTr("Game servers protected right now")
                iconName: "server"
                valueSize: 30
            }
        }
    }
}
