import QtQuick
import QtQuick.Layouts
import Brimwall

// The bottom bar: how far the figures can be trusted (the line the app writes beside the
// freshness dot) and the bar of the last update, which keeps its own text. Side by side
// where there is room, one above the other on a phone.
Rectangle {
    id: bottomBar
    required property string freshness
    required property color freshnessColor
    readonly property bool wide: width >= 640

    implicitHeight: grid.implicitHeight + 16
    color: Theme.bgBottom
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.stroke
    }
    GridLayout {
        id: grid
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        columns: bottomBar.wide ? 2 : 1
        columnSpacing: 16
        rowSpacing: 2
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 5
                implicitWidth: 7; implicitHeight: 7; radius: 3.5
                color: bottomBar.freshnessColor
            }
            Text {
                objectName: "FreshnessLine"
                Layout.fillWidth: true
                text: qsTr("Waiting for the first figures")
                textFormat: Text.PlainText
                // Both times matter: a second line rather than an elided one.
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.bold: bottomBar.freshness === "noAnswer" || bottomBar.freshness === "offline"
                color: bottomBar.freshness === "fresh" || bottomBar.freshness === "unknown"
                       ? Theme.textMuted : bottomBar.freshnessColor
            }
        }
        Text {
            objectName: "ServerIPDownBar"
            Layout.fillWidth: true
            Layout.leftMargin: bottomBar.wide ? 0 : 15   // under the line's text, past the dot
            horizontalAlignment: bottomBar.wide ? Text.AlignRight : Text.AlignLeft
            text: qsTr("Waiting for the first update\u2026")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.textDim
        }
    }
}
