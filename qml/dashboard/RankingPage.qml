import QtQuick
import QtQuick.Layouts
import Brimwall

// What RankingPanel shows, made the first time the panel is shown.
PanelPage {
    intro: qsTr("The largest lists kept by any single Brimwall server.")

    // The page stacks one part: its own parts go in a layout, made with the panel.
    ColumnLayout {
        width: parent.width
        spacing: Theme.gap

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
