import QtQuick
import QtQuick.Controls.Basic
import Brimwall

// Small round "?" button placed beside a field label.
AbstractButton {
    id: control

    // a 44 px touch target around the 28 px disc
    implicitWidth: 44
    implicitHeight: 44
    focusPolicy: Qt.NoFocus
    Accessible.name: qsTr("Help")

    contentItem: Item {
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
    background: null
}
