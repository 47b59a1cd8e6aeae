import QtQuick
import QtQuick.Layouts
import Brimwall

// What AttackLogsPanel shows, made the first time the panel is shown.
PanelPage {
    id: attackLogsPanel

    // The page stacks one part: its own parts go in a layout, made with the panel.
    ColumnLayout {
        width: parent.width
        spacing: Theme.gap

        AttackList {
            id: attackList
            objectName: "AttackList"
            Layout.fillWidth: true
        }

        ColumnLayout {
            visible: attackList.empty
            Layout.fillWidth: true
            Layout.topMargin: Math.max(24, (attackLogsPanel.height - implicitHeight) / 2 - 40)
            spacing: 0

            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 112
                implicitHeight: 112
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "#0F2EDB72"
                    border.width: 1
                    border.color: "#262EDB72"
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 76; height: 76; radius: 38
                    color: "#1A2EDB72"
                    Icon { anchors.centerIn: parent; name: "logs"; size: 36; color: Theme.accent }
                }
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 22
                text: qsTr("No attack logs yet")
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.bold: true
                color: Theme.text
            }
            Text {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("When Brimwall blocks a bot attack on your server, it will show up here with its time and size. All quiet so far.")
                font.family: Theme.fontFamily
                font.pixelSize: 14
                lineHeight: 1.25
                color: Theme.textMuted
            }
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 20
                implicitWidth: chipRow.implicitWidth + 28
                implicitHeight: 34
                radius: 17
                color: Theme.surface
                border.width: 1
                border.color: Theme.stroke
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 8
                    Icon { anchors.verticalCenter: parent.verticalCenter; name: "shield"; size: 15; color: Theme.accent }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Protection figures: Antibot Status")
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.textMuted
                    }
                }
            }
        }
    }
}
