import QtQuick
import QtQuick.Controls.Basic

// Small round "?" button placed beside a field label.
AbstractButton {
    id: control
    Theme { id: theme }

    implicitWidth: 44          // generous touch target around the 28 px disc
    implicitHeight: 36
    focusPolicy: Qt.NoFocus
    Accessible.name: qsTr("Help")

    contentItem: Item {
        Rectangle {
            anchors.centerIn: parent
            width: 28
            height: 28
            radius: 14
            color: control.pressed ? theme.accentDeep : (control.hovered ? theme.surfaceRaised : "transparent")
            border.width: 1.5
            border.color: control.pressed ? theme.accent : theme.strokeStrong

            Text {
                anchors.centerIn: parent
                text: "?"
                font.family: theme.fontFamily
                font.pixelSize: 15
                font.bold: true
                color: control.pressed ? "#FFFFFF" : theme.accent
            }
        }
    }
    background: null
}
