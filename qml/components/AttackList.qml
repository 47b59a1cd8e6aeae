import QtQuick
import QtQuick.Layouts
import Brimwall

// The attacks on the server, newest first, the one going on on top and marked live: when
// it began (local time), how long it lasted, how many IPs it got blocked, its peak rate,
// and a bar of its size next to the largest listed. `model` is set by the app (an attack
// list model, see src/qt/scene/QmlCharts.h); while it has no row the list hides, and the
// panel shows its empty state (`empty`). Nothing moves by itself.
ColumnLayout {
    id: list
    property var model: null
    readonly property int count: rows.count
    readonly property bool empty: count === 0


    visible: !empty
    spacing: 10

    Repeater {
        id: rows
        model: list.model
        delegate: Rectangle {
            id: row
            required property string start
            required property string duration
            required property string size
            required property string peakRate
            required property real share
            required property bool live

            Layout.fillWidth: true
            implicitHeight: rowColumn.implicitHeight + 28
            radius: Theme.radius
            color: Theme.surface
            border.width: 1
            border.color: live ? Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.55) : Theme.stroke
            Accessible.role: Accessible.ListItem
            Accessible.name: (live ? qsTr("Attack going on, since %1").arg(start) : qsTr("Attack at %1").arg(start))
                             + ", " + duration + ", " + size + ", " + qsTr("peak %1").arg(peakRate)

            ColumnLayout {
                id: rowColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 14
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Rectangle {
                        visible: row.live
                        implicitWidth: liveRow.implicitWidth + 14
                        implicitHeight: 20
                        radius: 10
                        color: Theme.dangerSoft
                        border.width: 1
                        border.color: Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.6)
                        Row {
                            id: liveRow
                            anchors.centerIn: parent
                            spacing: 5
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 6; height: 6; radius: 3
                                color: Theme.danger
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("LIVE")
                                font.family: Theme.fontFamily
                                font.pixelSize: 10
                                font.bold: true
                                font.letterSpacing: 1
                                color: Theme.danger
                            }
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.start
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                        color: Theme.text
                    }
                    Text {
                        text: row.size
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                        color: row.live ? Theme.danger : Theme.text
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        Layout.fillWidth: true
                        text: (row.live ? qsTr("Going on for %1") : qsTr("Lasted %1")).arg(row.duration)
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.textMuted
                    }
                    Text {
                        text: qsTr("Peak %1").arg(row.peakRate)
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.textMuted
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 6
                    radius: 3
                    color: Theme.surfaceSunken
                    Rectangle {
                        width: Math.max(height, parent.width * Math.min(1, Math.max(0, row.share)))
                        height: parent.height
                        radius: 3
                        color: row.live ? Theme.danger : Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.6)
                    }
                }
            }
        }
    }
}
