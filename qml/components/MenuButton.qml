import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimwall

// A side-menu entry. The button is the tinted image the app writes (`tint`, its pill's
// colour; give it the image's objectName); its own states "shown" / "hidden" let it slide
// in after the drawer, `order` steps apart.
AbstractButton {
    id: control
    property string iconName: "home"
    property string label: ""
    property int order: 0
    property real slide: 0
    property color tint: "#DA000000"
    readonly property bool selected: tint.g > 0.12    // the selected tint is the green one

    implicitHeight: 54
    focusPolicy: Qt.TabFocus
    Accessible.name: label
    transform: Translate { x: control.slide }

    state: "hidden"
    states: [
        State { name: "shown"; PropertyChanges { target: control; opacity: 1; slide: 0 } },
        State { name: "hidden"; PropertyChanges { target: control; opacity: 0; slide: -28 } }
    ]
    transitions: [
        Transition {
            to: "shown"
            SequentialAnimation {
                PauseAnimation { duration: 70 + control.order * 35 }
                NumberAnimation { properties: "opacity,slide"; duration: 230; easing.type: Easing.OutCubic }
            }
        },
        Transition {
            to: "hidden"
            NumberAnimation { properties: "opacity,slide"; duration: 140; easing.type: Easing.InCubic }
        }
    ]

    background: Rectangle {
        radius: 14
        color: control.tint
        border.width: 1
        border.color: control.selected ? "#802EDB72" : Theme.stroke

        Rectangle {          // selection marker
            visible: control.selected
            x: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 3
            height: parent.height - 26
            radius: 1.5
            color: Theme.accent
        }
        Rectangle {          // press feedback
            anchors.fill: parent
            radius: parent.radius
            color: "#FFFFFF"
            opacity: control.pressed ? 0.07 : 0
        }
        Rectangle {          // keyboard focus ring
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 2
            border.color: Theme.accentSoft
            visible: control.visualFocus
        }
    }

    contentItem: RowLayout {
        spacing: 14
        Item { implicitWidth: 4 }
        Icon {
            name: control.iconName
            size: 22
            color: control.selected ? Theme.accent : Theme.textMuted
        }
        Text {
            Layout.fillWidth: true
            text: control.label
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.bold: control.selected
            color: control.selected ? Theme.text : Theme.textMuted
        }
        Icon {
            name: "chevron"
            size: 16
            color: control.selected ? Theme.accent : Theme.textDim
            opacity: 0.8
        }
        Item { implicitWidth: 2 }
    }
}
