import QtQuick
import QtQuick.Layouts
import Brimwall

// The bottom bar: the server's state as a dot and the last update the app writes.
Rectangle {
    id: bottomBar
    required property color stateColor

    height: 38
    color: Theme.bgBottom
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.stroke
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 8
        Rectangle {
            implicitWidth: 7; implicitHeight: 7; radius: 3.5
            color: bottomBar.stateColor
        }
        Text {
            objectName: "ServerIPDownBar"
            Layout.fillWidth: true
            text: qsTr("Waiting for the first update\u2026")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.textMuted
        }
    }
}
