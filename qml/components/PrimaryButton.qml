import QtQuick
import Brimwall

// The green call-to-action pill.
BwButton {
    id: control
    property string text: ""
    property string iconName: "arrow"

    implicitWidth: label.implicitWidth + 16
    implicitHeight: 54
    focusOnPress: true
    Accessible.name: text

    // focus ring, outside the pill
    Rectangle {
        anchors.fill: parent
        anchors.margins: -4
        radius: 18
        color: "transparent"
        border.width: 2
        border.color: Theme.accentSoft
        visible: control.visualFocus
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        gradient: Gradient {
            GradientStop { position: 0.0; color: control.pressed ? "#22B65B" : "#43EA86" }
            GradientStop { position: 1.0; color: control.pressed ? "#0F7A3A" : "#1DB057" }
        }
        // top highlight line
        Rectangle {
            x: 12; y: 1
            width: parent.width - 24
            height: 1
            color: "#66FFFFFF"
        }
    }

    // The label and icon centred in the pill.
    Row {
        id: label
        anchors.centerIn: parent
        spacing: 10
        Text {
            text: control.text
            font.family: Theme.fontFamily
            font.pixelSize: 17
            font.bold: true
            color: Theme.accentInk
            anchors.verticalCenter: parent.verticalCenter
        }
        Icon {
            name: control.iconName
            visible: control.iconName !== ""
            size: 20
            weight: 2.4
            color: Theme.accentInk
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
