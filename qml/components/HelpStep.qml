import QtQuick
import QtQuick.Layouts
import Brimwall

// One numbered hint line of a help sheet.
RowLayout {
    id: step
    property int number: 1
    property string text: ""

    Layout.fillWidth: true
    spacing: 12

    Rectangle {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 1
        implicitWidth: 24
        implicitHeight: 24
        radius: 12
        color: "#1F2EDB72"
        border.width: 1
        border.color: "#662EDB72"
        Text {
            anchors.centerIn: parent
            text: step.number
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.bold: true
            color: Theme.accent
        }
    }
    Text {
        Layout.fillWidth: true
        text: step.text
        textFormat: Text.StyledText      // our own help copy: allows <b> emphasis
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: 14
        lineHeight: 1.25
        color: Theme.textMuted
    }
}
