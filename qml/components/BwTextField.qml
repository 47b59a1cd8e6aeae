import QtQuick
import QtQuick.Controls.Basic
import Brimwall

// Dark, rounded input with an optional leading icon and room for a trailing button.
TextField {
    id: control
    property string iconName: ""
    property int trailingSpace: 0

    implicitHeight: 52
    leftPadding: iconName !== "" ? 46 : 16
    rightPadding: 14 + trailingSpace
    verticalAlignment: TextInput.AlignVCenter
    font.family: Theme.fontFamily
    font.pixelSize: 16
    color: Theme.text
    placeholderTextColor: Theme.textDim
    selectionColor: Theme.accentDeep
    selectedTextColor: "#FFFFFF"
    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase

    background: Rectangle {
        radius: 12
        color: control.activeFocus ? Theme.surfaceRaised : Theme.surfaceSunken
        border.width: control.activeFocus ? 2 : 1
        border.color: control.activeFocus ? Theme.accent : (control.hovered ? Theme.strokeStrong : Theme.stroke)
        Behavior on color { ColorAnimation { duration: 120 } }

        Icon {
            visible: control.iconName !== ""
            name: control.iconName
            size: 20
            x: 15
            anchors.verticalCenter: parent.verticalCenter
            color: control.activeFocus ? Theme.accent : Theme.textDim
        }
    }
}
