import QtQuick
import QtQuick.Layouts
import Brimwall

// The home panel: the connected server, its state and its main figures at a glance.
PanelPage {
    id: homePanel
    objectName: "HOMEPANEL"
    required property string serverState
    required property color stateColor
    // Shown here, written to the other panels' labels.
    required property string players
    required property string blacklisted
    required property string whitelisted
    // The address the app writes here (ServerIPText); the side menu repeats it.
    readonly property string serverAddress: serverIpText.text

    component StatusDot: Rectangle {
        id: dot
        property color tone: "#627A6A"
        implicitWidth: 10
        implicitHeight: 10
        radius: 5
        color: tone
        Rectangle {
            anchors.centerIn: parent
            width: 18; height: 18; radius: 9
            color: "transparent"
            border.width: 3
            border.color: Qt.rgba(dot.tone.r, dot.tone.g, dot.tone.b, 0.22)
        }
    }

    component MiniFigure: ColumnLayout {
        id: figure
        property string caption: ""
        property string value: ""
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        spacing: 3
        Text {
            Layout.fillWidth: true
            text: figure.value
            textFormat: Text.PlainText
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10 // nine digits in a third of a 320 px screen
            font.family: Theme.fontFamily
            font.pixelSize: 19
            font.bold: true
            color: Theme.text
        }
        Text {
            Layout.fillWidth: true
            text: figure.caption
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.textMuted
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: heroColumn.implicitHeight + 40
        radius: 20
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#143823" }
            GradientStop { position: 1.0; color: "#0E1A13" }
        }
        border.width: 1
        border.color: "#2A5239"

        ColumnLayout {
            id: heroColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 20
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                ShieldLogo { size: 54; showHalo: false }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        text: qsTr("CONNECTED SERVER")
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        font.bold: true
                        font.letterSpacing: 1.4
                        color: Theme.textMuted
                    }
                    Text {
                        id: serverIpText
                        objectName: "ServerIPText"
                        Layout.fillWidth: true
                        text: "\u2014"
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 13
                        font.family: Theme.monoFamily
                        font.pixelSize: 20
                        font.bold: true
                        color: Theme.text
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 52
                radius: 14
                color: "#66000000"
                border.width: 1
                border.color: Qt.rgba(homePanel.stateColor.r, homePanel.stateColor.g, homePanel.stateColor.b, 0.3)
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 18
                    anchors.rightMargin: 14
                    spacing: 14
                    StatusDot { tone: homePanel.stateColor }
                    Text {
                        Layout.fillWidth: true
                        text: homePanel.serverState === "online" ? qsTr("Server online")
                            : homePanel.serverState === "offline" ? qsTr("Server offline")
                            : qsTr("Checking server status\u2026")
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                        color: homePanel.serverState === "unknown" ? Theme.textMuted : Theme.text
                    }
                    Icon {
                        name: "shield"
                        size: 20
                        color: Theme.accent
                    }
                }
            }

            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: "#2A5239" }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                MiniFigure {
                    caption: qsTr("Players online")
                    value: homePanel.serverState === "online" ? homePanel.players : "\u2014"
                }
                MiniFigure {
                    caption: qsTr("Blacklisted IPs")
                    value: homePanel.blacklisted
                }
                MiniFigure {
                    caption: qsTr("Whitelisted IPs")
                    value: homePanel.whitelisted
                }
            }

            Sparkline {
                objectName: "PlayersSparkline"
                Layout.fillWidth: true
                implicitHeight: 48
            }
        }
    }

    SectionLabel { text: qsTr("YOUR DASHBOARD") }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: tipRow.implicitHeight + 32
        radius: Theme.radius
        color: Theme.surface
        border.width: 1
        border.color: Theme.stroke
        RowLayout {
            id: tipRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            spacing: 14
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 34
                implicitHeight: 34
                radius: 10
                color: "#212EDB72"
                Icon { anchors.centerIn: parent; name: "clock"; size: 19; color: Theme.accent }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Live figures")
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.bold: true
                    color: Theme.text
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Everything here refreshes every 5 seconds. Open the menu for the server's status, its protection, global statistics and the ranking.")
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    lineHeight: 1.2
                    color: Theme.textMuted
                }
            }
        }
    }
}
