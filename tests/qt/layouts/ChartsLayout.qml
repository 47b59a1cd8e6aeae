import QtQuick
import QtQuick.Layouts
import Brimwall

// The chart components as the dashboard's panels will hold them, in two pages: the
// charts (Home's sparkline, Server Status's players, Antibot Status's blacklist) and the
// Attack Logs list with the panel's empty state.
Item {
    id: root
    width: 390
    height: 844
    property string page: "charts"


    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.bgTop }
            GradientStop { position: 1.0; color: Theme.bgBottom }
        }
    }

    ColumnLayout {
        objectName: "chartsPage"
        visible: root.page === "charts"
        x: 16
        y: 16
        width: root.width - 32
        spacing: Theme.gap

        // Home: the sparkline under the players figure.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 92
            radius: Theme.radius
            color: Theme.surface
            border.width: 1
            border.color: Theme.stroke
            RowLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 16
                ColumnLayout {
                    spacing: 2
                    Text {
                        text: playersSparkline.chart ? playersSparkline.chart.current : "\u2014"
                        font.family: Theme.fontFamily; font.pixelSize: 24; font.bold: true; color: Theme.text
                    }
                    Text {
                        text: qsTr("Players online")
                        font.family: Theme.fontFamily; font.pixelSize: 11; color: Theme.textMuted
                    }
                }
                Sparkline {
                    id: playersSparkline
                    objectName: "PlayersSparkline"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
            }
        }

        TrendChart {
            objectName: "PlayersChart"
            title: qsTr("Players online")
        }

        TrendChart {
            objectName: "BlacklistChart"
            title: qsTr("Blacklisted IPs")
            lineColor: Theme.danger
            spanColor: Theme.warning
        }
    }

    ColumnLayout {
        objectName: "attacksPage"
        visible: root.page === "attacks"
        x: 16
        y: 16
        width: root.width - 32
        spacing: Theme.gap

        Text {
            Layout.fillWidth: true
            text: qsTr("Attacks on your server, newest first.")
            font.family: Theme.fontFamily; font.pixelSize: 14; color: Theme.textMuted
        }
        AttackList {
            id: attackList
            objectName: "AttackList"
            Layout.fillWidth: true
        }
        Text {
            objectName: "attacksEmpty"
            visible: attackList.empty
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("No attack logs yet")
            font.family: Theme.fontFamily; font.pixelSize: 20; font.bold: true; color: Theme.text
        }
    }
}
