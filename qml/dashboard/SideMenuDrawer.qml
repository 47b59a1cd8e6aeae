import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimwall
import Brimwall.Scene

// What the side menu shows: the drawer of the six panel buttons over a scrim, made the
// first time the menu opens (SideMenu). `reveal` and `open` are the menu's own, handed in:
// the drawer and the scrim move with them. Each panel button slides in on its own
// controller's states. Below them, the entries of this server's settings (alerts,
// disconnect) move with the drawer alone: they have no controller.
Item {
    id: drawer
    required property string serverAddress
    required property real reveal
    required property bool open

    // Tapping beside the drawer closes it, through the same handler as the burger.
    AbstractButton {
        property var clickHandlers: ["BurgerMenuClick"]
        anchors.fill: parent
        enabled: drawer.open
        focusPolicy: Qt.NoFocus
        Accessible.name: qsTr("Close menu")
        background: Rectangle { color: "#000000"; opacity: 0.62 * drawer.reveal }
    }

    Rectangle {
        width: Math.min(parent.width * 0.84, 320)
        height: parent.height
        x: -width * (1 - drawer.reveal)
        color: Theme.surface

        // soft edge shadow
        Rectangle {
            anchors.left: parent.right
            width: 18
            height: parent.height
            opacity: drawer.reveal
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "#66000000" }
                GradientStop { position: 1.0; color: "#00000000" }
            }
        }
        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: Theme.stroke
        }
        // swallow taps on the drawer background
        MouseArea { anchors.fill: parent }

        Flickable {
            id: drawerFlick
            anchors.fill: parent
            contentWidth: width
            contentHeight: drawerColumn.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: drawerColumn
                x: 16
                y: 18
                width: drawerFlick.width - 32
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 10
                    spacing: 12
                    ShieldLogo { size: 36; showHalo: false }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            text: "Brimwall"
                            font.family: Theme.fontFamily
                            font.pixelSize: 18
                            font.bold: true
                            color: Theme.text
                        }
                        Text {
                            Layout.fillWidth: true
                            text: drawer.serverAddress
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Theme.monoFamily
                            font.pixelSize: 12
                            color: Theme.textMuted
                        }
                    }
                }

                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.stroke }

                SectionLabel { Layout.fillWidth: true; Layout.topMargin: 8; Layout.bottomMargin: 2; text: qsTr("DASHBOARD") }

                MenuButton {
                    id: homeButton
                    objectName: "HomeButtonImage"
                    property var clickHandlers: ["OnClickHomeButton", "OnClickAnyButton"]
                    Layout.fillWidth: true
                    order: 0
                    iconName: "home"
                    label: qsTr("Home")
                    tint: "#DA004D00"
                }
                MenuButton {
                    id: serverStatusButton
                    objectName: "ServerStatusButtonImage"
                    property var clickHandlers: ["OnClickServerStatusButton", "OnClickAnyButton"]
                    Layout.fillWidth: true
                    order: 1
                    iconName: "server"
                    label: qsTr("Server Status")
                }
                MenuButton {
                    id: antiBotStatusButton
                    objectName: "AntiBotStatusButtonImage"
                    property var clickHandlers: ["OnClickAntiBotStatusButton", "OnClickAnyButton"]
                    Layout.fillWidth: true
                    order: 2
                    iconName: "shield"
                    label: qsTr("Antibot Status")
                }
                MenuButton {
                    id: attackLogsButton
                    objectName: "AttackLogsButtonImage"
                    property var clickHandlers: ["OnClickAttackLogsButton", "OnClickAnyButton"]
                    Layout.fillWidth: true
                    order: 3
                    iconName: "logs"
                    label: qsTr("Attack Logs")
                }
                MenuButton {
                    id: globalStatsButton
                    objectName: "GlobalStatsButtonImage"
                    property var clickHandlers: ["OnClickGlobalStatsButton", "OnClickAnyButton"]
                    Layout.fillWidth: true
                    order: 4
                    iconName: "globe"
                    label: qsTr("Global Stats")
                }
                MenuButton {
                    id: rankingButton
                    objectName: "RankingButtonImage"
                    property var clickHandlers: ["OnClickRankingButton", "OnClickAnyButton"]
                    Layout.fillWidth: true
                    order: 5
                    iconName: "trophy"
                    label: qsTr("Ranking")
                }

                SectionLabel { Layout.fillWidth: true; Layout.topMargin: 14; Layout.bottomMargin: 2; text: qsTr("THIS SERVER") }

                // Each opens its sheet over the menu, which stays as it is beneath.
                MenuButton {
                    property var clickHandlers: ["OnClickOpenAlertSettings"]
                    Layout.fillWidth: true
                    state: "shown"
                    iconName: "bell"
                    label: qsTr("Alert settings")
                }
                MenuButton {
                    property var clickHandlers: ["OnClickDisconnect"]
                    Layout.fillWidth: true
                    state: "shown"
                    iconName: "power"
                    label: qsTr("Disconnect")
                }

                Text {
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    text: qsTr("Figures refresh every 5 seconds.")
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.textDim
                    opacity: drawer.reveal
                }
            }
        }
    }

    // ---- animation controllers --------------------------------------------------------
    AnimationController {
        objectName: "HomeButtonAnim"
        target: homeButton
        stateForTrigger: ({ "buttonhome_startanim": "shown", "buttonhome_exitanim": "hidden" })
    }
    AnimationController {
        objectName: "ServerStatusButtonAnim"
        target: serverStatusButton
        stateForTrigger: ({ "buttonserverstatus_startanim": "shown", "buttonserverstatus_exitanim": "hidden" })
    }
    AnimationController {
        objectName: "AntiBotStatusButtonAnim"
        target: antiBotStatusButton
        stateForTrigger: ({ "buttonantibotstatus_startanim": "shown", "buttonantibotstatus_exitanim": "hidden" })
    }
    AnimationController {
        objectName: "AttacksLogsButtonAnim"
        target: attackLogsButton
        stateForTrigger: ({ "buttonattackslogs_startanim": "shown", "buttonattackslogs_exitanim": "hidden" })
    }
    AnimationController {
        objectName: "GlobalStatsButtonAnim"
        target: globalStatsButton
        stateForTrigger: ({ "ButtonGlobalStats_startanim": "shown", "ButtonGlobalStats_exitanim": "hidden" })
    }
    AnimationController {
        objectName: "RankingButtonAnim"
        target: rankingButton
        stateForTrigger: ({ "ButtonRanking_startanim": "shown", "ButtonRanking_exitanim": "hidden" })
    }
}
