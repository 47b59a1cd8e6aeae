import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimwall

// One switch of the alert settings: the whole row is the button (at least 56 px high).
// The app sets its state "on" or "off" from the settings store, after each press too;
// the switch never flips by itself.
AbstractButton {
    id: control
    property var clickHandlers: []
    property string label: ""
    property string detail: ""
    property bool on: true

    implicitHeight: Math.max(56, contentItem.implicitHeight + 20)
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: on

    states: [
        State { name: "on"; PropertyChanges { target: control; on: true } },
        State { name: "off"; PropertyChanges { target: control; on: false } }
    ]

    background: Rectangle {
        radius: 14
        color: control.pressed ? Theme.strokeStrong : Theme.surfaceRaised
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Theme.accentSoft : Theme.stroke
    }

    contentItem: RowLayout {
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 14
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: control.label
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.bold: true
                color: Theme.text
            }
            Text {
                Layout.fillWidth: true
                visible: control.detail !== ""
                text: control.detail
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.textMuted
            }
        }
        Rectangle {          // the track, with its knob at the end of the current choice
            Layout.rightMargin: 14
            implicitWidth: 50
            implicitHeight: 30
            radius: 15
            color: control.on ? Theme.accentDeep : Theme.surfaceSunken
            border.width: 1
            border.color: control.on ? Theme.accent : Theme.strokeStrong
            Rectangle {
                x: control.on ? parent.width - width - 4 : 4
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                radius: 11
                color: control.on ? Theme.text : Theme.textDim
            }
        }
    }
}
