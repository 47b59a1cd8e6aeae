import QtQuick
import QtQuick.Controls.Basic

// Dark, rounded input with an optional leading icon and room for a trailing button.
TextField {
    id: control
    property string iconName: ""
    property int trailingSpace: 0

    Theme { id: theme }

    implicitHeight: 52
    leftPadding: iconName !== "" ? 46 : 16
    rightPadding: 14 + trailingSpace
    verticalAlignment: TextInput.AlignVCenter
    font.family: theme.fontFamily
    font.pixelSize: 16
    color: theme.text
    placeholderTextColor: theme.textDim
    selectionColor: theme.accentDeep
    selectedTextColor: "#FFFFFF"
    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase

    background: Rectangle {
        radius: 12
        color: control.activeFocus ? theme.surfaceRaised : theme.surfaceSunken
        border.width: control.activeFocus ? 2 : 1
        border.color: control.activeFocus ? theme.accent : (control.hovered ? theme.strokeStrong : theme.stroke)
        Behavior on color { ColorAnimation { duration: 120 } }

        Icon {
            visible: control.iconName !== ""
            name: control.iconName
            size: 20
            x: 15
            anchors.verticalCenter: parent.verticalCenter
            color: control.activeFocus ? theme.accent : theme.textDim
        }
    }
}
