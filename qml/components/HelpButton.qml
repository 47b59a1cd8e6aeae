import QtQuick
import Brimwall

// Small round "?" button placed beside a field label.
BwButton {
    id: control

    // a 44 px touch target around the 28 px disc
    implicitWidth: 44
    implicitHeight: 44
    Accessible.name: qsTr("Help")

    Rectangle {
        anchors.centerIn: parent
        width: 28
        height: 28
        radius: 14
        color: control.pressed ? Theme.accentDeep : (control.hovered ? Theme.surfaceRaised : "transparent")
        border.width: 1.5
        border.color: control.pressed ? Theme.accent : Theme.strokeStrong

        Text {
            anchors.centerIn: parent
            text: "?"
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.bold: true
            color: control.pressed ? "#FFFFFF" : Theme.accent
        }
    }
}
