import QtQuick
import QtQuick.Controls.Basic
import Brimwall

// One button of RangeBar: runs `handler` of HistoryCharts; marked while its range is on show.
AbstractButton {
    id: button
    property string handler: ""
    property bool current: false
    property var clickHandlers: [handler]


    implicitWidth: Math.max(52, implicitContentWidth + 20)
    implicitHeight: 44
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.checkable: true
    Accessible.checked: current
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: 12
        color: button.current ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.16)
             : button.pressed ? Theme.surfaceRaised : "transparent"
        border.width: button.visualFocus ? 2 : 1
        border.color: button.visualFocus ? Theme.accentSoft
                    : button.current ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.55) : Theme.stroke
    }
    contentItem: Text {
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.bold: true
        color: button.current ? Theme.accent : Theme.textMuted
    }
}
