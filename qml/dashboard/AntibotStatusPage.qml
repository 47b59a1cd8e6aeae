import QtQuick
import QtQuick.Layouts
import Brimwall

// What AntibotStatusPanel shows, made the first time the panel is shown.
PanelPage {
    id: page
    required property int gridColumns
    required property bool stale
    intro: qsTr("How Brimwall is protecting this server right now.")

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
                valueName: "servblacklistedips"
                caption: qsTr("Blacklisted IPs")
                detail: qsTr("Blocked on this server")
                iconName: "ban"
                accent: Theme.danger
            }
            StatCard {
                valueName: "servwhitelistedips"
                caption: qsTr("Whitelisted IPs")
                detail: qsTr("Allowed on this server")
                iconName: "check"
            }
            StatCard {
                valueName: "servlicencecode"
                Layout.columnSpan: page.gridColumns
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
            stale: page.stale
        }
    }
}
