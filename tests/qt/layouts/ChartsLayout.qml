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

    Theme { id: theme }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: theme.bgTop }
            GradientStop { position: 1.0; color: theme.bgBottom }
        }
    }

    ColumnLayout {
        objectName: "chartsPage"
        visible: root.page === "charts"
        x: 16
        y: 16
        width: root.width - 32
        spacing: theme.gap

        // Home: the sparkline under the players figure.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 92
            radius: theme.radius
            color: theme.surface
            border.width: 1
            border.color: theme.stroke
            RowLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 16
                ColumnLayout {
                    spacing: 2
                    Text {
                        text: playersSparkline.chart ? playersSparkline.chart.current : "\u2014"
                        font.family: theme.fontFamily; font.pixelSize: 24; font.bold: true; color: theme.text
                    }
                    Text {
                        text: qsTr("Players online")
                        font.family: theme.fontFamily; font.pixelSize: 11; color: theme.textMuted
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
            lineColor: theme.danger
            spanColor: theme.warning
        }
    }

    ColumnLayout {
        objectName: "attacksPage"
        visible: root.page === "attacks"
        x: 16
        y: 16
        width: root.width - 32
        spacing: theme.gap

        Text {
            Layout.fillWidth: true
            text: qsTr("Attacks on your server, newest first.")
            font.family: theme.fontFamily; font.pixelSize: 14; color: theme.textMuted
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
            font.family: theme.fontFamily; font.pixelSize: 20; font.bold: true; color: theme.text
        }
    }
}
