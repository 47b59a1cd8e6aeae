import QtQuick
import QtQuick.Layouts
import Brimwall

// What ServerStatusPanel shows, made the first time the panel is shown.
PanelPage {
    id: page
    required property string serverState
    required property string freshness
    required property bool stale
    required property string knownState
    required property color stateColor
    intro: qsTr("Reachability of your server, as reported by the public status service.")

    // The page stacks one part: its own parts go in a layout, made with the panel.
    ColumnLayout {
        width: parent.width
        spacing: Theme.gap

        // The app's label keeps its word; beside it, what the header says, and while the
        // figures are not current the label is muted and the last known state is told.
        StatCard {
            valueName: "ServerStatusText"
            caption: qsTr("Server status")
            readonly property string known: page.knownState !== "" ? " " + qsTr("Last known: %1.").arg(page.knownState) : ""
            detail: page.freshness === "fresh" ? qsTr("Your server answers the status service.")
                  : page.freshness === "offline" ? qsTr("The status service cannot reach your server.")
                  : page.freshness === "noAnswer" ? qsTr("No answer from the services.") + known
                  : page.freshness === "noNetwork" ? qsTr("The phone has no network.") + known
                  : page.freshness === "signIn" ? qsTr("The phone's network needs a sign-in.") + known
                  : page.freshness === "checking" ? qsTr("Checking again.") + known
                  : qsTr("Waiting for the first check.")
            iconName: "power"
            accent: page.freshness === "offline" ? Theme.danger : page.stale ? Theme.textDim : Theme.accent
            valueColor: page.stale ? Theme.textMuted : page.serverState === "unknown" ? Theme.text : page.stateColor
            valueSize: 28
        }

        StatCard {
            id: playersCard
            valueName: "OnlinePlayersText"
            caption: qsTr("Players online / maximum")
            iconName: "users"
            // the offline sentence is quieter than a count
            valueSize: counts !== null ? 28 : 20
            valueColor: page.serverState === "offline" || page.stale ? Theme.textMuted : Theme.text

            // "N / M" as a fill bar; hidden for any other text.
            readonly property var counts: {
                const m = /^\s*(\d+)\s*\/\s*(\d+)\s*$/.exec(value)
                return m && Number(m[2]) > 0 ? [Number(m[1]), Number(m[2])] : null
            }
            Rectangle {
                visible: playersCard.counts !== null
                Layout.fillWidth: true
                Layout.topMargin: 12
                implicitHeight: 8
                radius: 4
                color: Theme.surfaceSunken
                border.width: 1
                border.color: Theme.stroke
                Rectangle {
                    height: parent.height
                    radius: 4
                    width: playersCard.counts
                           ? Math.max(height, parent.width * Math.min(1, playersCard.counts[0] / playersCard.counts[1]))
                           : 0
                    // muted, as the count, while the figures are not current
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: page.stale ? Theme.textDim : Theme.accentDeep }
                        GradientStop { position: 1.0; color: page.stale ? Theme.textMuted : Theme.accent }
                    }
                    Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
                }
            }
        }

        TrendChart {
            objectName: "PlayersChart"
            Layout.fillWidth: true
            title: qsTr("Players online")
            stale: page.stale
        }

        StatCard {
            valueName: "BungeeVersionText"
            caption: qsTr("Proxy version")
            detail: qsTr("The software your server's proxy reports.")
            iconName: "tag"
            valueSize: 17
            valueColor: page.serverState === "offline" || page.stale ? Theme.textMuted : Theme.text
            wrapValue: true
        }
    }
}
